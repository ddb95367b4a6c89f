// The straight line of cells that one mouse drag step edits: a Bresenham line
// whose cells do not depend on the direction in which it is drawn.
#pragma once

#include <cstdint>
#include <vector>

// One cell of a line. 32 bits wide, so that no pointer travel, however far
// outside the window, wraps around.
struct TLinePoint {
    int32_t X;
    int32_t Y;
};

// Replaces List with the cells from (X0, Y0) to (X1, Y1), both ends included,
// in order from (X0, Y0). The list grows as needed: no cell is ever dropped.
void MakeLine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, std::vector<TLinePoint>& List);
