// The HashLife universe against the block field, the engine it must agree
// with cell for cell wherever a pattern stays on the field's board.
#include "FieldTestSupport.h"
#include "HashLifeBuilder.h"
#include "HashLifeConvert.h"
#include "HashLifeUniverse.h"
#include "LifeRuleTable.h"
#include "UniverseCells.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace {

class HashLife : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }

    // Field advanced Generations generations by the block engine.
    static TCellSet BlockRun(const TCellSet& Cells, int64_t Generations) {
        auto current = std::make_unique<TInfiniteLifeField>();
        auto next = std::make_unique<TInfiniteLifeField>();
        FillField(*current, Cells);
        for (int64_t done = 0; done < Generations;) {
            const auto count = static_cast<int16_t>(std::min<int64_t>(8, Generations - done));
            next->CalcGenerations(*current, count);
            std::swap(current, next);
            done += count;
        }
        return FieldCells(*current);
    }

    static void Load(const TCellSet& Cells, THashLifeUniverse& Universe) {
        TInfiniteLifeField field;
        FillField(field, Cells);
        FieldToUniverse(field, Universe);
    }

    static TCellSet HashRun(const TCellSet& Cells, int64_t Generations,
                            int64_t Budget = DefaultHashLifeBudget()) {
        THashLifeUniverse universe(Budget);
        Load(Cells, universe);
        universe.Advance(Generations);
        EXPECT_EQ(universe.Generation(), Generations);
        return UniverseCells(universe);
    }
};

TCellSet Glider(int64_t X, int64_t Y) {
    return {{X + 1, Y}, {X + 2, Y + 1}, {X, Y + 2}, {X + 1, Y + 2}, {X + 2, Y + 2}};
}

struct TSoupCase {
    int Side;
    double Density;
    int64_t Left;
    int64_t Top;
    int64_t Generations;
};

TEST_F(HashLife, SoupsMatchTheBlockEngine) {
    // Sizes and densities; corners on and across leaf, node and block
    // borders, on both sides of 0; counts that are and are not powers of two.
    const TSoupCase cases[] = {
        {16, 0.5, 0, 0, 1},           {16, 0.5, -8, -8, 2},
        {24, 0.35, -3, 5, 3},         {40, 0.4, -20, -20, 7},
        {32, 0.5, 120, -136, 16},     {64, 0.3, -64, 0, 100},
        {48, 0.45, -1000, 777, 1000}, {40, 0.5, 100, 100, 1023},
        {32, 0.37, -129, -129, 1025}, {100, 0.25, -50, -50, 300},
        {200, 0.5, -4000, 90000, 64}, {12, 0.6, 2147483630, -2147483640, 9},
    };
    uint32_t seed = 1;
    for (const TSoupCase& soup : cases) {
        SCOPED_TRACE(::testing::Message() << soup.Side << "^2 at (" << soup.Left << ", " << soup.Top
                                          << "), " << soup.Generations << " generations");
        const TCellSet cells =
            RandomSoup(seed++, soup.Left, soup.Top, soup.Side, soup.Side, soup.Density);
        EXPECT_TRUE(SameCells(HashRun(cells, soup.Generations), BlockRun(cells, soup.Generations)));
    }
}

TEST_F(HashLife, StepsOfEverySizeInTurnMatchOneRun) {
    // Results memoised for one step size must not be taken for another.
    const TCellSet cells = RandomSoup(77, -30, -30, 60, 60, 0.4);
    THashLifeUniverse universe;
    Load(cells, universe);
    const int64_t pieces[] = {7, 1, 64, 3, 1000, 2, 5, 1};
    int64_t total = 0;
    for (int64_t piece : pieces) {
        universe.Advance(piece);
        total += piece;
        SCOPED_TRACE(total);
        EXPECT_TRUE(SameCells(UniverseCells(universe), BlockRun(cells, total)));
    }
}

TEST_F(HashLife, KnownPatternsMatchTheBlockEngine) {
    const TCellSet gosperGun = {
        {24, 0}, {22, 1}, {24, 1}, {12, 2}, {13, 2}, {20, 2}, {21, 2}, {34, 2}, {35, 2},
        {11, 3}, {15, 3}, {20, 3}, {21, 3}, {34, 3}, {35, 3}, {0, 4},  {1, 4},  {10, 4},
        {16, 4}, {20, 4}, {21, 4}, {0, 5},  {1, 5},  {10, 5}, {14, 5}, {16, 5}, {17, 5},
        {22, 5}, {24, 5}, {10, 6}, {16, 6}, {24, 6}, {11, 7}, {15, 7}, {12, 8}, {13, 8}};
    const TCellSet rPentomino = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}};
    struct TCase {
        const char* Name;
        TCellSet Cells;
        int64_t Generations;
    };
    const TCase cases[] = {{"gun", Shifted(gosperGun, -18, -5), 1500},
                           {"r-pentomino", rPentomino, 1103},
                           {"glider", Glider(-1, -1), 1025}};
    for (const TCase& known : cases) {
        SCOPED_TRACE(known.Name);
        EXPECT_TRUE(SameCells(HashRun(known.Cells, known.Generations),
                              BlockRun(known.Cells, known.Generations)));
    }
}

TEST_F(HashLife, PatternsTravelBeyondTheBoardWithoutAnEdge) {
    // A glider moves one cell diagonally every 4 generations; a blinker
    // alternates. Neither the block field's board nor 2^32 limits them.
    struct TCase {
        int64_t Generations;
        int64_t Shift;
    };
    const TCase cases[] = {{4, 1},
                           {int64_t{1} << 36, int64_t{1} << 34},
                           {(int64_t{1} << 62) + 4 * 12345, (int64_t{1} << 60) + 12345}};
    for (const TCase& travel : cases) {
        SCOPED_TRACE(travel.Generations);
        THashLifeUniverse universe;
        for (const TCell& cell : Glider(-5, 3))
            universe.SetCell(cell.X, cell.Y, true);
        universe.SetCell(-100, -100, true);
        universe.SetCell(-99, -100, true);
        universe.SetCell(-98, -100, true);
        universe.Advance(travel.Generations);
        TCellSet expected = Glider(-5 + travel.Shift, 3 + travel.Shift);
        expected.insert({-100, -100});
        expected.insert({-99, -100});
        expected.insert({-98, -100});
        EXPECT_TRUE(SameCells(UniverseCells(universe), expected));
        EXPECT_EQ(universe.Population(), 8u);
        TCellArea box{};
        ASSERT_TRUE(universe.BoundingBox(box));
        EXPECT_EQ(box.Left, -100);
        EXPECT_EQ(box.Top, -100);
        EXPECT_EQ(box.Right, -5 + travel.Shift + 2);
        EXPECT_EQ(box.Bottom, 3 + travel.Shift + 2);
        EXPECT_EQ(UniverseFitsBoard(universe), travel.Shift < 2147483640);
    }
}

TEST_F(HashLife, CellsAtTheEndsOfTheCoordinates) {
    THashLifeUniverse universe;
    const TCell cells[] = {
        {INT64_MIN, INT64_MIN}, {INT64_MAX, 0}, {0, INT64_MAX}, {-1, -1}, {7, 8}};
    for (const TCell& cell : cells)
        universe.SetCell(cell.X, cell.Y, true);
    for (const TCell& cell : cells)
        EXPECT_TRUE(universe.Cell(cell.X, cell.Y));
    EXPECT_FALSE(universe.Cell(8, 7));
    EXPECT_EQ(universe.Population(), 5u);
    TCellArea box{};
    ASSERT_TRUE(universe.BoundingBox(box));
    EXPECT_EQ(box.Left, INT64_MIN);
    EXPECT_EQ(box.Top, INT64_MIN);
    EXPECT_EQ(box.Right, INT64_MAX);
    EXPECT_EQ(box.Bottom, INT64_MAX);
    universe.SetCell(INT64_MIN, INT64_MIN, false);
    EXPECT_FALSE(universe.Cell(INT64_MIN, INT64_MIN));
    EXPECT_EQ(universe.Population(), 4u);
}

// The universe grows by empty squares no caller asked for by level; the
// box's walk must know them as empty.
TEST_F(HashLife, TheBoxOfOneCellIsThatCellWhereverItLies) {
    const TCell cells[] = {{128, 7}, {-1000, 5000}, {int64_t{1} << 40, -3}, {7, INT64_MIN}};
    for (const TCell& cell : cells) {
        THashLifeUniverse universe;
        universe.SetCell(cell.X, cell.Y, true);
        TCellArea box{};
        ASSERT_TRUE(universe.BoundingBox(box));
        EXPECT_EQ(std::tie(box.Left, box.Top, box.Right, box.Bottom),
                  std::tie(cell.X, cell.Y, cell.X, cell.Y));
    }
}

// Built from runs a leaf at a time, in any order, the same as cell by cell.
TEST_F(HashLife, ABuilderMakesTheCellsItsRunsName) {
    TCellSet cells = RandomSoup(9, -70, -40, 150, 90, 0.3);
    for (const TCell& far : {TCell{INT64_MIN, INT64_MAX}, TCell{INT64_MAX, -5}, TCell{1 << 20, 3}})
        cells.insert(far);
    THashLifeBuilder builder;
    THashLifeUniverse bySetCell;
    for (const TCell& cell : cells) {
        builder.AddRun(cell.X, cell.Y, 1);
        bySetCell.SetCell(cell.X, cell.Y, true);
    }
    builder.AddRun(-20, 500, 37);
    bySetCell.SetRun(-20, 500, 37, true);
    THashLifeUniverse built;
    built.SetGeneration(12);
    builder.BuildInto(built);
    EXPECT_EQ(built.Generation(), 12);
    EXPECT_EQ(built.Population(), bySetCell.Population());
    std::vector<std::tuple<int64_t, int64_t, int64_t>> builtRuns;
    std::vector<std::tuple<int64_t, int64_t, int64_t>> expectedRuns;
    built.VisitRuns(
        [&](int64_t X, int64_t Y, int64_t Length) { builtRuns.emplace_back(X, Y, Length); });
    bySetCell.VisitRuns(
        [&](int64_t X, int64_t Y, int64_t Length) { expectedRuns.emplace_back(X, Y, Length); });
    EXPECT_EQ(builtRuns, expectedRuns);
    THashLifeUniverse empty;
    THashLifeBuilder().BuildInto(empty);
    EXPECT_EQ(empty.Population(), 0u);
}

TEST_F(HashLife, ConversionsKeepEveryCellUpToTheBoardsEnds) {
    TCellSet cells = RandomSoup(5, -140, -130, 300, 260, 0.3);
    for (const TCell& corner : {TCell{BoardMin, BoardMin}, TCell{BoardMax, BoardMax},
                                TCell{BoardMin, BoardMax}, TCell{127, 128}, TCell{-128, -129}})
        cells.insert(corner);
    THashLifeUniverse universe;
    Load(cells, universe);
    EXPECT_TRUE(SameCells(UniverseCells(universe), cells));
    EXPECT_EQ(universe.Population(), cells.size());
    EXPECT_TRUE(UniverseFitsBoard(universe));
    TInfiniteLifeField field;
    field.SetCell(3, 3, 1);
    UniverseToField(universe, field);
    EXPECT_TRUE(SameCells(FieldCells(field), cells));
    ExpectSoundStorage(field, true);
}

TEST_F(HashLife, APatternOffTheBoardIsRefusedByTheField) {
    THashLifeUniverse universe;
    universe.SetCell(BoardMax + 1, 0, true);
    EXPECT_FALSE(UniverseFitsBoard(universe));
    TInfiniteLifeField field;
    EXPECT_THROW(UniverseToField(universe, field), TQuorvanError);
}

TEST_F(HashLife, ASmallBudgetCollectsMidRunWithTheSameResult) {
    const TCellSet cells = RandomSoup(9, -64, -64, 128, 128, 0.4);
    THashLifeUniverse universe(1 << 20);
    Load(cells, universe);
    universe.Advance(1025);
    EXPECT_GT(universe.Store().Collections(), 0);
    EXPECT_LE(universe.Store().NodeCount(), universe.Store().NodeCapacity());
    EXPECT_TRUE(SameCells(UniverseCells(universe), BlockRun(cells, 1025)));
}

TEST_F(HashLife, ABudgetTooSmallFailsClearlyAndKeepsThePattern) {
    const TCellSet cells = RandomSoup(11, 0, 0, 400, 400, 0.5);
    THashLifeUniverse universe(64 << 10);
    try {
        Load(cells, universe);
        universe.Advance(100);
        FAIL() << "no error";
    } catch (const TQuorvanError& error) {
        EXPECT_NE(std::string(error.what()).find("budget"), std::string::npos) << error.what();
    }
    // A smaller pattern fits the same budget afterwards.
    universe.Clear();
    for (const TCell& cell : Glider(0, 0))
        universe.SetCell(cell.X, cell.Y, true);
    universe.Advance(400);
    EXPECT_TRUE(SameCells(UniverseCells(universe), Glider(100, 100)));
}

// Seeds (B2/S) makes a soup explode: under a small budget the run goes on
// in smaller steps than the one refused, to the last generation that fits.
TEST_F(HashLife, ARunTooLargeForItsBudgetGoesOnInSmallerSteps) {
    const TCellSet cells = RandomSoup(9, 0, 0, 32, 32, 0.4);
    const auto seeds = [&](int64_t Budget) {
        auto universe = std::make_unique<THashLifeUniverse>(Budget);
        Load(cells, *universe);
        universe->SetRule(TLifeRule::Parse("B2/S"));
        return universe;
    };
    auto small = seeds(384 << 10);
    int64_t told = 0;
    try {
        small->Advance(1024, [&](int64_t Done) { told = Done; });
        FAIL() << "the run kept to the budget";
    } catch (const TLimitError& error) {
        EXPECT_EQ(error.Kind(), lkMemory);
    }
    EXPECT_GT(small->StepsHalved(), 0);
    // The largest step that fits is 256 generations: the run went on past it.
    EXPECT_GT(told, 256);
    EXPECT_EQ(small->Generation(), told);
    // It gave up where a single generation does not fit.
    const TCellSet reached = UniverseCells(*small);
    EXPECT_THROW(small->AdvancePower(0), TLimitError);
    EXPECT_EQ(small->Generation(), told);
    EXPECT_TRUE(SameCells(UniverseCells(*small), reached));
    auto large = seeds(DefaultHashLifeBudget());
    large->Advance(told);
    EXPECT_TRUE(SameCells(reached, UniverseCells(*large)));
}

TEST_F(HashLife, AnInterruptedStepLeavesThePatternAsItWas) {
    const TCellSet cells = RandomSoup(3, -50, -50, 100, 100, 0.5);
    THashLifeUniverse universe;
    Load(cells, universe);
    universe.Advance(10);
    const TCellSet before = UniverseCells(universe);
    universe.SetInterrupt([] { return true; });
    EXPECT_THROW(universe.Advance(4096), THashLifeInterrupted);
    EXPECT_EQ(universe.Generation(), 10);
    EXPECT_TRUE(SameCells(UniverseCells(universe), before));
    universe.SetInterrupt(nullptr);
    universe.Advance(3);
    EXPECT_TRUE(SameCells(UniverseCells(universe), BlockRun(cells, 13)));
}

} // namespace
