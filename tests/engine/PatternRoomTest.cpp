// How each engine answers for a read pattern through the universe
// interface: the block field's room (its lines, the blocks of one, its
// 32-bit board, the memory budget) and how it places the rows; the engine
// run handing what the field's shape cannot hold to HashLife.
#include "BlockUniverse.h"
#include "EngineRun.h"
#include "FieldTestSupport.h"
#include "HashLifeUniverse.h"
#include "UniverseCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Rows of live runs (x, y, length), sorted by y, with their box and count,
// as a reader hands them over.
class TRows {
public:
    explicit TRows(std::vector<std::tuple<int64_t, int64_t, int64_t>> Runs) {
        std::stable_sort(Runs.begin(), Runs.end(), [](const auto& A, const auto& B) {
            return std::get<1>(A) < std::get<1>(B);
        });
        for (const auto& [x, y, length] : Runs) {
            if (FRows.empty() || FRows.back().Y != y)
                FRows.push_back({static_cast<int32_t>(y), FRuns.size()});
            FRuns.push_back(
                TRowRun::Make(static_cast<int32_t>(x), static_cast<int32_t>(length), 1));
            FLeft = std::min(FLeft, x);
            FRight = std::max(FRight, x + length - 1);
            FTop = std::min(FTop, y);
            FBottom = std::max(FBottom, y);
            FLive += length;
        }
    }
    TPlacedRows At(int64_t X, int64_t Y) const {
        return {FRows, FRuns, X, Y, FLeft, FTop, FRight, FBottom, FLive};
    }

private:
    std::vector<TRunRow> FRows;
    std::vector<TRowRun> FRuns;
    int64_t FLeft = INT64_MAX;
    int64_t FTop = INT64_MAX;
    int64_t FRight = INT64_MIN;
    int64_t FBottom = INT64_MIN;
    int64_t FLive = 0;
};

std::string RoomRefusal(const TLifeCells& Cells, const TRows& Rows, int64_t MemoryBudget) {
    try {
        Cells.RequireRoom(Rows.At(0, 0), MemoryBudget);
    } catch (const TRoomLimitError& error) {
        return std::string("shape: ") + error.what();
    } catch (const TQuorvanError& error) {
        return error.what();
    }
    return "";
}

constexpr int64_t LineCells = int64_t{MassLimit} * BlockSize;
constexpr int64_t Megabyte = int64_t{1} << 20;

// One block row of runs past a line's blocks, one block row too many, more
// cells than the field counts, more blocks than the budget: refused with
// the totals; the same spread thin over far fewer blocks is let in.
TEST(BlockRoom, RefusesByTheBlocksTheLiveRunsNeed) {
    std::vector<std::tuple<int64_t, int64_t, int64_t>> wide;
    std::vector<std::tuple<int64_t, int64_t, int64_t>> tall;
    for (int64_t block = 0; block <= MassLimit; ++block) {
        wide.emplace_back(block * BlockSize, block % BlockSize, 1);
        tall.emplace_back(0, block * BlockSize, 1);
    }
    std::vector<std::tuple<int64_t, int64_t, int64_t>> many;
    for (int64_t row = 0; row < 2100; ++row)
        many.emplace_back(0, row, LineCells);
    const struct {
        const char* Name;
        TRows Rows;
        int64_t Budget;
        std::string Refusal;
    } cases[] = {
        {"wide", TRows(wide), 1 << 30,
         "shape: the pattern is too wide for the field: its rows from y = 0 need 8091 blocks of "
         "128 cells, at most 8090 fit side by side"},
        {"tall", TRows(tall), 1 << 30,
         "shape: the pattern is too tall for the field: it needs 8091 block rows of 128 cells, "
         "at most 8090 fit"},
        {"many", TRows(many), int64_t{1} << 40,
         "shape: the pattern has 2174592000 live cells, more than the field can count "
         "(2147483647)"},
        {"over budget", TRows({{0, 0, 512 * BlockSize}}), Megabyte,
         "the pattern needs 512 blocks of 128 x 128 cells, about 2 MB, more than the memory "
         "budget of 1 MB"},
        {"beyond the board", TRows({{2147483647, 0, 2}}), 1 << 30,
         "shape: the pattern reaches beyond the board's 32-bit coordinates"},
        {"far apart over twice a line and the lines",
         TRows({{0, 0, 1}, {2 * LineCells, 3 * LineCells, 1}}), 1 << 30, ""},
    };
    const TBlockUniverse field;
    for (const auto& test : cases)
        EXPECT_EQ(RoomRefusal(field, test.Rows, test.Budget), test.Refusal) << test.Name;
    // HashLife has no lines nor a 32-bit count.
    const THashLifeUniverse hash;
    for (const auto& test : cases) {
        if (std::string(test.Name) != "over budget") {
            EXPECT_EQ(RoomRefusal(hash, test.Rows, test.Budget), "") << test.Name;
        }
    }
}

// Placed a block row at a time: the cells where the runs say, no block for
// a run that is not there, the lines in order whatever the rows' order was.
TEST(BlockRoom, PlacesTheRowsIntoSoundStorage) {
    const TRows rows({{500, 500, 1}, {-500, 3, 2}, {0, -700, 2}, {130, 3, 1}, {-129, 500, 300}});
    TBlockUniverse block;
    block.PlaceRows(rows.At(126, -1));
    THashLifeUniverse hash;
    hash.PlaceRows(rows.At(126, -1));
    TCellSet expected;
    for (const auto& cell : CellsOf(hash))
        expected.insert(cell);
    EXPECT_EQ(expected.size(), 306u);
    EXPECT_TRUE(SameCells(CellsOf(block), expected));
    ExpectSoundStorage(block.Field(), false);
    EXPECT_EQ(block.Field().LineCount(), 3);

    const TRows line({{0, 0, LineCells}});
    TBlockUniverse full;
    full.RequireRoom(line.At(0, 0), 1 << 30);
    full.PlaceRows(line.At(0, 0));
    EXPECT_EQ(full.Field().Line(0).BlockCount, MassLimit);
    EXPECT_EQ(full.Population(), static_cast<uint64_t>(LineCells));
    EXPECT_THROW(full.PlaceRows(TRows({{2147483647, 0, 2}}).At(0, 0)), TQuorvanError);
}

// A picture is checked row by row as it is decoded: the first block row too
// many and the memory as the blocks pass it ("at least" until the last).
TEST(BlockRoom, APlacedCheckRefusesAsTheRowsArrive) {
    const TBlockUniverse field;
    const TRowRun run = TRowRun::Make(0, 1, 1);
    const auto check = field.RoomCheck(rkPlaced, 1 << 30);
    ASSERT_TRUE(check);
    for (int64_t band = 0; band < MassLimit; ++band)
        check->AddRow(band * BlockSize, &run, 1);
    EXPECT_THROW(check->AddRow(MassLimit * BlockSize, &run, 1), TRoomLimitError);

    const auto small = field.RoomCheck(rkPlaced, Megabyte);
    const TRowRun wide = TRowRun::Make(0, 300 * BlockSize, 1);
    small->AddRow(0, &wide, 1);
    try {
        small->AddRow(BlockSize, &wide, 1);
        small->AddRow(2 * BlockSize, &wide, 1);
        FAIL() << "no error";
    } catch (const TQuorvanError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "the pattern needs at least 600 blocks of 128 x 128 cells, about 2 MB, more "
                  "than the memory budget of 1 MB");
    }
}

// The reading check counts a file's own squares, before the place is known,
// and refuses only what fits nowhere; it says which runs it need not see.
TEST(BlockRoom, AReadingCheckKeepsAFloor) {
    const TBlockUniverse field;
    const auto check = field.RoomCheck(rkReading, 1 << 30);
    ASSERT_TRUE(check);
    const TRowRun first = TRowRun::Make(0, 200, 1);
    EXPECT_EQ(check->AddRow(0, &first, 1), 255);
    // Twice a line's blocks of the file's squares in one row fit nowhere.
    const TRowRun twice = TRowRun::Make(0, int32_t{2} * MassLimit * BlockSize + 1, 1);
    try {
        check->AddRow(1, &twice, 1);
        FAIL() << "no error";
    } catch (const TRoomLimitError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "the pattern is too wide for the field: its row at y = 1 of the file alone "
                  "needs more than 8090 blocks of 128 cells side by side");
    }
    EXPECT_FALSE(THashLifeUniverse().RoomCheck(rkReading, 1 << 30));
}

// What the field's shape cannot hold the run gives HashLife, unless the
// rule bounds the grid; the memory budget is the field's either way.
TEST(EngineRunRoom, HashLifeTakesWhatTheFieldsShapeCannotHold) {
    std::vector<std::tuple<int64_t, int64_t, int64_t>> tall;
    for (int64_t band = 0; band <= MassLimit; ++band)
        tall.emplace_back(band % 3, band * BlockSize, 1);
    const TRows rows(tall);
    TEngineRun run(laAuto, 8);
    run.SetCell(1, 1, true);
    EXPECT_FALSE(run.RoomCheck(rkReading, 1 << 30)) << "no lines to run out of while reading";
    run.RequireRoom(rows.At(0, 0), 1 << 30);
    run.Clear();
    run.PlaceRows(rows.At(0, 0));
    EXPECT_TRUE(run.InUniverse());
    EXPECT_EQ(run.Population(), static_cast<uint64_t>(MassLimit + 1));
    EXPECT_TRUE(run.Cell(MassLimit % 3, int64_t{MassLimit} * BlockSize));

    const TRows small({{0, 0, 3}});
    TEngineRun field(laAuto, 8);
    field.PlaceRows(small.At(0, 0));
    EXPECT_FALSE(field.InUniverse());
    EXPECT_EQ(field.Population(), 3u);

    TEngineRun bounded(laAuto, 8);
    bounded.SetRule(TLifeRule::Parse("B3/S23:T100,100"));
    EXPECT_TRUE(bounded.RoomCheck(rkReading, 1 << 30));
    EXPECT_THROW(bounded.RequireRoom(rows.At(0, 0), 1 << 30), TRoomLimitError);
    EXPECT_THROW(bounded.PlaceRows(rows.At(0, 0)), TRoomLimitError);
    EXPECT_EQ(bounded.Population(), 0u);
}

} // namespace
