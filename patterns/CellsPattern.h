// The plaintext grid (.cells): "!" comment lines, then one line per cell row
// with "." dead and "O" (or "*") live. Reader and writer.
#pragma once

#include "LifeUniverse.h"
#include "PatternCells.h"
#include "PatternNotes.h"

#include <cstdint>
#include <string>
#include <string_view>

// The cells with the first grid line's first character at (0, 0);
// TQuorvanError with the line number for any other character. The "!"
// lines are notes: "!Name: ..." the name, "!Author: ..." the author, any
// other a comment.
TPatternCells ParseCells(std::string_view Data, TPatternNotes& Notes);
TPatternCells ParseCells(std::string_view Data);

// Reads and checks the whole file, then replaces Target's cells (untouched on
// failure) and places the pattern with its live cells centred on (0, 0).
void LoadFromCellsFile(TLifeCells& Target, const std::string& FileName);

// "!Name: NAME" first, as the format's users write it, then the author and
// the comments as "!" lines, then the rows of the bounding box, LF line ends.
// The format has no place for the generation.
std::string FormatCells(const TLifeCells& Cells, const TPatternNotes& Notes);
