/*
 * Compares the turns and flips of TCellGrid with a formula for each cell, over sizes chosen to hit
 * partial bytes, partial bands and an empty grid. Further tests cover the unused bits at the row
 * ends, turns that cancel out, and the limits on grid size.
 */
#include "CellGrid.h"
#include "Common.h"
#include "EditTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TSize {
    int32_t Width;
    int32_t Height;
};

// Sizes with and without whole bytes per row and whole 8-row bands.
const TSize Sizes[] = {{1, 1}, {8, 8}, {3, 17}, {17, 3}, {64, 9}, {130, 71}, {0, 5}};

} // namespace

TEST(CellGridTurns, MatchTheirPerCellDefinitions) {
    uint32_t seed = 1;
    for (const TSize& size : Sizes) {
        // A new seed per size gives different but repeatable contents.
        const TCellGrid grid = RandomGrid(seed++, size.Width, size.Height, 0.5);
        const int32_t w = size.Width;
        const int32_t h = size.Height;
        // Width and height swap. For the 3 by 17 grid the top right result cell (16, 0) comes from
        // source cell (0, 17 - 1 - 16), its top left corner.
        EXPECT_TRUE(CellsAre(RotateClockwise(grid), h, w,
                             [&](int32_t x, int32_t y) { return grid.Cell(y, h - 1 - x); }))
            << w << " x " << h;
        EXPECT_TRUE(CellsAre(RotateAnticlockwise(grid), h, w,
                             [&](int32_t x, int32_t y) { return grid.Cell(w - 1 - y, x); }))
            << w << " x " << h;
        EXPECT_TRUE(CellsAre(FlipHorizontally(grid), w, h,
                             [&](int32_t x, int32_t y) { return grid.Cell(w - 1 - x, y); }))
            << w << " x " << h;
        EXPECT_TRUE(CellsAre(FlipVertically(grid), w, h,
                             [&](int32_t x, int32_t y) { return grid.Cell(x, h - 1 - y); }))
            << w << " x " << h;
    }
}

// The padding bits past the width stay dead, so whole grids compare equal
// and the writers never see cells that are not there.
TEST(CellGridTurns, KeepThePaddingDeadAndComeBackAfterFourTurns) {
    // 13 cells need two bytes and leave 3 bits over; a flip that moved those into view would
    // change the count of 143.
    TCellGrid full(13, 11);
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 13; ++x)
            full.SetCell(x, y, true);
    for (const TCellGrid& turned : {RotateClockwise(full), RotateAnticlockwise(full),
                                    FlipHorizontally(full), FlipVertically(full)})
        EXPECT_EQ(turned.LiveCount(), 13 * 11);

    const TCellGrid grid = RandomGrid(5, 37, 21, 0.4);
    EXPECT_EQ(RotateClockwise(RotateClockwise(RotateClockwise(RotateClockwise(grid)))), grid);
    EXPECT_EQ(RotateAnticlockwise(RotateClockwise(grid)), grid);
}

TEST(CellGrid, RefusesMoreCellsThanItMayHold) {
    // 2^20 times 2^11 is 2^31 cells, one more than INT32_MAX.
    EXPECT_THROW(TCellGrid(int64_t{1} << 20, int64_t{1} << 11), TQuorvanError);
    EXPECT_THROW(TCellGrid(-1, 4), TQuorvanError);
    // The same width passes with height 0, so the limit concerns the product and not one side.
    EXPECT_NO_THROW(TCellGrid(int64_t{1} << 20, 0));
}
