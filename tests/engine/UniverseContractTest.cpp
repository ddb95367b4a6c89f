// The universe interface's contract, held against both engines alike: the
// same script of edits and steps through the interface, compared with a
// cell-by-cell model after every step of it.
#include "BlockUniverse.h"
#include "Common.h"
#include "FieldTestSupport.h"
#include "HashLifeUniverse.h"
#include "LifeUniverse.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

struct TEngineCase {
    const char* Name;
    std::function<std::unique_ptr<TLifeUniverse>()> Make;
    TCellArea Board;
};

const TCellArea BlockBoard{BoardMin, BoardMin, BoardMax, BoardMax};
const TCellArea HashBoard{INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX};

const TEngineCase Engines[] = {
    {"Block", [] { return std::make_unique<TBlockUniverse>(); }, BlockBoard},
    {"BlockOnePerPass", [] { return std::make_unique<TBlockUniverse>(1); }, BlockBoard},
    {"Hash", [] { return std::make_unique<THashLifeUniverse>(); }, HashBoard},
};

using TRun = std::tuple<int64_t, int64_t, int64_t>; // Y, X, Length

std::vector<TRun> RunsOf(const TLifeUniverse& Universe, const TCellArea* Area = nullptr) {
    std::vector<TRun> runs;
    const TRunVisitor visit = [&](int64_t X, int64_t Y, int64_t Length) {
        runs.emplace_back(Y, X, Length);
    };
    if (Area != nullptr)
        Universe.VisitRunsWithin(*Area, visit);
    else
        Universe.VisitRuns(visit);
    return runs;
}

// The maximal runs of Cells within Area, rows from the top.
std::vector<TRun> ReferenceRuns(const TCellSet& Cells, const TCellArea& Area) {
    std::set<std::pair<int64_t, int64_t>> sorted;
    for (const TCell& cell : Cells)
        if (cell.X >= Area.Left && cell.X <= Area.Right && cell.Y >= Area.Top &&
            cell.Y <= Area.Bottom)
            sorted.emplace(cell.Y, cell.X);
    std::vector<TRun> runs;
    for (const auto& [y, x] : sorted) {
        if (!runs.empty() && std::get<0>(runs.back()) == y &&
            std::get<1>(runs.back()) + std::get<2>(runs.back()) == x)
            ++std::get<2>(runs.back());
        else
            runs.emplace_back(y, x, 1);
    }
    return runs;
}

// The model the engines are held against: cells and a generation.
struct TModel {
    TCellSet Cells;
    int64_t Generation = 0;

    void SetRun(int64_t X, int64_t Y, int64_t Length, bool Live) {
        for (int64_t offset = 0; offset < Length; ++offset)
            if (Live)
                Cells.insert({X + offset, Y});
            else
                Cells.erase({X + offset, Y});
    }
    void Step(int64_t Generations) {
        Cells = ReferenceSteps(std::move(Cells), static_cast<int>(Generations));
        Generation += Generations;
    }
};

class UniverseContract : public ::testing::TestWithParam<TEngineCase> {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }

    void SetUp() override { FUniverse = GetParam().Make(); }

    void SetRun(int64_t X, int64_t Y, int64_t Length, bool Live) {
        FUniverse->SetRun(X, Y, Length, Live);
        FModel.SetRun(X, Y, Length, Live);
    }
    void SetCells(const TCellSet& Cells, bool Live) {
        for (const TCell& cell : Cells) {
            FUniverse->SetCell(cell.X, cell.Y, Live);
            FModel.SetRun(cell.X, cell.Y, 1, Live);
        }
    }
    void Step(int64_t Generations) {
        EXPECT_EQ(FUniverse->Step(Generations), Generations);
        FModel.Step(Generations);
    }

    // Everything the interface tells of the cells, against the model.
    void ExpectAsModel(const char* Where) {
        SCOPED_TRACE(Where);
        const TLifeUniverse& universe = *FUniverse;
        EXPECT_EQ(RunsOf(universe), ReferenceRuns(FModel.Cells, HashBoard));
        EXPECT_EQ(universe.Population(), FModel.Cells.size());
        EXPECT_EQ(universe.Generation(), FModel.Generation);
        TCellArea box{1, 2, 3, 4};
        const bool any = universe.BoundingBox(box);
        ASSERT_EQ(any, !FModel.Cells.empty());
        if (any) {
            TCellArea expected{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
            for (const TCell& cell : FModel.Cells)
                expected = {std::min(expected.Left, cell.X), std::min(expected.Top, cell.Y),
                            std::max(expected.Right, cell.X), std::max(expected.Bottom, cell.Y)};
            EXPECT_EQ(std::tie(box.Left, box.Top, box.Right, box.Bottom),
                      std::tie(expected.Left, expected.Top, expected.Right, expected.Bottom));
        }
        for (const TCell& cell : FModel.Cells)
            if (!universe.Cell(cell.X, cell.Y)) {
                ADD_FAILURE() << "(" << cell.X << ", " << cell.Y << ") is not live";
                break;
            }
    }

    std::unique_ptr<TLifeUniverse> FUniverse;
    TModel FModel;
};

const TCellSet Glider{{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
const TCellSet RPentomino{{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}};

TEST_P(UniverseContract, AScriptOfEditsAndStepsEndsAsTheRule) {
    ExpectAsModel("empty");
    SetCells(Shifted(Glider, -3, -3), true);
    // Runs across block and leaf edges, then holes cut into them.
    SetRun(-500, 300, 700, true);
    SetRun(-100, 300, 50, false);
    SetRun(126, 301, 3, true);
    SetCells({{0, 300}}, false);
    SetCells(Shifted(RPentomino, 1000, -1000), true);
    SetCells(RandomSoup(7, -300, 200, 40, 40, 0.4), true);
    ExpectAsModel("after the edits");
    Step(37);
    ExpectAsModel("after 37 generations");
    SetRun(-20, -20, 45, true);
    SetRun(-200, 230, 400, false);
    SetCells(Shifted(Glider, 127, 127), true);
    ExpectAsModel("after the second edits");
    Step(64);
    ExpectAsModel("after 64 more");
    Step(0);
    ExpectAsModel("after none");
    FUniverse->Clear();
    FModel.Cells.clear();
    ExpectAsModel("cleared: the generation stays");
    SetCells(RPentomino, true);
    Step(5);
    ExpectAsModel("a new pattern after the clear");
}

TEST_P(UniverseContract, RunsWithinAnAreaAreCutAtItsEdges) {
    SetCells(RandomSoup(11, -150, -140, 300, 280, 0.35), true);
    SetRun(-1000, 5, 2000, true);
    const TCellArea areas[] = {
        {-150, -140, 149, 139}, {-7, -9, 8, 10},    {0, 5, 0, 5},    {-129, 3, 129, 7},
        {500, 500, 600, 600},   {-1000, 5, 999, 5}, {10, 20, 9, 30}, {INT64_MIN, 0, INT64_MAX, 0},
    };
    for (const TCellArea& area : areas) {
        SCOPED_TRACE(::testing::Message()
                     << area.Left << " " << area.Top << " " << area.Right << " " << area.Bottom);
        EXPECT_EQ(RunsOf(*FUniverse, &area), ReferenceRuns(FModel.Cells, area));
    }
}

// The squares of Level that meet Area and hold a cell, by row, then column.
std::vector<std::pair<int64_t, int64_t>> ReferenceSquares(const TCellSet& Cells, int Level,
                                                          const TCellArea& Area) {
    const auto floorTo = [Level](int64_t Value) {
        return static_cast<int64_t>(static_cast<uint64_t>(Value >> Level) << Level);
    };
    const int64_t last = static_cast<int64_t>((uint64_t{1} << Level) - 1);
    std::set<std::pair<int64_t, int64_t>> squares;
    for (const TCell& cell : Cells) {
        const int64_t x = floorTo(cell.X);
        const int64_t y = floorTo(cell.Y);
        if (x <= Area.Right && x + last >= Area.Left && y <= Area.Bottom && y + last >= Area.Top)
            squares.emplace(y, x);
    }
    std::vector<std::pair<int64_t, int64_t>> ordered;
    for (const auto& [y, x] : squares)
        ordered.emplace_back(x, y);
    return ordered;
}

TEST_P(UniverseContract, SquaresNameEveryOccupiedSquareOnceInRowOrder) {
    SetCells(RandomSoup(3, -300, -200, 500, 300, 0.02), true);
    SetCells({{-1, -1}, {0, 0}, {127, 127}, {128, 128}, {BoardMax, BoardMin}}, true);
    const TCellArea areas[] = {{-300, -200, 199, 99},
                               {-5, -5, 4, 4},
                               {100, -50, 140, 20},
                               {BoardMax, BoardMin, BoardMax, BoardMin},
                               {int64_t{1} << 40, 0, int64_t{1} << 41, 10}};
    for (const int level : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 20, 31, 32, 40, 62})
        for (const TCellArea& area : areas) {
            SCOPED_TRACE(::testing::Message()
                         << "level " << level << " area " << area.Left << " " << area.Top);
            std::vector<std::pair<int64_t, int64_t>> squares;
            FUniverse->VisitSquaresWithin(
                level, area, [&](int64_t X, int64_t Y) { squares.emplace_back(X, Y); });
            EXPECT_EQ(squares, ReferenceSquares(FModel.Cells, level, area));
        }
}

TEST_P(UniverseContract, AStepTellsItsProgressAndStopsWhereCancelled) {
    SetCells(RandomSoup(5, 0, 0, 64, 64, 0.4), true);
    std::vector<int64_t> told;
    const int64_t done = FUniverse->Step(40, {[&](int64_t Done) { told.push_back(Done); }, {}});
    EXPECT_EQ(done, 40);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), 40);
    FModel.Step(40);
    // Cancelled once 10 generations are told: the universe stays at a
    // generation it reached, and says which.
    int64_t reached = 0;
    const int64_t stopped = FUniverse->Step(
        1000, {[&](int64_t Done) { reached = Done; }, [&] { return reached >= 10; }});
    EXPECT_LE(stopped, 1000);
    EXPECT_EQ(FUniverse->Generation(), 40 + stopped);
    FModel.Step(stopped);
    ExpectAsModel("after the cancelled step");
}

TEST_P(UniverseContract, WritesBeyondTheBoardAndBadStepsAreRefusedAndChangeNothing) {
    const TCellArea board = FUniverse->Board();
    const TCellArea expected = GetParam().Board;
    EXPECT_EQ(std::tie(board.Left, board.Top, board.Right, board.Bottom),
              std::tie(expected.Left, expected.Top, expected.Right, expected.Bottom));
    SetCells(Glider, true);
    if (board.Right < INT64_MAX) {
        EXPECT_THROW(FUniverse->SetCell(board.Right + 1, 0, true), TQuorvanError);
        EXPECT_THROW(FUniverse->SetCell(0, board.Top - 1, true), TQuorvanError);
        EXPECT_THROW(FUniverse->SetRun(board.Right - 2, 7, 4, true), TQuorvanError);
        EXPECT_FALSE(FUniverse->Cell(board.Right + 1, 0));
    }
    SetRun(board.Right - 2, 7, 3, true);
    SetCells({{board.Left, board.Bottom}}, true);
    ExpectAsModel("with cells at the board's edges");
    EXPECT_THROW(FUniverse->Step(-1), TQuorvanError);
    FUniverse->SetGeneration(INT64_MAX - 1);
    EXPECT_THROW(FUniverse->Step(2), TQuorvanError);
    EXPECT_EQ(FUniverse->Generation(), INT64_MAX - 1);
    FModel.Generation = INT64_MAX - 1;
    ExpectAsModel("after the refused steps");
}

// Areas across leaf, byte and block edges, a single cell, an empty one, and
// one past the 32-bit board.
const TCellArea EditAreas[] = {
    {-37, -20, 60, 45},    {-128, 0, 127, 127}, {5, 5, 5, 5},
    {-200, 300, 200, 300}, {10, 20, 9, 30},     {int64_t{1} << 40, 0, (int64_t{1} << 40) + 9, 3},
};

bool InArea(const TCellArea& Area, const TCell& Cell) {
    return Cell.X >= Area.Left && Cell.X <= Area.Right && Cell.Y >= Area.Top &&
           Cell.Y <= Area.Bottom;
}

TEST_P(UniverseContract, ClearingWithinAnAreaKillsItsCellsAndNoOthers) {
    SetCells(RandomSoup(21, -250, -100, 400, 300, 0.3), true);
    SetRun(-1000, 300, 2000, true);
    SetCells({{BoardMin, BoardMin}, {BoardMax, BoardMax}}, true);
    for (const TCellArea& area : EditAreas) {
        FUniverse->ClearWithin(area);
        std::erase_if(FModel.Cells, [&](const TCell& Cell) { return InArea(area, Cell); });
        ExpectAsModel(
            ("cleared from " + std::to_string(area.Left) + ", " + std::to_string(area.Top))
                .c_str());
    }
    // The whole board at once, past its edges too, costs no more than its cells.
    FUniverse->ClearWithin({INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX});
    FModel.Cells.clear();
    ExpectAsModel("cleared everywhere");
}

// Row Y's bits as a hash of the row and the byte; the bits past Width set,
// as a writer must not read them.
void FillRow(int64_t Y, uint64_t Width, uint8_t* Bits) {
    const auto bytes = static_cast<size_t>((Width + 7) / 8);
    for (size_t index = 0; index < bytes; ++index) {
        auto value = static_cast<uint8_t>(
            (static_cast<uint64_t>(Y) * 0x9E3779B97F4A7C15ull + index * 0xBF58476D1CE4E5B9ull) >>
            56);
        // Only a last byte that is partly past Width has this index.
        if (index == Width / 8)
            value |= static_cast<uint8_t>(0xFFu >> (Width % 8));
        Bits[index] = value;
    }
}

TEST_P(UniverseContract, RowsOfBitsSetEveryCellOfTheirAreaDeadOrLive) {
    SetCells(RandomSoup(22, -250, -100, 400, 300, 0.3), true);
    const TCellArea board = FUniverse->Board();
    for (const TCellArea& area : EditAreas) {
        // Empty areas, and those past the board, which the next test refuses.
        if (area.Left > area.Right || !InArea(board, {area.Right, area.Bottom}))
            continue;
        const uint64_t width = RowBitsWidth(area.Left, area.Right);
        std::vector<int64_t> rows;
        FUniverse->SetRowBitsWithin(area, [&](int64_t Y, uint8_t* Bits) {
            rows.push_back(Y);
            FillRow(Y, width, Bits);
        });
        std::vector<uint8_t> bits(static_cast<size_t>((width + 7) / 8));
        for (int64_t y = area.Top; y <= area.Bottom; ++y) {
            FillRow(y, width, bits.data());
            for (uint64_t column = 0; column < width; ++column)
                FModel.SetRun(area.Left + static_cast<int64_t>(column), y, 1,
                              (bits[column / 8] >> (7 - column % 8) & 1) != 0);
        }
        EXPECT_EQ(rows.size(), static_cast<size_t>(area.Bottom - area.Top + 1));
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        ExpectAsModel(
            ("written from " + std::to_string(area.Left) + ", " + std::to_string(area.Top))
                .c_str());
    }
}

TEST_P(UniverseContract, RowsOfBitsPastTheBoardOrTooWideAreRefusedAndChangeNothing) {
    SetCells(Glider, true);
    const TCellArea board = FUniverse->Board();
    const auto fill = [](int64_t, uint8_t* Bits) { Bits[0] = 0xFF; };
    EXPECT_THROW(FUniverse->SetRowBitsWithin({0, 0, MaxRowBitsWidth, 0}, fill), TQuorvanError);
    if (board.Right < INT64_MAX) {
        EXPECT_THROW(FUniverse->SetRowBitsWithin({board.Right - 3, 0, board.Right + 4, 1}, fill),
                     TQuorvanError);
        EXPECT_THROW(FUniverse->SetRowBitsWithin({0, board.Top - 1, 7, 1}, fill), TQuorvanError);
    }
    ExpectAsModel("after the refused writes");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, UniverseContract, ::testing::ValuesIn(Engines),
                         [](const ::testing::TestParamInfo<TEngineCase>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
