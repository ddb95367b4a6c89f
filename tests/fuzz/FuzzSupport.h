// Shared by the fuzz targets: the input as text, how many cells a parsed
// pattern would write, and a check that stops the run with a report.
#pragma once

#include "PatternCells.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

inline std::string_view AsText(const uint8_t* Data, size_t Size) {
    return {reinterpret_cast<const char*>(Data), Size};
}

// Cells a placement writes, live and dead; the targets place only patterns of
// modest size so that each input runs in milliseconds.
inline int64_t CellsWritten(const TPatternCells& Cells) {
    int64_t cells = 0;
    for (const TCellRun& run : Cells.Runs())
        cells += run.Length;
    return cells;
}

constexpr int64_t MaxPlacedCells = int64_t{1} << 16;

// A broken promise of the readers or writers: report and abort, which
// libFuzzer records as a crash with the input that caused it.
inline void Require(bool Condition, const char* What) {
    if (!Condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", What);
        std::abort();
    }
}
