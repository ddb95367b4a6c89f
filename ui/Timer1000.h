// The stopwatch of the main window: milliseconds since it was started, right
// also when the tick counter wraps around between start and reading.
#pragma once

#include <cstdint>

class TTimer1000 {
public:
    TTimer1000() { Start(); }
    void Start();
    // Milliseconds since Start, modulo 2^32, read as a signed number.
    int32_t Elapsed() const;

    uint32_t FStart = 0;
};
