// Writes live cells as a grid of characters, one text line per cell row from
// the top of the bounding box, from either engine through the universe
// interface; and the checks every writer makes before it writes. Shared by
// the text-grid, plaintext and RLE writers. Standard library only.
#pragma once

#include "LifeUniverse.h"

#include <string>

// Refuses (TQuorvanError) a bounding box wider or taller than 2147483647
// cells: no pattern file can say where such cells are.
void RequireWritableBox(const TCellArea& Box);

// Refuses (TQuorvanError) a box beyond the signed 32-bit coordinates, where
// a format stores where its cells are: the readers place cells on that board.
void RequireBoxOnBoard(const TCellArea& Box);

// Refuses (TQuorvanError) more live cells than the readers count: the file
// would be one that no reader loads.
void RequireReadableCount(const TLifeCells& Cells);

// The most bytes a grid may take: a grid of 2^30 characters is far past what
// a grid is read for, while RLE holds the same cells compactly.
constexpr int64_t MaxGridBytes = int64_t{1} << 30;

// Preamble, then every row of the bounding box as Live and Dead characters
// ended by LineEnd, trailing dead cells left out. Only Preamble for no live
// cells. A grid of more than MaxGridBytes is refused with TQuorvanError
// before it is built.
std::string FormatGrid(const TLifeCells& Cells, const std::string& Preamble, char Live, char Dead,
                       const std::string& LineEnd);
