// One block position of the generation step on the fast path: the block and
// its margins from the 3 x 3 source blocks around it are laid out as lane rows,
// advanced with the bit-parallel step, and the block part is counted and
// stored; and the edge strips by which the step recognises a neighbourhood.
// Serves TInfiniteLifeField::CalcGenerations.
#pragma once

#include "InfField.h"
#include "life_fast_kernel.h"

#include <cstdint>

// Rows of the lane plane for the most generations per pass.
constexpr int32_t MaxPlaneRows = BlockSize + 2 * 8;

// The source blocks around a block position, row by row from above left to
// below right; nullptr where no block is stored.
struct TNeighbourhood {
    const TLifeBlock* Block[9];
};

// Lays out the block with margins of Count rows above and below and one byte
// left and right (2 * Count + 128 rows) and returns the exact span of its
// non-empty rows (empty when it has none). Only the rows that AdvanceInnerRows
// over Count generations can reach from the neighbours' live rows are
// written; it reads no others.
TRowSpan FillLaneRows(const TNeighbourhood& Source, int16_t Count, TWordRow* Rows);
// The block rows (0 .. 127) of the block part that Live covers.
TRowSpan BlockRowsOf(int16_t Count, TRowSpan Live);
// Live cells of the block part (rows Count .. Count + 127, lanes 1 and 2).
int32_t CountBlockPart(const TWordRow* Rows, int16_t Count, TRowSpan Live);
// Whether the block's row ranges prove strip Edge empty.
bool EdgeKnownEmpty(const TLifeBlock& Block, TBlockEdge Edge);
// Whether strip Edge holds the same cells in both blocks.
bool SameEdge(const TLifeBlock& First, const TLifeBlock& Second, TBlockEdge Edge);
// Writes the block part into a block's Bits and sets its row ranges.
void StoreBlockPart(const TWordRow* Rows, int16_t Count, TRowSpan Live, TLifeBlock& Block);
