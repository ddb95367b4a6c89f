// The arithmetic of the viewport: how scroll bar positions map to the view
// origin, the scroll steps and limits of each zoom, and the layout of the
// editing panel around the field view. The window applies it to its controls.
#pragma once

#include "ViewScale.h"

#include <cstdint>

// The scroll bars span the whole 32-bit board: position P stands for the
// origins 10 P .. 10 P + 9, position 0 for cell 0. A bar shows the position of
// the origin and moves it by whole positions, keeping the origin's place
// within its ten cells, so every cell can still be the origin.
constexpr int32_t CellsPerScrollPosition = 10;
constexpr int32_t ScrollMin = -214748365; // the position of cell -2147483648
constexpr int32_t ScrollMax = 214748364;  // the position of cell 2147483647

int32_t ScrollPositionOfOrigin(int32_t Origin);
// The origin after the bar moved to Position from the position of Origin.
int32_t OriginOfScrollPosition(int32_t Position, int32_t Origin);

// Scroll positions of one arrow step and of one page step: 10 cells and
// 80, 40, 20, 20, 10, 10, 10, 10 cells at 1x to 8x; zoomed out, 10 and 80
// pixels' worth of cells, as far as the board allows.
int32_t LineStepOfZoom(int16_t Zoom);
int32_t PageStepOfZoom(int16_t Zoom);

struct TPlace {
    int32_t Left;
    int32_t Top;
    int32_t Width;
    int32_t Height;
};

// Places inside the editing panel: the scroll bars run exactly along the field
// area of the paint box, the corner panel covers where the rulers and the bars meet.
struct TEditLayout {
    TPlace ScrollBarH;
    TPlace ScrollBarV;
    TPlace BevelScrolls;
    TPlace PaintField;
};

// PanelWidth, PanelHeight: the panel; BarWidth: the vertical bar's width;
// BarHeight: the horizontal bar's height; CornerSize: the corner panel's side.
TEditLayout LayOutEditPanel(int32_t PanelWidth, int32_t PanelHeight, int32_t BarWidth,
                            int32_t BarHeight, int32_t CornerSize);
