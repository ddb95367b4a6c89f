// Rectangles of the field read into cell grids and grids written back, a
// whole row at a time through the field's row-span interface: the cells of
// the selection, of a paste, and clearing inside or outside a rectangle.
// Standard library only.
#pragma once

#include "CellGrid.h"
#include "InfField.h"
#include "UndoHistory.h"

#include <cstdint>

// How a paste combines its cells with the field's.
enum TPasteMode : uint8_t {
    pmCopy, // the pasted rectangle replaces the cells under it
    pmOr,   // live cells are added
    pmXor   // live cells flip the cells under them
};

// The cells of Rect; TQuorvanError when it holds more than MaxGridCells.
TCellGrid ReadGrid(const TInfiniteLifeField& Field, const TCellRect& Rect);
// Puts Grid's top-left cell on (X, Y); the columns and rows that would lie
// beyond the board's edge are left out.
void WriteGrid(TInfiniteLifeField& Field, const TCellGrid& Grid, int32_t X, int32_t Y,
               TPasteMode Mode);
// The rectangle Grid covers with its top-left cell on (X, Y), cut at the board's edge.
TCellRect GridRect(const TCellGrid& Grid, int32_t X, int32_t Y);
// Every cell inside Rect, or outside it, dead; rows without a stored block cost nothing.
void ClearInside(TInfiniteLifeField& Field, const TCellRect& Rect);
void ClearOutside(TInfiniteLifeField& Field, const TCellRect& Rect);
// The smallest rectangle holding every live cell; false when none lives.
bool LiveRect(const TInfiniteLifeField& Field, TCellRect& Rect);
