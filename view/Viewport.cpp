#include "Viewport.h"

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
