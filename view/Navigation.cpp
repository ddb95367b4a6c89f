#include "Navigation.h"

#include <limits>

namespace {

constexpr int32_t DeltaPerNotch = 120;

int64_t FloorDiv(int64_t Value, int64_t Divisor) {
    return Value / Divisor - (Value % Divisor < 0 ? 1 : 0);
}

// The units of a scale that the range First .. Last of cells touches.
int64_t UnitSpan(int32_t First, int32_t Last, int32_t Shrink) {
    return (int64_t{Last} >> Shrink) - (int64_t{First} >> Shrink) + 1;
}

// The origin coordinate that centres cells First .. Last in Units units: the
// unit right of the range's middle, as the origin's unit is right of the view's.
int32_t CentringOrigin(int32_t First, int32_t Last, int32_t Shrink) {
    const int64_t middle = (int64_t{First} >> Shrink) + UnitSpan(First, Last, Shrink) / 2;
    return ClampToBoard(FirstCellOfUnit(middle, Shrink));
}

} // namespace

int32_t OriginShowingCellAt(int32_t Cell, int32_t Pixel, int32_t AreaSize, int16_t Zoom) {
    const int32_t pixels = PixelsPerUnit(Zoom);
    const int64_t half = (AreaSize / pixels) / 2;
    const int64_t units = FloorDiv(Pixel, pixels) - half;
    return ClampToBoard(int64_t{Cell} - FirstCellOfUnit(units, ShrinkOf(Zoom)));
}

int32_t OriginAfterDrag(int32_t Origin, int32_t From, int32_t To, int16_t Zoom) {
    const int32_t pixels = PixelsPerUnit(Zoom);
    const int64_t units = FloorDiv(To, pixels) - FloorDiv(From, pixels);
    return ClampToBoard(int64_t{Origin} - FirstCellOfUnit(units, ShrinkOf(Zoom)));
}

TViewPlace FitBox(const TCellArea& Box, int32_t AreaWidth, int32_t AreaHeight, int16_t Deepest) {
    // The view reaches the 32-bit board only.
    const int32_t left = ClampToBoard(Box.Left);
    const int32_t top = ClampToBoard(Box.Top);
    const int32_t right = ClampToBoard(Box.Right);
    const int32_t bottom = ClampToBoard(Box.Bottom);
    int16_t zoom = MaxZoom;
    for (;; zoom = ZoomOutFrom(zoom)) {
        const int32_t pixels = PixelsPerUnit(zoom);
        const int32_t shrink = ShrinkOf(zoom);
        const bool fits = UnitSpan(left, right, shrink) <= AreaWidth / pixels &&
                          UnitSpan(top, bottom, shrink) <= AreaHeight / pixels;
        if (fits || zoom <= Deepest)
            break;
    }
    const int32_t shrink = ShrinkOf(zoom);
    return {zoom, CentringOrigin(left, right, shrink), CentringOrigin(top, bottom, shrink)};
}

std::optional<TCellArea> AreaToFit(const TLifeCells& Cells) {
    const TCellArea board = Cells.Board();
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    const bool across = board.Left > low && board.Right < high;
    const bool down = board.Top > low && board.Bottom < high;
    TCellArea area{};
    if (!Cells.BoundingBox(area)) {
        if (!across || !down)
            return std::nullopt;
        return board;
    }
    if (across) {
        area.Left = board.Left;
        area.Right = board.Right;
    }
    if (down) {
        area.Top = board.Top;
        area.Bottom = board.Bottom;
    }
    return area;
}

int32_t TWheelNotches::Add(int32_t Delta) {
    if ((Delta > 0 && FRest < 0) || (Delta < 0 && FRest > 0))
        FRest = 0;
    FRest += Delta;
    const int32_t notches = FRest / DeltaPerNotch;
    FRest -= notches * DeltaPerNotch;
    return notches;
}
