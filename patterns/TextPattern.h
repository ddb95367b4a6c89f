// Quorvan's own text grid: "*" a live cell, "." or space a dead one, every
// other byte ignored; lines end at CR, LF or CR LF, and a byte 26 (Ctrl-Z)
// ends the data. Reader and writer.
#pragma once

#include "LifeUniverse.h"
#include "PatternCells.h"

#include <cstdint>
#include <string>
#include <string_view>

// The cells of a text grid, its first character at (0, 0). Counters are
// 32-bit: lines and rows of any length the board can hold are read whole.
TPatternCells ParseTextPattern(std::string_view Data);

// Reads the file, then replaces Target's cells: the file's k-th placing
// character of line r lands on (X + k, Y + r). TQuorvanError naming the file
// on failure, Target untouched.
void LoadFromTextFile(TLifeCells& Target, const std::string& FileName, int32_t X, int32_t Y);

// The live cells as a text grid of "*" and "." with CR LF line ends,
// its top-left character the top-left corner of the bounding box; trailing dead
// cells of a row are left out. Empty for no live cells; refused (TQuorvanError)
// past MaxGridBytes (GridPattern.h).
std::string FormatTextPattern(const TLifeCells& Cells);
