// A block run's limits: how many generations a pass may take near the
// board's edge, checked against the rule on a plane without an edge, and the
// memory budget of a pass.
#include "RunLimits.h"
#include "FieldTestSupport.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

class RunLimits : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }

    static int16_t OnBoard(const TCellSet& Cells, int16_t Count) {
        TInfiniteLifeField field;
        FillField(field, Cells);
        return GenerationsOnBoard(field, Count);
    }
};

TEST_F(RunLimits, APassStopsShortOfTheEdge) {
    struct TCase {
        const char* Name;
        TCellSet Cells;
        int16_t Count;
        int16_t Expected;
    };
    const TCase cases[] = {
        {"nothing", {}, 8, 8},
        {"a glider at the centre", {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, 8, 8},
        {"five cells from the right edge", {{BoardMax - 5, 0}}, 8, 5},
        {"five cells from the left edge, three asked", {{BoardMin + 5, 0}}, 3, 3},
        {"seven cells below the top edge", {{0, BoardMin + 7}}, 8, 7},
        {"a cell on the bottom edge", {{0, BoardMax}}, 8, 1},
        {"two cells on the edge with a gap", {{BoardMax, 0}, {BoardMax, 2}}, 8, 1},
        {"an L in the corner",
         {{BoardMax, BoardMax}, {BoardMax - 1, BoardMax}, {BoardMax, BoardMax - 1}},
         8,
         1},
        {"three in a column on the right edge",
         {{BoardMax, 10}, {BoardMax, 11}, {BoardMax, 12}},
         8,
         0},
        {"three in a row on the top edge", {{5, BoardMin}, {6, BoardMin}, {7, BoardMin}}, 8, 0},
        {"three across two block rows on the left edge",
         {{BoardMin, 127}, {BoardMin, 128}, {BoardMin, 129}},
         8,
         0},
        {"three across two blocks on the bottom edge",
         {{127, BoardMax}, {128, BoardMax}, {129, BoardMax}},
         8,
         0},
        {"three in the bottom right corner",
         {{BoardMax - 2, BoardMax}, {BoardMax - 1, BoardMax}, {BoardMax, BoardMax}},
         8,
         0},
    };
    for (const TCase& entry : cases)
        EXPECT_EQ(OnBoard(entry.Cells, entry.Count), entry.Expected) << entry.Name;
}

// Soups at every side and corner, from on the edge to a few cells off it:
// the generations a pass may take keep every cell of the plane on the board,
// and none are given only when the plane's next generation leaves it.
TEST_F(RunLimits, PassesNearTheEdgeAgreeWithThePlane) {
    constexpr int Side = 10;
    const std::array<int64_t, 3> lefts = {BoardMin, -Side / 2, BoardMax - Side + 1};
    uint32_t seed = 40;
    for (const int64_t left : lefts)
        for (const int64_t top : lefts)
            for (int64_t gap = 0; gap < 4; ++gap) {
                if (left == -Side / 2 && top == -Side / 2)
                    continue;
                const int64_t dx = left == BoardMin ? gap : left == BoardMax - Side + 1 ? -gap : 0;
                const int64_t dy = top == BoardMin ? gap : top == BoardMax - Side + 1 ? -gap : 0;
                const TCellSet cells = RandomSoup(++seed, left + dx, top + dy, Side, Side, 0.5);
                SCOPED_TRACE("soup " + std::to_string(seed));
                TInfiniteLifeField field;
                TInfiniteLifeField next;
                FillField(field, cells);
                const int16_t allowed = GenerationsOnBoard(field, 8);
                TCellSet plane = cells;
                for (int16_t generation = 0; generation < allowed; ++generation) {
                    plane = PlaneStep(plane);
                    EXPECT_TRUE(std::all_of(plane.begin(), plane.end(), ::OnBoard));
                }
                if (allowed == 0) {
                    const TCellSet after = PlaneStep(cells);
                    EXPECT_FALSE(std::all_of(after.begin(), after.end(), ::OnBoard));
                    continue;
                }
                EXPECT_EQ(GuardedPass(next, field, 8, INT64_MAX), allowed);
                EXPECT_TRUE(SameCells(FieldCells(next), plane));
            }
}

TEST_F(RunLimits, APassThatWouldCrossTheEdgeIsRefused) {
    const TCellSet cells = {{BoardMax, -1}, {BoardMax, 0}, {BoardMax, 1}};
    TInfiniteLifeField field;
    TInfiniteLifeField next;
    FillField(field, cells);
    next.SetCell(7, 7, 1);
    try {
        GuardedPass(next, field, 8, INT64_MAX);
        ADD_FAILURE() << "no error";
    } catch (const TLimitError& error) {
        EXPECT_EQ(error.Kind(), lkBoardEdge);
        EXPECT_EQ(LimitReachedText(41, error),
                  "the run reached the edge of the board at generation 41: the block field's "
                  "board ends at the coordinates -2147483648 and 2147483647");
    }
    EXPECT_TRUE(SameCells(FieldCells(field), cells));
    EXPECT_TRUE(SameCells(FieldCells(next), {{7, 7}}));
}

TEST_F(RunLimits, APassBeyondTheBudgetIsUndone) {
    const TCellSet cells = RandomSoup(7, 0, 0, 160, 160, 0.4);
    TInfiniteLifeField field;
    TInfiniteLifeField next;
    FillField(field, cells);
    // The pass needs the source's memory and about as much again for its result.
    const int64_t tooLittle = field.MemoryBytes() + field.MemoryBytes() / 2;
    try {
        GuardedPass(next, field, 8, tooLittle);
        ADD_FAILURE() << "no error";
    } catch (const TLimitError& error) {
        EXPECT_EQ(error.Kind(), lkMemory);
        EXPECT_EQ(LimitReachedText(9, error).rfind("the run ran out of memory at generation 9: "
                                                   "the field's two generations need more than "
                                                   "the memory budget of ",
                                                   0),
                  0u);
    }
    EXPECT_TRUE(SameCells(FieldCells(field), cells));
    EXPECT_EQ(next.LineCount(), 0);
    EXPECT_EQ(GuardedPass(next, field, 8, 4 * field.MemoryBytes()), 8);
    EXPECT_TRUE(SameCells(FieldCells(next), ReferenceSteps(cells, 8)));
}

} // namespace
