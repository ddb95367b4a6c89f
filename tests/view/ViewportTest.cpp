#include "Viewport.h"

#include <cstdint>

#include <gtest/gtest.h>

TEST(Viewport, ScrollPositionsSpanTheBoardInStepsOfTenCells) {
    struct TCase {
        int32_t Origin, Position;
    };
    const TCase positions[] = {{0, 0},
                               {9, 0},
                               {10, 1},
                               {-1, -1},
                               {-10, -1},
                               {-11, -2},
                               {INT32_MIN, ScrollMin},
                               {INT32_MAX, ScrollMax}};
    for (const TCase& test : positions)
        EXPECT_EQ(ScrollPositionOfOrigin(test.Origin), test.Position) << test.Origin;

    // Moving the bar keeps the origin's place within its ten cells.
    struct TMove {
        int32_t Position, Origin, Result;
    };
    const TMove moves[] = {
        {1, 3, 13},
        {-1, 3, -7},
        {-2, -1, -11},
        {0, -99991, 9},
        {ScrollMax, 5, 2147483645},
        {ScrollMax, 9, INT32_MAX},
        {ScrollMin, 0, INT32_MIN},
        {ScrollMin, -1, -2147483641},
    };
    for (const TMove& test : moves)
        EXPECT_EQ(OriginOfScrollPosition(test.Position, test.Origin), test.Result)
            << test.Position << " from " << test.Origin;
}

TEST(Viewport, StepsKeepTheirCellsAtOneToEightAndGrowZoomedOut) {
    const int32_t pages[] = {8, 4, 2, 2, 1, 1, 1, 1};
    for (int16_t zoom = 1; zoom <= 8; ++zoom) {
        EXPECT_EQ(PageStepOfZoom(zoom), pages[zoom - 1]) << zoom;
        EXPECT_EQ(LineStepOfZoom(zoom), 1) << zoom;
    }
    // Zoomed out an arrow moves 10 pixels' worth of cells, a page 80, up to
    // the whole range of the bar.
    EXPECT_EQ(LineStepOfZoom(-1), 2);
    EXPECT_EQ(PageStepOfZoom(-1), 16);
    EXPECT_EQ(LineStepOfZoom(-10), 1024);
    EXPECT_EQ(PageStepOfZoom(-10), 8192);
    EXPECT_EQ(PageStepOfZoom(-25), 268435456);
    EXPECT_EQ(PageStepOfZoom(-26), ScrollMax - ScrollMin);
    EXPECT_EQ(LineStepOfZoom(-31), ScrollMax - ScrollMin);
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
