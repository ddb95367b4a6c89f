// A run with each engine, and with the choice between them made along the
// way, ends on the same cells.
#include "EngineRun.h"
#include "FieldTestSupport.h"
#include "HashLifeConvert.h"
#include "UniverseCells.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// HashLife's steps refused for memory are taken in smaller ones: the run
// stops where a single generation does not fit, not at the last step that
// did, with the cells of a run under a large budget.
TEST_F(EngineRun, AHashLifeRunOutOfMemoryGoesOnInSmallerSteps) {
    const TCellSet cells = RandomSoup(9, 0, 0, 32, 32, 0.4);
    TEngineRun run(laHash, 8, 384 << 10);
    run.SetRule(TLifeRule::Parse("B2/S"));
    FillField(run.Field(), cells);
    int64_t lastDone = 0;
    try {
        run.Run(1024, [&](int64_t Done) { lastDone = Done; });
        ADD_FAILURE() << "the run kept to the budget";
    } catch (const TLimitError& error) {
        EXPECT_EQ(error.Kind(), lkMemory);
    }
    EXPECT_GT(lastDone, 256);
    TEngineRun large(laHash, 8);
    large.SetRule(TLifeRule::Parse("B2/S"));
    FillField(large.Field(), cells);
    large.Run(lastDone);
    EXPECT_TRUE(
        SameCells(UniverseCells(run.ResultUniverse()), UniverseCells(large.ResultUniverse())));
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

TEST_F(EngineRun, ACopyOfTheResultHoldsItsCellsFromEitherEngine) {
    const TCellSet cells = RandomSoup(25, -30, -30, 60, 60, 0.4);
    const TCellSet expected = RunWith(laBlock, cells, 200, 8);
    for (TLifeAlgorithm algorithm : {laBlock, laHash}) {
        TEngineRun run(algorithm, 8);
        FillField(run.Field(), cells);
        run.Run(200);
        TBlockUniverse copy;
        FillField(copy.Field(), {{1000, 1000}});
        run.CopyResultTo(copy);
        EXPECT_TRUE(SameCells(FieldCells(copy.Field()), expected)) << algorithm;
    }
}

// The copy holds the run's cells, rule and counter in the engine asked for,
// and steps apart from the run: the run's cells stay, and both reach the same.
TEST_F(EngineRun, ACopyRunsApartInTheEngineAskedFor) {
    struct TCase {
        const char* Name;
        TLifeAlgorithm Holder;
        TLifeEngine Asked;
        const char* Rule;
        bool InHashLife;
    };
    const TCase cases[] = {
        {"block field into HashLife", laBlock, leHash, "B3/S23", true},
        {"HashLife into HashLife", laHash, leHash, "B36/S23", true},
        {"block field into the block engine", laBlock, leBlock, "B3/S23", false},
        {"HashLife into the block engine", laHash, leBlock, "B36/S23", false},
        {"a bounded grid asked in HashLife", laBlock, leHash, "B3/S23:T64,64", false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TEngineRun run(test.Holder, 8);
        run.SetRule(TLifeRule::Parse(test.Rule));
        FillField(run.Field(), RandomSoup(26, -20, -20, 40, 40, 0.4));
        run.Run(40);
        EXPECT_EQ(run.InUniverse(), test.Holder == laHash);
        const std::unique_ptr<TLifeUniverse> copy = run.Copy(test.Asked);
        EXPECT_EQ(dynamic_cast<const THashLifeUniverse*>(copy.get()) != nullptr, test.InHashLife);
        EXPECT_EQ(copy->Rule().Name(), run.Rule().Name());
        EXPECT_EQ(copy->Generation(), 40);
        const TCellSet before = CellsOf(run);
        ASSERT_FALSE(before.empty());
        EXPECT_TRUE(SameCells(CellsOf(*copy), before));
        EXPECT_EQ(copy->Step(30), 30);
        EXPECT_TRUE(SameCells(CellsOf(run), before));
        run.Run(30);
        EXPECT_EQ(copy->Generation(), run.Generation());
        EXPECT_TRUE(SameCells(CellsOf(*copy), CellsOf(run)));
    }
}

TEST_F(EngineRun, ANewUniverseIsEmptyUnderItsRuleInTheEngineAskedFor) {
    struct TCase {
        TLifeEngine Asked;
        const char* Rule;
        bool InHashLife;
    };
    const TCase cases[] = {
        {leHash, "B36/S23", true},
        {leBlock, "B36/S23", false},
        {leHash, "B3/S23:T64,64", false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Rule);
        const std::unique_ptr<TLifeUniverse> universe =
            NewUniverse(test.Asked, TLifeRule::Parse(test.Rule));
        EXPECT_EQ(dynamic_cast<const THashLifeUniverse*>(universe.get()) != nullptr,
                  test.InHashLife);
        EXPECT_EQ(universe->Rule().Name(), TLifeRule::Parse(test.Rule).Name());
        EXPECT_EQ(universe->Population(), 0u);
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

// Nor one with more rows of blocks, or more blocks in one row, than the
// field holds, however much memory there is: the conversion would refuse it.
TEST_F(EngineRun, TheFieldTakesOnOnlyTheRowsAndBlocksItHolds) {
    constexpr int64_t Budget = int64_t{1} << 30;
    struct TCase {
        const char* Name;
        int64_t Blocks; // one cell in each block, 128 cells apart
        bool Across;    // in one row of blocks, else in one column
        bool Fits;
    };
    const TCase cases[] = {
        {"as many blocks in a row as the field holds", MassLimit, true, true},
        {"one block more in a row", MassLimit + 1, true, false},
        {"as many rows as the field holds", MassLimit, false, true},
        {"one row more", MassLimit + 1, false, false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        THashLifeUniverse universe(Budget);
        for (int64_t block = 0; block < test.Blocks; ++block) {
            const int64_t at = 128 * (block - test.Blocks / 2);
            universe.SetCell(test.Across ? at : 5, test.Across ? 5 : at, true);
        }
        ASSERT_EQ(universe.SquareCount(7), static_cast<uint64_t>(test.Blocks));
        EXPECT_EQ(FieldCanTakeOn(universe), test.Fits);
        TInfiniteLifeField field;
        if (test.Fits)
            EXPECT_NO_THROW(UniverseToField(universe, field));
        else
            EXPECT_THROW(UniverseToField(universe, field), TQuorvanError);
    }
}

// A glider a few cells from a corner of the board, heading into it.
TCellSet GliderIntoCorner(bool Right, bool Down) {
    const TCellSet glider = {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    TCellSet cells;
    for (const TCell& cell : glider)
        cells.insert({Right ? BoardMax - 20 + cell.X : BoardMin + 20 - cell.X,
                      Down ? BoardMax - 20 + cell.Y : BoardMin + 20 - cell.Y});
    return cells;
}

bool AllOnBoard(const TCellSet& Cells) {
    return std::all_of(Cells.begin(), Cells.end(), OnBoard);
}

// The block engine alone stops at the last generation whose successor lies
// on the board, and keeps it; the plane says which that is.
TEST_F(EngineRun, TheBlockEngineStopsBeforeAPatternLeavesTheBoard) {
    struct TCase {
        const char* Name;
        TCellSet Cells;
        int16_t PerPass;
    };
    const TCase cases[] = {
        {"glider into the bottom right corner", GliderIntoCorner(true, true), 8},
        {"glider into the top left corner", GliderIntoCorner(false, false), 3},
        {"glider into the top right corner", GliderIntoCorner(true, false), 1},
        {"soup at the left edge", RandomSoup(26, BoardMin + 4, -20, 40, 40, 0.4), 8},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TCellSet plane = test.Cells;
        int64_t whole = 0;
        for (TCellSet next = PlaneStep(plane); AllOnBoard(next); next = PlaneStep(plane)) {
            plane = next;
            ++whole;
        }
        TEngineRun run(laBlock, test.PerPass);
        FillField(run.Field(), test.Cells);
        int64_t lastDone = -1;
        try {
            run.Run(whole + 100, [&](int64_t Done) { lastDone = Done; });
            ADD_FAILURE() << "the run went past the edge";
        } catch (const TLimitError& error) {
            EXPECT_EQ(error.Kind(), lkBoardEdge);
        }
        EXPECT_EQ(lastDone, whole);
        EXPECT_TRUE(SameCells(FieldCells(run.Field()), plane));
    }
}

// Auto carries on past the edge with HashLife: the pattern ends as it does
// at the centre.
TEST_F(EngineRun, AutoRunsAPatternPastTheEdgeAsAtTheCentre) {
    struct TCase {
        const char* Name;
        TCellSet Cells;
        int64_t Generations;
        int64_t DX; // from the centred pattern
        int64_t DY;
    };
    const TCellSet soup = RandomSoup(27, -40, -40, 80, 80, 0.45);
    const TCellSet large = RandomSoup(28, -100, -100, 200, 200, 0.45);
    const TCase cases[] = {
        {"glider", GliderIntoCorner(true, true), 100, BoardMax - 20, BoardMax - 20},
        {"soup at the right edge", Shifted(soup, BoardMax - 39, 0), 600, BoardMax - 39, 0},
        {"large soup at the bottom edge", Shifted(large, 0, BoardMax - 99), 60, 0, BoardMax - 99},
        {"soup at the top left corner", Shifted(soup, BoardMin + 40, BoardMin + 40), 600,
         BoardMin + 40, BoardMin + 40},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const TCellSet centred = Shifted(test.Cells, -test.DX, -test.DY);
        const TCellSet expected =
            Shifted(RunWith(laBlock, centred, test.Generations, 8), test.DX, test.DY);
        TEngineRun run(laAuto, 8);
        FillField(run.Field(), test.Cells);
        run.Run(test.Generations);
        EXPECT_TRUE(SameCells(UniverseCells(run.ResultUniverse()), expected));
    }
}

// A block run that outgrows its budget stops at the last generation within
// it; auto moves to HashLife instead.
TEST_F(EngineRun, ABlockRunKeepsItsMemoryBudget) {
    const TCellSet rPentomino = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}};
    constexpr int64_t Budget = 32 << 10;
    TEngineRun run(laBlock, 8);
    run.SetFieldBudget(Budget);
    FillField(run.Field(), rPentomino);
    int64_t lastDone = -1;
    try {
        run.Run(1200, [&](int64_t Done) { lastDone = Done; });
        ADD_FAILURE() << "the run kept to the budget";
    } catch (const TLimitError& error) {
        EXPECT_EQ(error.Kind(), lkMemory);
    }
    EXPECT_GT(lastDone, 0);
    EXPECT_LE(run.Field().MemoryBytes(), Budget);
    EXPECT_TRUE(SameCells(FieldCells(run.Field()), ReferenceSteps(rPentomino, lastDone)));

    TEngineRun automatic(laAuto, 8);
    automatic.SetFieldBudget(Budget);
    FillField(automatic.Field(), rPentomino);
    automatic.Run(1200);
    EXPECT_TRUE(
        SameCells(FieldCells(automatic.ResultField()), RunWith(laBlock, rPentomino, 1200, 8)));
}

// A cancelled run stops with the pattern whole at the generation last
// reported, whichever engine holds it then.
TEST_F(EngineRun, ACancelledRunHoldsTheGenerationLastReported) {
    const TCellSet cells = RandomSoup(25, -30, -30, 60, 60, 0.4);
    for (TLifeAlgorithm algorithm : {laBlock, laHash, laAuto}) {
        SCOPED_TRACE(algorithm);
        TEngineRun run(algorithm, 8);
        FillField(run.Field(), cells);
        int64_t reported = -1;
        int calls = 0;
        run.SetCancel([&] { return ++calls > 20; });
        EXPECT_THROW(run.Run(1000000, [&](int64_t Done) { reported = Done; }), TRunCancelled);
        ASSERT_GE(reported, 0);
        ASSERT_LT(reported, 1000000);
        EXPECT_TRUE(SameCells(FieldCells(run.ResultField()), RunWith(laBlock, cells, reported, 8)));
    }
}

// A run in parts ends where one run would, however its parts are cut: by
// a caller that pauses after every block pass and HashLife step, by fixed
// batches, and with HashLife's steps held so short that each is given up
// and taken again in halves down to single generations.
TEST_F(EngineRun, ARunInPartsEndsWhereOneRunWould) {
    struct TCase {
        const char* Name;
        TLifeAlgorithm Algorithm;
        TCellSet Cells;
        int64_t Generations;
        int64_t Batch; // 0: pause after every block pass and HashLife step
        double LongestStep;
    };
    const TCellSet soup = RandomSoup(31, -30, -30, 60, 60, 0.4);
    const TCellSet glider = {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    const TCase cases[] = {
        {"block, pausing", laBlock, soup, 500, 0, 0},
        {"block, batches of 7", laBlock, soup, 500, 7, 0},
        {"hash, pausing", laHash, soup, 700, 0, 0},
        {"hash, batches of 100", laHash, soup, 700, 100, 0},
        {"hash, steps given up", laHash, glider, 300, 0, 1e-9},
        {"auto, pausing", laAuto, soup, 1500, 0, 0},
        {"auto, batches of 333", laAuto, soup, 1500, 333, 0.2},
        {"auto, glider far on", laAuto, glider, 100003, 0, 0.2},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const TCellSet expected = test.Generations > 10000
                                      ? Shifted(ReferenceSteps(glider, 3), 25000, 25000)
                                      : RunWith(laBlock, test.Cells, test.Generations, 8);
        TEngineRun run(test.Algorithm, 8);
        run.SetLongestStep(test.LongestStep);
        FillField(run.Field(), test.Cells);
        run.Begin(test.Generations);
        int parts = 0;
        for (int64_t done = 0; done < test.Generations; ++parts) {
            const int64_t until =
                test.Batch > 0 ? std::min(done + test.Batch, test.Generations) : test.Generations;
            const int64_t reached =
                test.Batch > 0 ? run.RunTo(until) : run.RunTo(until, [] { return true; });
            // A step given up does no generation; the next, shorter, does.
            ASSERT_GE(reached, done);
            ASSERT_LE(reached, until);
            ASSERT_LT(parts, 100000);
            if (test.Batch > 0) {
                ASSERT_EQ(reached, until);
            }
            done = reached;
        }
        EXPECT_GT(parts, 1);
        EXPECT_EQ(run.Done(), test.Generations);
        EXPECT_TRUE(SameCells(CellsOf(run), expected));
    }
}

// A cell set between two parts is there from the generation it was set at,
// in whichever engine held the pattern, and the run goes on to its length.
TEST_F(EngineRun, ACellSetBetweenPartsGoesIntoTheRun) {
    const TCellSet glider = {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    const TCellSet blinker = {{-40, 0}, {-40, 1}, {-40, 2}};
    for (TLifeAlgorithm algorithm : {laBlock, laHash, laAuto}) {
        SCOPED_TRACE(algorithm);
        TEngineRun run(algorithm, 8);
        FillField(run.Field(), glider);
        run.Begin(600);
        ASSERT_EQ(run.RunTo(200), 200);
        for (const TCell& cell : blinker)
            run.SetCell(cell.X, cell.Y, true);
        EXPECT_EQ(run.RunTo(600), 600);
        TCellSet start = ReferenceSteps(glider, 200);
        start.insert(blinker.begin(), blinker.end());
        EXPECT_TRUE(SameCells(CellsOf(run), ReferenceSteps(start, 400)));
    }
}

} // namespace
