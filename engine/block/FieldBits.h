// The block field's rows of cells and of squares as bits, straight from its
// blocks' bytes: a row of cells is the blocks' row bytes copied and shifted,
// a row of squares is the rows of each block ORed a 64-bit word at a time and
// narrowed to squares by table, and from squares of a block on no cell is
// read at all. So a full-screen view of a soup draws faster than a
// generation step. Serves TFieldCells's row visits.
#pragma once

#include "InfField.h"
#include "LifeUniverse.h"

void VisitFieldRowBits(const TInfiniteLifeField& Field, const TCellArea& Area,
                       const TRowBitsVisitor& Visit);
void VisitFieldSquareBits(const TInfiniteLifeField& Field, int Level, const TCellArea& Area,
                          const TRowBitsVisitor& Visit);
