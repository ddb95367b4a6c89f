#include "Viewport.h"

#include <gtest/gtest.h>

TEST(Viewport, ScrollPositionsMapToOriginsInStepsOfTenCells) {
    EXPECT_EQ(OriginOfScrollPosition(5000), -100000);
    EXPECT_EQ(OriginOfScrollPosition(15000), 0);
    EXPECT_EQ(OriginOfScrollPosition(15001), 10);
    EXPECT_EQ(OriginOfScrollPosition(25000), 100000);
}

TEST(Viewport, PageStepAndZoomLimits) {
    const int32_t pages[] = {8, 4, 2, 2, 1, 1, 1, 1};
    for (int16_t zoom = 1; zoom <= 8; ++zoom)
        EXPECT_EQ(PageStepOfZoom(zoom), pages[zoom - 1]) << zoom;
    EXPECT_EQ(ClampZoom(0), 1);
    EXPECT_EQ(ClampZoom(9), 8);
    EXPECT_EQ(ClampZoom(5), 5);
}

TEST(Viewport, EditPanelLayoutRunsTheBarsAlongTheFieldArea) {
    const TEditLayout layout = LayOutEditPanel(600, 300, 17, 17, 37);
    EXPECT_EQ(layout.PaintField.Left, 2);
    EXPECT_EQ(layout.PaintField.Top, 2);
    EXPECT_EQ(layout.PaintField.Width, 579);
    EXPECT_EQ(layout.PaintField.Height, 279);
    EXPECT_EQ(layout.ScrollBarH.Left, 2);
    EXPECT_EQ(layout.ScrollBarH.Top, 281);
    EXPECT_EQ(layout.ScrollBarH.Width, 559);
    EXPECT_EQ(layout.ScrollBarV.Left, 581);
    EXPECT_EQ(layout.ScrollBarV.Top, 2);
    EXPECT_EQ(layout.ScrollBarV.Height, 259);
    EXPECT_EQ(layout.BevelScrolls.Left, 561);
    EXPECT_EQ(layout.BevelScrolls.Top, 261);
}
