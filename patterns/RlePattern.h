// The run-length format most published Life patterns come in: "#" lines, a
// header "x = W, y = H, rule = B3/S23", then runs of "b" (dead) and "o" (or
// any other letter: live) with "$" ending rows and "!" ending the pattern.
// Reader and writer.
#pragma once

#include "InfField.h"
#include "PatternCells.h"

#include <cstdint>
#include <string>
#include <string_view>

struct TRlePattern {
    TPatternCells Cells; // the top-left corner of the pattern at (0, 0)
    bool HasPosition;    // a "#R x y" or "#P x y" line gave the top-left corner
    int32_t X;           // that corner
    int32_t Y;
};

// TQuorvanError with the line number for anything that is not RLE, and for a
// rule other than Conway's.
TRlePattern ParseRle(std::string_view Data);

// Clears Field and places the pattern at the position its file gives, else
// with its live cells centred on (0, 0).
void LoadFromRleFile(TInfiniteLifeField& Field, const std::string& FileName);

// The field's live cells as RLE: a "#C" line naming the generation, an "#R"
// line with the top-left corner, the header, and lines of at most 70 characters.
std::string FormatRle(const TInfiniteLifeField& Field, int64_t Generation);
