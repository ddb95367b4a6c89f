// The pattern formats Quorvan knows and what reading any of them gives, so
// that the content detection, the readers and their callers share one shape.
// Standard library only.
#pragma once

#include "PatternCells.h"
#include "PatternNotes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum TPatternFormat { pfText, pfBitmap, pfRle, pfCells, pfLife, pfMacrocell };

// The format's name in messages: "RLE", "a text grid" ...
const char* PatternFormatName(TPatternFormat Format);

// A pattern file's cells with where they go.
struct TParsedPattern {
    TPatternCells Cells;
    bool Centred; // the middle of the live cells goes on (0, 0); else X and Y place
    int32_t X;    // cell (x, y) goes to (X + x, Y + y)
    int32_t Y;
    // What was read but looks wrong, for the user to see.
    std::vector<std::string> Warnings;
    // The box an RLE header names, from (0, 0) in the cells' coordinates;
    // none where the text names no box. A paste covers it, dead cells too.
    std::optional<TPatternBox> HeaderBox = std::nullopt;
    TPatternNotes Notes = {};
};
