// Tells a pattern file's format by its content, the extension being only a
// hint, and reads the content with the reader of that format. Everything that
// reads pattern bytes goes through here, so that a new reader is hooked in
// at one place. Standard library only.
#pragma once

#include "PatternFormat.h"

#include <string_view>

// The format the content shows by the signs of the formats table: "BM" a
// bitmap, "[M2]" a macrocell file, "#Life 1.05" or "#Life 1.06" a Life file,
// an "x = ..." header after blank and "#" lines RLE, "!" lines with rows of
// ".", "O" and "*" plaintext. Content that shows none of them is of the
// format Hint names.
TPatternFormat DetectPatternFormat(std::string_view Data, TPatternFormat Hint);

// Reads Data as Format; TQuorvanError from that format's reader, which
// names what it expected.
TParsedPattern ParsePatternData(std::string_view Data, TPatternFormat Format);

// Where a pattern read with Centred goes, its X and Y, to run on the grid
// RunsOn: the middle of its live cells on (0, 0); but on a bounded grid,
// where the placement decides what the pattern meets at the grid's edge, as
// bgolly places it: on the grid its file names, by the box its RLE header
// names, its top-left cell at minus half the box's size; on a grid that only
// another rule than the file's brings, as read, its first row and column on
// (0, 0).
void CentredPlacement(const TParsedPattern& Parsed, const TGridShape& RunsOn, int32_t& X,
                      int32_t& Y);

// How many of the live cells, moved by (X, Y), lie beyond Grid's edge,
// where a bounded grid leaves them out.
uint64_t CellsBeyondGrid(const TPatternCells& Cells, int32_t X, int32_t Y, const TGridShape& Grid);
