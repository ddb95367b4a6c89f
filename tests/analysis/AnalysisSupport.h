// Small patterns for the analysis tests, drawn as the body of an RLE file:
// "o" live, "b" or "." dead, "$" ends a row, a count repeats what follows.
#pragma once

#include "CellRuns.h"
#include "HashLifeUniverse.h"

#include <algorithm>
#include <memory>
#include <string_view>

// Orientation 0 .. 7: bit 0 mirrors x, bit 1 mirrors y, bit 2 swaps the axes.
inline std::unique_ptr<THashLifeUniverse> Drawn(std::string_view Picture, int Orientation = 0,
                                                int64_t Left = 0, int64_t Top = 0) {
    auto universe = std::make_unique<THashLifeUniverse>(int64_t{256} << 20);
    int64_t x = 0;
    int64_t y = 0;
    int64_t count = 0;
    for (const char c : Picture) {
        if (c >= '0' && c <= '9') {
            count = count * 10 + (c - '0');
            continue;
        }
        for (int64_t i = 0; i < std::max<int64_t>(count, 1); ++i) {
            if (c == '$') {
                ++y;
                x = 0;
                continue;
            }
            if (c == 'o') {
                int64_t px = Orientation & 1 ? -x : x;
                int64_t py = Orientation & 2 ? -y : y;
                if (Orientation & 4)
                    std::swap(px, py);
                universe->SetCell(Left + px, Top + py, true);
            }
            ++x;
        }
        count = 0;
    }
    return universe;
}

inline TCellRuns DrawnRuns(std::string_view Picture, int Orientation = 0) {
    return TCellRuns::Of(*Drawn(Picture, Orientation));
}
