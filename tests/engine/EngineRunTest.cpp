// A run with each engine, and with the choice between them made along the
// way, ends on the same cells.
#include "EngineRun.h"
#include "FieldTestSupport.h"
#include "HashLifeConvert.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

namespace {

// Runs the same patterns through TEngineRun with laBlock, laHash and laAuto and compares the cells
// they end on. RunWith is the shared path: it fills the run's field, runs it, checks the progress
// reports and counts, and returns the cells, those of laBlock serving as the expected ones. Two
// tests drive TEngineRun directly, to limit its memory or to load its universe, and the last asks
// FieldCanTakeOn about universes of known size.
class EngineRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }

    static TCellSet RunWith(TLifeAlgorithm Algorithm, const TCellSet& Cells, int64_t Generations,
                            int16_t PerPass) {
        TEngineRun run(Algorithm, PerPass);
        FillField(run.Field(), Cells);
        // Starts below zero so that a first report of 0 passes. Reports may repeat a number but
        // not go back, and the last must equal Generations; without any report the -1 would remain
        // and fail the check after the run.
        int64_t lastDone = -1;
        run.Run(Generations, [&](int64_t Done) {
            EXPECT_GE(Done, lastDone);
            EXPECT_LE(Done, Generations);
            lastDone = Done;
        });
        EXPECT_EQ(lastDone, Generations);
        EXPECT_LE(run.HashGenerations(), Generations);
        const TCellSet cells = FieldCells(run.ResultField());
        EXPECT_EQ(run.Population(), cells.size());
        return cells;
    }
};

TEST_F(EngineRun, EveryAlgorithmEndsOnTheSameCells) {
    struct TCase {
        const char* Name;
        TCellSet Cells;
        int64_t Generations;
        int16_t PerPass;
    };
    // 3001 is 375 x 8 + 1 and 100 is 12 x 8 + 4, so these two do not divide evenly by PerPass,
    // while 1500 by 3 and 2000 by 8 do.
    const TCase cases[] = {
        {"soup", RandomSoup(21, -40, -40, 80, 80, 0.4), 3001, 8},
        {"small soup", RandomSoup(22, 100, -300, 20, 20, 0.5), 1500, 3},
        {"r-pentomino", {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}}, 2000, 8},
        {"nothing", {}, 100, 8},
    };
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.Name);
        const TCellSet block = RunWith(laBlock, run.Cells, run.Generations, run.PerPass);
        EXPECT_TRUE(SameCells(RunWith(laHash, run.Cells, run.Generations, run.PerPass), block));
        EXPECT_TRUE(SameCells(RunWith(laAuto, run.Cells, run.Generations, run.PerPass), block));
    }
}

TEST_F(EngineRun, AutoStaysWithTheBlockEngineWhenHashLifeHasNoRoom) {
    const TCellSet cells = RandomSoup(24, -200, -200, 400, 400, 0.4);
    const TCellSet expected = RunWith(laBlock, cells, 300, 8);
    TEngineRun run(laAuto, 8, 64 << 10);
    FillField(run.Field(), cells);
    run.Run(300);
    EXPECT_TRUE(SameCells(FieldCells(run.ResultField()), expected));
    // With laHash alone the same limit must throw. This shows that it is really too small for this
    // soup, so the laAuto run above had to finish in spite of it.
    TEngineRun hash(laHash, 8, 64 << 10);
    FillField(hash.Field(), cells);
    EXPECT_THROW(hash.Run(300), TQuorvanError);
}

TEST_F(EngineRun, APatternLoadedIntoTheUniverseRunsWithEveryAlgorithm) {
    const TCellSet cells = RandomSoup(23, -20, -20, 40, 40, 0.45);
    const TCellSet expected = RunWith(laBlock, cells, 777, 8);
    for (TLifeAlgorithm algorithm : {laBlock, laHash, laAuto}) {
        TEngineRun run(algorithm, 8);
        TInfiniteLifeField field;
        FillField(field, cells);
        // The pattern enters through the universe and run.Field() stays unfilled, so
        // LoadedIntoUniverse is called after the filling and before Run.
        FieldToUniverse(field, run.Universe());
        run.LoadedIntoUniverse();
        run.Run(777);
        EXPECT_TRUE(SameCells(FieldCells(run.ResultField()), expected)) << algorithm;
    }
}

// Auto goes back to the block field only with a pattern the field can hold:
// a regular pattern grown past the memory its blocks would need stays with
// HashLife instead of running out of memory in the conversion.
TEST_F(EngineRun, TheFieldTakesOnOnlyWhatItsBlocksCanHold) {
    constexpr int64_t Budget = 1 << 20;
    const auto mostBlocks = static_cast<int64_t>(Budget / sizeof(TLifeBlock));
    struct TCase {
        const char* Name;
        int64_t Blocks; // 2 x 2 still lifes, one in each block of a row
        int64_t X;      // where the row begins
        bool Fits;
    };
    const TCase cases[] = {
        {"nothing", 0, 0, true},
        {"a few blocks", 3, -1000, true},
        {"as many as the budget holds", mostBlocks, -64 * mostBlocks, true},
        {"one block more", mostBlocks + 1, -64 * mostBlocks, false},
        {"beyond the board", 1, int64_t{1} << 40, false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        THashLifeUniverse universe(Budget);
        // Subtracting the remainder moves the start to a multiple of 128, towards zero: -1000 %
        // 128 is -104, so that row begins at -896. Each still life then has a 128 x 128 square of
        // its own, which SquareCount(7) confirms.
        for (int64_t block = 0; block < test.Blocks; ++block)
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                universe.SetCell(test.X - test.X % 128 + 128 * block + dx, dy, true);
        EXPECT_EQ(universe.SquareCount(7), static_cast<uint64_t>(test.Blocks));
        EXPECT_EQ(FieldCanTakeOn(universe), test.Fits);
    }
}

} // namespace
