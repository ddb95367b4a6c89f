/*
 * Computes the editing panel's layout and converts between view origins, scroll positions and
 * scroll steps, in 64 bits where 32 could overflow.
 */
#include "Viewport.h"

#include <algorithm>

TEditLayout LayOutEditPanel(int32_t PanelWidth, int32_t PanelHeight, int32_t BarWidth,
                            int32_t BarHeight, int32_t CornerSize) {
    TEditLayout layout{};
    layout.ScrollBarH = {2, PanelHeight - BarHeight - 2, PanelWidth - BarWidth - 24, BarHeight};
    layout.ScrollBarV = {PanelWidth - BarWidth - 2, 2, BarWidth, PanelHeight - BarHeight - 24};
    layout.BevelScrolls = {layout.ScrollBarH.Left + layout.ScrollBarH.Width,
                           layout.ScrollBarV.Top + layout.ScrollBarV.Height, CornerSize,
                           CornerSize};
    layout.PaintField = {2, 2, PanelWidth - BarWidth - 4, PanelHeight - BarHeight - 4};
    return layout;
}

namespace {

// Rounds down for a positive Divisor: -7 by 10 gives -1, where plain division gives 0; -20 gives
// -2 uncorrected.
int64_t FloorDiv(int64_t Value, int64_t Divisor) {
    return Value / Divisor - (Value % Divisor < 0 ? 1 : 0);
}

// Limits a step to the bar's full span; at 1 : 2^31 the unlimited count would not fit 32 bits.
int32_t StepOfCells(int64_t Positions) {
    return static_cast<int32_t>(std::min<int64_t>(Positions, int64_t{ScrollMax} - ScrollMin));
}

} // namespace

int32_t ScrollPositionOfOrigin(int32_t Origin) {
    return static_cast<int32_t>(FloorDiv(Origin, CellsPerScrollPosition));
}

int32_t OriginOfScrollPosition(int32_t Position, int32_t Origin) {
    // Always 0 to 9. Origin -7 is 3 into position -1, so moving to position 4 gives 43; the clamp
    // matters only at the last position.
    const int64_t within = int64_t{Origin} - int64_t{ScrollPositionOfOrigin(Origin)} * 10;
    return ClampToBoard(int64_t{Position} * CellsPerScrollPosition + within);
}

int32_t LineStepOfZoom(int16_t Zoom) {
    return StepOfCells(int64_t{1} << ShrinkOf(Zoom));
}

int32_t PageStepOfZoom(int16_t Zoom) {
    if (Zoom > 0)
        return 8 / Zoom;
    return StepOfCells(int64_t{8} << ShrinkOf(Zoom));
}
