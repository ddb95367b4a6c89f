#include "AnalysisSupport.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

namespace {

class CellRunsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
};

TEST_F(CellRunsTest, ATranslateHasTheSameShapeAndNothingElseDoes) {
    const TCellRuns glider = TCellRuns::Of(*Drawn(".o.$..o$ooo"));
    const TCellRuns moved = TCellRuns::Of(*Drawn(".o.$..o$ooo", 0, -1000, 77));
    EXPECT_EQ(glider.ShapeHash(), moved.ShapeHash());
    EXPECT_TRUE(glider.SameShape(moved));
    for (const char* other : {"o.o$.oo$.o.", ".o.$..o$oo.", ".o..$...o$ooo."})
        EXPECT_FALSE(glider.SameShape(DrawnRuns(other))) << other;
    EXPECT_EQ(moved.Box().Left, -1000);
    EXPECT_EQ(moved.Box().Top, 77);
    EXPECT_EQ(moved.Width(), 3);
    EXPECT_EQ(moved.Population(), 5u);
}

TEST_F(CellRunsTest, CountsTheCellsThatChangeAndAnswersSingleCells) {
    const TCellRuns a = DrawnRuns("oooo.oo$....o$o");
    const TCellRuns b = DrawnRuns(".oo..ooo$$o");
    // Row 0: a has 0-3 and 5-6, b 1-2 and 5-7: 0, 3 and 7 differ; row 1: 4.
    EXPECT_EQ(a.CellsChangedTo(b), 4u);
    EXPECT_EQ(b.CellsChangedTo(a), 4u);
    EXPECT_EQ(a.CellsChangedTo(a), 0u);
    EXPECT_EQ(a.CellsChangedTo(TCellRuns()), a.Population());
    EXPECT_TRUE(a.Live(3, 0));
    EXPECT_FALSE(a.Live(4, 0));
    EXPECT_TRUE(a.Live(4, 1));
    EXPECT_TRUE(a.Live(0, 2));
    EXPECT_FALSE(a.Live(1, 2));
    EXPECT_FALSE(a.Live(0, 3));
}

} // namespace

#include "PopulationCsv.h"

namespace {

TEST(PopulationCsvTest, RowsAndTheirDefaultSpacing) {
    EXPECT_EQ(PopulationCsvHeader(), "generation,population,width,height\n");
    const TCellArea box{-3, 10, 4, 10};
    EXPECT_EQ(PopulationCsvRow(12, 7, &box), "12,7,8,1\n");
    EXPECT_EQ(PopulationCsvRow(5, 0, nullptr), "5,0,0,0\n");
    EXPECT_EQ(DefaultStatsEvery(100000), 1);
    EXPECT_EQ(DefaultStatsEvery(100001), 2);
    EXPECT_EQ(DefaultStatsEvery(1000000), 16);
    EXPECT_EQ(DefaultStatsEvery(INT64_MAX) & (DefaultStatsEvery(INT64_MAX) - 1), 0);
    EXPECT_LE(INT64_MAX / DefaultStatsEvery(INT64_MAX), 100000);
}

} // namespace
