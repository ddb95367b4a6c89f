// The arithmetic of the viewport: how scroll bar positions map to the view
// origin, the scroll steps and limits of each zoom, and the layout of the
// editing panel around the field view. The window applies it to its controls.
#pragma once

#include <cstdint>

constexpr int32_t ScrollMin = 5000;
constexpr int32_t ScrollMax = 25000;
constexpr int32_t ScrollMiddle = 15000; // the position of cell 0
constexpr int32_t CellsPerScrollPosition = 10;
constexpr int16_t MinZoom = 1;
constexpr int16_t MaxZoom = 8;

// The origin coordinate of a scroll position: (Position - 15000) * 10.
inline int32_t OriginOfScrollPosition(int32_t Position) {
    const int16_t offset = static_cast<int16_t>(Position - ScrollMiddle);
    return static_cast<int32_t>(offset) * CellsPerScrollPosition;
}

inline int16_t ClampZoom(int16_t Zoom) {
    return Zoom > MaxZoom ? MaxZoom : (Zoom < MinZoom ? MinZoom : Zoom);
}

// Scroll positions of one page step: 80 cells at zoom 1 down to 10 from zoom 5.
inline int32_t PageStepOfZoom(int16_t Zoom) {
    return 8 / Zoom;
}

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
