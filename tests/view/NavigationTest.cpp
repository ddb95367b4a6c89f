// The scales and the arithmetic of moving the view: the zoom list, zooming at
// the pointer, dragging, fitting a rectangle and the wheel's notches, each
// checked through the hit test of the view it leads to.
#include "Navigation.h"
#include "BlockUniverse.h"
#include "RecordingCanvas.h"
#include "ViewField.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

namespace {

constexpr int32_t SurfaceWidth = 420;
constexpr int32_t SurfaceHeight = 260;
constexpr int32_t AreaWidth = SurfaceWidth - RulerWidth;
constexpr int32_t AreaHeight = SurfaceHeight - RulerWidth;

struct TView {
    TFixedSurface Surface{SurfaceWidth, SurfaceHeight};
    TBlockUniverse Cells;
    TViewInfiniteLifeField Field{Cells};
    TView() { Field.SetSurface(&Surface); }

    std::pair<int32_t, int32_t> CellAt(int32_t PixelX, int32_t PixelY, int32_t OriginX,
                                       int32_t OriginY, int16_t Zoom) {
        int32_t cellX = 0;
        int32_t cellY = 0;
        Field.CellAtPoint(cellX, cellY, PixelX, PixelY, OriginX, OriginY, Zoom);
        return {cellX, cellY};
    }
};

// The cell a pixel at Zoom shows for Cell: Cell itself, or its square's first cell.
int32_t ShownCell(int32_t Cell, int16_t Zoom) {
    return static_cast<int32_t>(FirstCellOfUnit(int64_t{Cell} >> ShrinkOf(Zoom), ShrinkOf(Zoom)));
}

} // namespace

TEST(ViewScale, ZoomListAndSteps) {
    struct TCase {
        int16_t Zoom;
        int32_t Index;
        const char* Text;
    };
    const TCase cases[] = {{1, 0, "1x"},    {8, 7, "8x"},      {-1, 8, "1:2"},   {-6, 13, "1:64"},
                           {-7, 14, "2⁻⁷"}, {-24, 31, "2⁻²⁴"}, {-10, 17, "2⁻¹⁰"}};
    for (const TCase& test : cases) {
        EXPECT_EQ(ZoomItemIndex(test.Zoom), test.Index) << test.Zoom;
        EXPECT_EQ(ZoomOfItemIndex(test.Index), test.Zoom) << test.Index;
        EXPECT_EQ(ZoomItemText(test.Zoom), test.Text) << test.Zoom;
    }
    EXPECT_EQ(ZoomOutFrom(1), -1);
    EXPECT_EQ(ZoomInFrom(-1), 1);
    EXPECT_EQ(ZoomOutFrom(-3), -4);
    EXPECT_EQ(ZoomInFrom(7), 8);
    EXPECT_EQ(ClampZoom(0, -20), 1);
    EXPECT_EQ(ClampZoom(9, -20), 8);
    EXPECT_EQ(ClampZoom(-21, -20), -20);
    EXPECT_EQ(ClampZoom(-5, -20), -5);
    // The first scale at which the board's 2^32 cells fit the shorter side.
    EXPECT_EQ(DeepestZoom(559, 259), -24);   // 256 pixels
    EXPECT_EQ(DeepestZoom(1900, 1060), -22); // 1024 pixels
    EXPECT_EQ(DeepestZoom(1024, 1024), -22);
    EXPECT_EQ(DeepestZoom(1023, 4000), -23);
    EXPECT_EQ(DeepestZoom(0, 0), -MaxShrink);
}

// One wheel notch in or out at a pixel leaves the cell shown there under it.
TEST(Navigation, ZoomAtThePointerKeepsItsCell) {
    std::mt19937_64 random(5);
    std::uniform_int_distribution<int32_t> anywhere(INT32_MIN / 2, INT32_MAX / 2);
    std::uniform_int_distribution<int32_t> across(0, AreaWidth - 1);
    std::uniform_int_distribution<int32_t> down(0, AreaHeight - 1);
    const int16_t deepest = DeepestZoom(AreaWidth, AreaHeight);
    TView view;
    for (int16_t zoom = MaxZoom; zoom >= deepest; zoom = ZoomOutFrom(zoom)) {
        for (const int16_t next : {ZoomInFrom(zoom), ZoomOutFrom(zoom)}) {
            if (next > MaxZoom || next < deepest)
                continue;
            for (int32_t sample = 0; sample < 20; ++sample) {
                const int32_t originX = anywhere(random);
                const int32_t originY = anywhere(random);
                const int32_t pixelX = across(random) / PixelsPerUnit(zoom) * PixelsPerUnit(zoom);
                const int32_t pixelY = down(random);
                const auto [cellX, cellY] = view.CellAt(pixelX, pixelY, originX, originY, zoom);
                const int32_t newX = OriginShowingCellAt(cellX, pixelX, AreaWidth, next);
                const int32_t newY = OriginShowingCellAt(cellY, pixelY, AreaHeight, next);
                const auto [afterX, afterY] = view.CellAt(pixelX, pixelY, newX, newY, next);
                // Where the view is wider than the board, the origin may have
                // to stop at the board's edge; the cell then moves.
                const auto atEdge = [](int32_t Origin) {
                    return Origin == INT32_MIN || Origin == INT32_MAX;
                };
                if (!atEdge(newX)) {
                    ASSERT_EQ(afterX, ShownCell(cellX, next))
                        << zoom << " to " << next << " at pixel " << pixelX << " origin "
                        << originX;
                }
                if (!atEdge(newY)) {
                    ASSERT_EQ(afterY, ShownCell(cellY, next))
                        << zoom << " to " << next << " at pixel " << pixelY << " origin "
                        << originY;
                }
            }
        }
    }
}

TEST(Navigation, DragMovesTheCellsWithThePointer) {
    TView view;
    struct TCase {
        int16_t Zoom;
        int32_t FromX, FromY, ToX, ToY;
    };
    const TCase cases[] = {{1, 100, 100, 130, 90}, {4, 100, 100, 37, 211}, {8, 9, 9, 390, 230},
                           {-1, 50, 60, 51, 61},   {-9, 300, 20, 10, 200}, {-20, 0, 0, 399, 239}};
    for (const TCase& test : cases) {
        const int32_t originX = -1000003;
        const int32_t originY = 77777;
        const auto before = view.CellAt(test.FromX, test.FromY, originX, originY, test.Zoom);
        const int32_t newX = OriginAfterDrag(originX, test.FromX, test.ToX, test.Zoom);
        const int32_t newY = OriginAfterDrag(originY, test.FromY, test.ToY, test.Zoom);
        EXPECT_EQ(view.CellAt(test.ToX, test.ToY, newX, newY, test.Zoom), before)
            << "zoom " << test.Zoom;
    }
    // At the board's edge the origin stops there.
    EXPECT_EQ(OriginAfterDrag(INT32_MIN + 5, 0, 100, 1), INT32_MIN);
    EXPECT_EQ(OriginAfterDrag(INT32_MAX, 100, 0, -3), INT32_MAX);
}

// Fit picks the largest zoom whose view holds every corner of the box, and
// no larger zoom could hold it at any origin.
TEST(Navigation, FitShowsTheWholeBoxAtTheLargestZoom) {
    const TCellArea boxes[] = {
        {0, 0, 0, 0},                                 // one cell: 8x
        {-3, -3, 45, 25},                             // 49 x 29 cells: 8x
        {-100, 7, 120, 50},                           // 221 cells across: 1x
        {-1126, -1248, 1198, 1248},                   // acorn at generation 5206
        {-2048, -2048, 2047, 2047},                   // a 4096 soup
        {1000000, -5, 1000300, 3},                    // far from the origin
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, // the whole board
        {INT32_MAX - 10, INT32_MIN, INT32_MAX, INT32_MIN + 10},
    };
    const int16_t deepest = DeepestZoom(AreaWidth, AreaHeight);
    TView view;
    for (const TCellArea& box : boxes) {
        const TViewPlace fit = FitBox(box, AreaWidth, AreaHeight, deepest);
        SCOPED_TRACE(testing::Message() << box.Left << ", " << box.Top << " .. " << box.Right
                                        << ", " << box.Bottom << ": zoom " << fit.Zoom);
        view.Field.CalcViewGeometry(fit.OriginX, fit.OriginY, fit.Zoom);
        const int32_t shrink = ShrinkOf(fit.Zoom);
        const auto unitSpan = [&](int64_t First, int64_t Last, int32_t Shrink) {
            return (Last >> Shrink) - (First >> Shrink) + 1;
        };
        for (const int64_t x : {box.Left, box.Right}) {
            const int64_t column = (x >> shrink) - view.Field.FLeftUnit;
            EXPECT_GE(column, 0);
            EXPECT_LT(column, view.Field.FCellsAcross);
        }
        for (const int64_t y : {box.Top, box.Bottom}) {
            const int64_t row = (y >> shrink) - view.Field.FTopUnit;
            EXPECT_GE(row, 0);
            EXPECT_LT(row, view.Field.FCellsDown);
        }
        // Centred: the margins left and right differ by one unit at most.
        const int64_t leftMargin = (int64_t{box.Left} >> shrink) - view.Field.FLeftUnit;
        const int64_t rightMargin =
            view.Field.FCellsAcross - 1 - ((int64_t{box.Right} >> shrink) - view.Field.FLeftUnit);
        EXPECT_LE(std::abs(leftMargin - rightMargin), 1);
        if (fit.Zoom == MaxZoom)
            continue;
        const int16_t larger = ZoomInFrom(fit.Zoom);
        const int32_t pixels = PixelsPerUnit(larger);
        EXPECT_TRUE(unitSpan(box.Left, box.Right, ShrinkOf(larger)) > AreaWidth / pixels ||
                    unitSpan(box.Top, box.Bottom, ShrinkOf(larger)) > AreaHeight / pixels);
    }
}

// A HashLife pattern may reach past the 32-bit board the view moves on: it
// is fitted as its part on the board.
TEST(Navigation, FitTakesABoxBeyondTheBoardAsItsPartOnTheBoard) {
    const int16_t deepest = DeepestZoom(AreaWidth, AreaHeight);
    const TViewPlace far =
        FitBox({INT64_MIN / 2, -5, INT64_MAX / 2, 1000000000000}, AreaWidth, AreaHeight, deepest);
    const TViewPlace cut =
        FitBox({INT32_MIN, -5, INT32_MAX, INT32_MAX}, AreaWidth, AreaHeight, deepest);
    EXPECT_EQ(far.Zoom, cut.Zoom);
    EXPECT_EQ(far.OriginX, cut.OriginX);
    EXPECT_EQ(far.OriginY, cut.OriginY);
}

// Fit shows the whole grid along each side a bounded grid bounds, the live
// cells along the others.
TEST(Navigation, FitTakesTheBoundedSidesOfTheGridWhole) {
    struct TCase {
        const char* Rule;
        bool Live;
        std::optional<TCellArea> Area;
    };
    const TCase cases[] = {
        {"B3/S23", true, TCellArea{3, -2, 7, 4}},
        {"B3/S23", false, std::nullopt},
        {"B3/S23:T40,30", true, TCellArea{-20, -15, 19, 14}},
        {"B3/S23:T40,30", false, TCellArea{-20, -15, 19, 14}},
        {"B3/S23:S15", true, TCellArea{-7, -7, 7, 7}},
        {"B3/S23:T0,30", true, TCellArea{3, -15, 7, 14}},
        {"B3/S23:T0,30", false, std::nullopt},
        {"B3/S23:P40,0", true, TCellArea{-20, -2, 19, 4}},
    };
    for (const TCase& test : cases) {
        TBlockUniverse cells;
        cells.SetRule(TLifeRule::Parse(test.Rule));
        if (test.Live) {
            cells.SetCell(3, -2, true);
            cells.SetCell(7, 4, true);
        }
        const std::optional<TCellArea> area = AreaToFit(cells);
        ASSERT_EQ(area.has_value(), test.Area.has_value()) << test.Rule;
        if (!area)
            continue;
        EXPECT_EQ(area->Left, test.Area->Left) << test.Rule;
        EXPECT_EQ(area->Top, test.Area->Top) << test.Rule;
        EXPECT_EQ(area->Right, test.Area->Right) << test.Rule;
        EXPECT_EQ(area->Bottom, test.Area->Bottom) << test.Rule;
    }
}

TEST(Navigation, WheelDeltasAddUpToNotches) {
    struct TCase {
        std::vector<int32_t> Deltas;
        std::vector<int32_t> Notches;
    };
    const TCase cases[] = {
        {{120, -120, 240}, {1, -1, 2}},          // a mouse wheel: one notch each
        {{30, 30, 30, 30, 30}, {0, 0, 0, 1, 0}}, // a touchpad's small steps
        {{-50, -50, -50, -50, -50}, {0, 0, -1, 0, -1}},
        {{100, -30, -100}, {0, 0, -1}}, // a turn back forgets the rest
        {{90, 90, -90, -90}, {0, 1, 0, -1}},
    };
    for (const TCase& test : cases) {
        TWheelNotches wheel;
        std::vector<int32_t> notches;
        for (const int32_t delta : test.Deltas)
            notches.push_back(wheel.Add(delta));
        EXPECT_EQ(notches, test.Notches);
    }
}
