// The arithmetic of moving the view with the mouse and of fitting the pattern:
// the origin that keeps a cell under the pointer when the zoom changes, the
// origin after a drag, the scale and origin that fit a rectangle of cells in
// the field area, and the wheel's notches gathered from small steps. Each
// works on one coordinate where it can; the window applies the results.
#pragma once

#include "LifeUniverse.h"
#include "ViewScale.h"

#include <cstdint>
#include <optional>

// The origin coordinate at which pixel Pixel (0 .. AreaSize - 1 along one axis
// of the field area) shows Cell at Zoom: the origin keeps its place within
// the pixel's square. Clamped to the board.
int32_t OriginShowingCellAt(int32_t Cell, int32_t Pixel, int32_t AreaSize, int16_t Zoom);

// The origin coordinate after the pointer dragged the view from pixel From to
// pixel To along one axis, Origin being the origin when the drag began: the
// cells move with the pointer, by whole units of the scale.
int32_t OriginAfterDrag(int32_t Origin, int32_t From, int32_t To, int16_t Zoom);

// Where the view stands: its zoom (ViewScale.h) and the cell at its origin.
struct TViewPlace {
    int16_t Zoom = 1;
    int32_t OriginX = 0;
    int32_t OriginY = 0;
};

// The largest zoom, from 8x down to Deepest, at which Box fits the field area
// of AreaWidth x AreaHeight pixels, and the origin that centres it there; a
// box reaching past the 32-bit board as its part on the board.
TViewPlace FitBox(const TCellArea& Box, int32_t AreaWidth, int32_t AreaHeight, int16_t Deepest);

// The cells Fit shows: the bounding box of the live cells, and along each
// direction in which the board is bounded (a bounded grid), the whole board.
// None for an empty pattern on a board unbounded in some direction.
std::optional<TCellArea> AreaToFit(const TLifeCells& Cells);

// Gathers wheel angle deltas (120 to a notch) into whole notches, so that a
// touchpad's many small steps zoom once a notch's worth, not once each.
class TWheelNotches {
public:
    // The whole notches that Delta completes, signed; the rest is kept. A turn
    // the other way first forgets the rest.
    int32_t Add(int32_t Delta);

private:
    int32_t FRest = 0;
};
