// The scales of the field view, as one signed zoom value: 1 to 8 draw each cell
// as Zoom x Zoom pixels; -k (k from 1 to 31) draws one pixel for each square
// of 2^k x 2^k cells, a fish when any cell of the square lives. The squares
// are aligned to multiples of 2^k, so a picture keeps its pixels while the
// view moves. Used by the view's geometry and drawing and by the window's
// zoom controls.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

constexpr int16_t MinZoom = 1; // the smallest scale that still shows single cells
constexpr int16_t MaxZoom = 8;
// At 1 : 2^31 the board is two squares wide; nothing is gained beyond.
constexpr int16_t MaxShrink = 31;

// A coordinate limited to the board, -2147483648 .. 2147483647.
inline int32_t ClampToBoard(int64_t Coordinate) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(Coordinate < low ? low : (Coordinate > high ? high : Coordinate));
}

// Screen pixels per side of one view unit (a cell, or a square of cells).
inline int32_t PixelsPerUnit(int32_t Zoom) {
    return Zoom > 0 ? Zoom : 1;
}

// The k of a 1 : 2^k scale; 0 at 1x to 8x.
inline int32_t ShrinkOf(int32_t Zoom) {
    return Zoom < 0 ? -Zoom : 0;
}

// The first cell of unit Unit at 1 : 2^Shrink (a multiplication: the unit may
// be negative, and a left shift of it is not allowed everywhere).
inline int64_t FirstCellOfUnit(int64_t Unit, int32_t Shrink) {
    return Unit * (int64_t{1} << Shrink);
}

// The deepest scale for a field area of AreaWidth x AreaHeight pixels: the
// first at which the whole 32-bit board fits in the area.
int16_t DeepestZoom(int32_t AreaWidth, int32_t AreaHeight);

// One step in (1 : 2 goes to 1x) and out (1x goes to 1 : 2); unclamped.
int16_t ZoomInFrom(int16_t Zoom);
int16_t ZoomOutFrom(int16_t Zoom);
// Zoom made a valid scale between Deepest and 8x; 0 counts as 1x.
int16_t ClampZoom(int16_t Zoom, int16_t Deepest);

// The zoom list: items "1x" to "8x" first, then "1:2", "1:4", ... "1:64",
// and from 1 : 2^7 on, where a pixel stands for a block or more, the pixels
// per cell as a power of two in superscript digits: "2⁻⁷", ... "2⁻²⁴" (UTF-8).
int32_t ZoomItemIndex(int16_t Zoom);
int16_t ZoomOfItemIndex(int32_t Index);
std::string ZoomItemText(int16_t Zoom);
