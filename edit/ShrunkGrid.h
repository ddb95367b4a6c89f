// A cell grid as the zoomed-out view shows it, for the floating paste that
// follows the pointer: which squares of 2^k x 2^k cells hold a live cell of
// the grid placed at some cell, one row of squares at a time. Each grid row
// is read once a byte at a time, never cell by cell, so that a big paste
// follows the pointer smoothly. Standard library only.
#pragma once

#include "CellGrid.h"

#include <cstdint>
#include <vector>

// Where the grid lies and which squares are asked for: the grid's top-left
// cell on (X, Y); squares of side 2^Shrink aligned to multiples of it, square
// (u, v) holding the cells u * 2^Shrink .. (u + 1) * 2^Shrink - 1 across and
// likewise down; Count squares of row SquareRow from square FirstSquare on.
struct TSquareRow {
    int64_t X;
    int64_t Y;
    int32_t Shrink; // 0 .. 31
    int64_t SquareRow;
    int64_t FirstSquare;
    int32_t Count;
};

// Lit[i] becomes 1 when square (FirstSquare + i, SquareRow) holds a live cell
// of Grid, else 0; Lit is resized to Count. Scratch is working memory kept
// between calls.
void LitSquares(const TCellGrid& Grid, const TSquareRow& Row, std::vector<uint8_t>& Lit,
                std::vector<uint8_t>& Scratch);
