// Rectangles of the field read into cell grids and grids written back, rows
// of bits at a time through the universe interface: the cells of the
// selection, of a paste, and clearing inside or outside a rectangle, on
// either engine. Standard library only.
#pragma once

#include "CellGrid.h"
#include "LifeUniverse.h"
#include "UndoHistory.h"

#include <cstdint>

// How a paste combines its cells with the field's.
enum TPasteMode : uint8_t {
    pmCopy, // the pasted rectangle replaces the cells under it
    pmOr,   // live cells are added
    pmXor   // live cells flip the cells under them
};

// The cells of Rect; TQuorvanError when it holds more than MaxGridCells.
TCellGrid ReadGrid(const TLifeCells& Field, const TCellRect& Rect);
// Puts Grid's top-left cell on (X, Y); the columns and rows that would lie
// beyond the board's edges (a bounded grid's too) are left out.
void WriteGrid(TLifeCells& Field, const TCellGrid& Grid, int32_t X, int32_t Y, TPasteMode Mode);
// The rectangle Grid covers with its top-left cell on (X, Y), cut at the
// 32-bit edge of the window's board.
TCellRect GridRect(const TCellGrid& Grid, int32_t X, int32_t Y);
// Every cell inside Rect, or outside it, dead; at the cost of the live cells there.
void ClearInside(TLifeCells& Field, const TCellRect& Rect);
void ClearOutside(TLifeCells& Field, const TCellRect& Rect);
// The smallest rectangle holding every live cell, cut to the window's 32-bit
// board; false when none lives there.
bool LiveRect(const TLifeCells& Field, TCellRect& Rect);
