// The options that steer a run (show every N-th generation, the delay between
// displays, the stop generation), the object that owns them, and the Options
// dialog that edits them. Read by the run control and the toolbar.
#pragma once

#include <cstdint>
#include <string>

class TViewOptions {
public:
    int16_t DelayIndex = 0;     // row of the delay table, 0 .. 3
    int32_t DelayTime = 0;      // milliseconds; always DelayOfIndex(DelayIndex)
    int32_t ShowEvery = 1;      // generations computed per display, 1 .. 7
    int32_t StopGeneration = 0; // a run stops here when it is above the generation

    // Milliseconds of delay table row Index: 0, 200, 500, 1000; 0 for any other.
    static int32_t DelayOfIndex(int16_t Index);
    // The value of Text when it is a number from 0 to 2147483647 (decimal, or
    // "$" and hexadecimal digits, after blanks and an optional sign); else -1.
    static int32_t StrToStopGeneration(const std::string& Text);
};

// Owns the one options object of the program, reached through ViewOptions.
class TMainData {
public:
    TMainData();
    ~TMainData();
    TMainData(const TMainData&) = delete;
    TMainData& operator=(const TMainData&) = delete;
};

extern TViewOptions* ViewOptions;
extern TMainData* MainData;
