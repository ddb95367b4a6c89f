// Rows of runs placed into the block field a block row at a time land where
// each run says, across block edges and the 32-bit board's wrap.
#include "FieldPlace.h"
#include "FieldTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Each case places its runs into an empty field and compares the cells that result. A row gives
// its Y and the index of its first run; its runs go on to the next row's index or the end of the
// list.
struct TPlaceCase {
    const char* Name;
    std::vector<TRunRow> Rows;
    // Start, length and state, applied in order: four live cells from 0, then two dead from 1,
    // leave 0 and 3.
    std::vector<TRowRun> Runs;
    // Added to each run's start as Y is to each row: start 126 moved by 10 begins at 136, and Max
    // plus 1 wraps to Min.
    int32_t X;
    int32_t Y;
    TCellSet Expected;
};

TEST(PlaceRowRuns, RunsLandWhereTheyLie) {
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    const TPlaceCase cases[] = {
        {"nothing", {}, {}, 5, 5, {}},
        {"rows in three block rows, moved",
         {{-129, 0}, {0, 1}, {127, 2}, {128, 3}},
         {TRowRun::Make(0, 1, 1), TRowRun::Make(126, 3, 1), TRowRun::Make(-1, 1, 1),
          TRowRun::Make(2, 1, 1)},
         10,
         0,
         {{10, -129}, {136, 0}, {137, 0}, {138, 0}, {9, 127}, {12, 128}}},
        {"a dead run clears a live one before it",
         {{0, 0}},
         {TRowRun::Make(0, 4, 1), TRowRun::Make(1, 2, 0)},
         0,
         0,
         {{0, 0}, {3, 0}}},
        {"wrapped past the board's edge",
         {{0, 0}},
         {TRowRun::Make(0, 1, 1)},
         Max,
         Max,
         {{Max, Max}}},
        {"wrapped onto the far edge", {{1, 0}}, {TRowRun::Make(1, 1, 1)}, Max, Max, {{Min, Min}}},
    };
    for (const TPlaceCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // A new field for each case, so no cells carry over into the next comparison.
        TInfiniteLifeField field;
        PlaceRowRuns(field, test.Rows, test.Runs, test.X, test.Y);
        EXPECT_TRUE(SameCells(FieldCells(field), test.Expected));
    }
}

} // namespace
