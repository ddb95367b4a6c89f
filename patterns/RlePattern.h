// The run-length format most published Life patterns come in: "#" lines, a
// header "x = W, y = H, rule = B3/S23", then runs of "b" or "." (dead) and
// "o" or "A" (live) with "$" ending rows and "!" ending the pattern.
// Reader and writer.
#pragma once

#include "LifeUniverse.h"
#include "PatternCells.h"
#include "PatternNotes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TRlePattern {
    TPatternCells Cells; // the top-left corner of the pattern at (0, 0)
    bool HasPosition;    // "#R x y", "#P x y" or "#CXRLE Pos=x,y" gave the top-left corner
    int32_t X;           // that corner
    int32_t Y;
    // What was read but looks wrong: no "!" at the end (the file may be cut
    // short), cells beyond the header's size.
    std::vector<std::string> Warnings;
    // The box the header names, from (0, 0); none without a header.
    std::optional<TPatternBox> HeaderBox = std::nullopt;
    // "#N" the name, "#O" the author, "#C" and "#c" comments, and the
    // generation from "#CXRLE ... Gen=n".
    TPatternNotes Notes = {};
};

// Whether Line is an RLE header: "x =" first, blanks aside, in either case.
bool IsRleHeaderLine(std::string_view Line);

// TQuorvanError with the line number for anything that is not RLE, and for a
// rule other than Conway's. Blank and "#" lines may come before the header.
TRlePattern ParseRle(std::string_view Data);

// Reads and checks the whole file, then replaces Target's cells (untouched on
// failure) and places the pattern at the position its file gives, else
// with its live cells centred on (0, 0).
void LoadFromRleFile(TLifeCells& Target, const std::string& FileName);

// The live cells, from either engine, as RLE: the notes ("#N", "#O", "#C"),
// the top-left corner and the generation (where not 0) as "#CXRLE Pos=x,y
// Gen=n", which the peers read, the corner again as "#R x y", the header,
// and lines of at most 70 characters. TQuorvanError, before anything is
// written, for a pattern no reader could load: more live cells than the
// readers count, or cells beyond the 32-bit coordinates.
std::string FormatRle(const TLifeCells& Cells, const TPatternNotes& Notes);
