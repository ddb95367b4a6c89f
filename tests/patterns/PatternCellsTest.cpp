/*
 * Checks the list of cell runs that stands between pattern files and the engines. Runs are added
 * with AddRun, moved by an offset and written by PlaceCells; LiveCellsOf goes the other way and
 * CentreOffset finds the offset that centres a pattern. The placing tests compare the result with
 * cells set one by one, or expect an exact refusal and a field still empty. The limits behind
 * those refusals are 8090 blocks side by side, 8090 block rows, 2147483647 live cells and 32-bit
 * coordinates.
 */
#include "PatternCells.h"

#include "BlockUniverse.h"
#include "HashLifeUniverse.h"
#include "PatternTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace {

// The one path from read runs into an engine, on both engines: the cells
// land where the runs and the offset say, whatever the order of the rows.
TEST(PlaceCells, LandAtTheOffsetInEitherEngineWhateverTheOrderOfRows) {
    TPatternCells cells;
    // Moved by (126, -1), these three cells become x = 126 to 128, which crosses the block border
    // between 127 and 128.
    cells.AddRun(0, 0, 3, 1);
    cells.AddRun(3, 0, 300, 0);
    cells.AddRun(-2, 200, 1, 1);
    // Rows out of order, as a Life file's blocks come.
    cells.AddRun(500, -700, 2, 1);
    cells.AddRun(-129, 3, 1, 1);
    const TCellSet expected{{126, -1},   {127, -1},   {128, -1}, {124, 199},
                            {626, -701}, {627, -701}, {-3, 2}};
    TBlockUniverse block;
    THashLifeUniverse hash;
    for (TLifeCells* engine : std::initializer_list<TLifeCells*>{&block, &hash}) {
        PlaceCells(*engine, cells, 126, -1);
        EXPECT_EQ(LiveCells(*engine), expected);
        EXPECT_EQ(engine->Population(), expected.size());
    }
}

TEST(PlaceCells, FillsAWholeBlockRowToTheLimit) {
    TPatternCells cells;
    // 8090 blocks of 128 cells make 1035520 cells, the widest full row that fits; its last cell is
    // x = 1035519, since Right is inclusive.
    cells.AddRun(0, 0, int64_t{MassLimit} * BlockSize, 1);
    TBlockUniverse field;
    PlaceCells(field, cells, 0, 0);
    EXPECT_EQ(field.Population(), uint64_t{MassLimit} * BlockSize);
    TCellArea box{};
    ASSERT_TRUE(field.BoundingBox(box));
    EXPECT_EQ(box.Right, int64_t{MassLimit} * BlockSize - 1);
}

// A pattern as readers make them - live and dead runs side by side, some live
// cells listed twice - placed over other cells gives what SetCell on each of
// its cells gives.
TEST(PlaceCells, WritesWhatSetCellWritesCellByCell) {
    std::mt19937 random(5);
    TPatternCells cells;
    for (int64_t row = -150; row < 150; ++row)
        for (int64_t column = -200; column < 300;) {
            const int64_t length = 1 + random() % 30;
            const uint8_t value = static_cast<uint8_t>(random() % 2);
            // About a third of the stretches get no run here. Cells already on the field must
            // survive there, whereas a dead run must clear them.
            if (random() % 3 != 0)
                cells.AddRun(column, row, length, value);
            // Lists the start of a live stretch again, so that a cell counted twice would show up.
            if (value != 0 && random() % 5 == 0)
                cells.AddRun(column, row, 1 + random() % length, 1);
            column += length;
        }
    // The last offset works close to the right edge of the board: the columns reach at most 299 +
    // 29 = 328, so the furthest cell is x = 2147483375, still inside.
    const std::pair<int32_t, int32_t> offsets[] = {{0, 0}, {-7, 300}, {2147483647 - 600, 64}};
    for (const auto& [x, y] : offsets) {
        TBlockUniverse placed;
        TBlockUniverse byCell;
        // Both fields start with the same scattered cells under the pattern, so that dead runs
        // have something to clear and gaps something to keep.
        for (TBlockUniverse* field : {&placed, &byCell})
            for (int32_t step = 0; step < 4000; step += 7)
                field->SetCell(int64_t{x} + step % 500 - 210, int64_t{y} + step % 310 - 155, true);
        PlaceCells(placed, cells, x, y);
        for (const TCellRun& run : cells.Runs())
            for (int32_t offset = 0; offset < run.Length; ++offset)
                byCell.SetCell(int64_t{x} + run.X + offset, int64_t{y} + run.Y, run.Value != 0);
        EXPECT_EQ(LiveCells(placed), LiveCells(byCell)) << x;
    }
}

struct TTooLarge {
    // Becomes part of the test's name, so it must be unique within the suite and made of
    // characters a test name allows.
    const char* Name;
    // A plain function pointer: the lambdas below capture nothing, so they convert to it, and the
    // large pattern is built only when its test runs.
    TPatternCells (*Make)();
    const char* Message;
};

class PlaceCellsRefuses : public testing::TestWithParam<TTooLarge> {};

TEST_P(PlaceCellsRefuses, BeforeTouchingTheField) {
    TBlockUniverse field;
    EXPECT_EQ(ErrorOf<TRoomLimitError>([&] { PlaceCells(field, GetParam().Make(), 0, 0); }),
              GetParam().Message);
    EXPECT_EQ(field.Population(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PlaceCellsRefuses,
    testing::Values(
        TTooLarge{"TooManyBlockRows",
                  [] {
                      TPatternCells cells;
                      // One cell in each of the bands 0 to 8090, so 8091 block rows, one too many.
                      for (int64_t band = 0; band <= MassLimit; ++band)
                          cells.AddRun(0, band * BlockSize, 1, 1);
                      return cells;
                  },
                  "the pattern is too tall for the field: it needs 8091 block rows of 128 "
                  "cells, at most 8090 fit"},
        TTooLarge{"TooManyBlocksInARow",
                  [] {
                      // Spread over the rows of one band, which shares one line.
                      TPatternCells cells;
                      // Cell number n goes to row n % 128, so no single row holds more than 64 of
                      // them, yet together they need 8091 blocks in band 0. The limit must
                      // therefore be counted per band, not per row.
                      for (int64_t block = 0; block <= MassLimit; ++block)
                          cells.AddRun(block * BlockSize, block % BlockSize, 1, 1);
                      return cells;
                  },
                  "the pattern is too wide for the field: its rows from y = 0 need 8091 "
                  "blocks of 128 cells, at most 8090 fit side by side"},
        TTooLarge{"MoreLiveCellsThanCanBeCounted",
                  [] {
                      TPatternCells cells;
                      // 2100 rows of 1035520 cells fit in width and fill only 17 bands, so the
                      // total of 2174592000 is the one limit they pass.
                      for (int64_t row = 0; row < 2100; ++row)
                          cells.AddRun(0, row, int64_t{MassLimit} * BlockSize, 1);
                      return cells;
                  },
                  "the pattern has 2174592000 live cells, more than the field can count "
                  "(2147483647)"}),
    [](const testing::TestParamInfo<TTooLarge>& Info) { return Info.param.Name; });

// Whether a pattern fits depends on where its live runs land (dead runs need
// no blocks), and on how many blocks they need rather than how far they spread.
struct TLanding {
    const char* Name;
    std::vector<std::tuple<int64_t, int64_t, int64_t, uint8_t>> Runs; // x, y, length, value
    int32_t X;
    int32_t Y;
    const char* Refusal; // empty when the pattern fits
};

class PlaceCellsWhereTheyLand : public testing::TestWithParam<TLanding> {};

TEST_P(PlaceCellsWhereTheyLand, FitOrAreRefused) {
    const TLanding& landing = GetParam();
    TPatternCells cells;
    for (const auto& [x, y, length, value] : landing.Runs)
        cells.AddRun(x, y, length, value);
    TBlockUniverse placed;
    try {
        PlaceCells(placed, cells, landing.X, landing.Y);
        // Reached only when nothing was thrown, so a landing that should have been refused fails
        // here and shows the message it lacked.
        EXPECT_STREQ("", landing.Refusal);
    } catch (const TQuorvanError& error) {
        EXPECT_STREQ(error.what(), landing.Refusal);
        EXPECT_EQ(placed.Population(), 0u);
        return;
    }
    TBlockUniverse byCell;
    // Dead runs are skipped: the field starts empty, so they would change nothing, and some of
    // them lie beyond the board. The sums are made in 64 bits because run coordinates are int64_t.
    for (const auto& [x, y, length, value] : landing.Runs)
        for (int64_t offset = 0; offset < length && value != 0; ++offset)
            byCell.SetCell(landing.X + x + offset, landing.Y + y, true);
    EXPECT_EQ(LiveCells(placed), LiveCells(byCell));
}

constexpr int64_t LineCells = int64_t{MassLimit} * BlockSize;

// LineCells is 1035520. Two cells at its ends, moved by 1, land at x = 1 and 1035520, in blocks 0
// and 8090: far apart, but only two blocks, so they fit. A full line moved by 1 touches each block
// from 0 to 8090, which is 8091, and is refused. At the right edge, 2147483547 + 299 = 2147483846
// exceeds 2147483647; at the bottom, 2147483547 + 200 does too.
INSTANTIATE_TEST_SUITE_P(
    Landings, PlaceCellsWhereTheyLand,
    testing::Values(
        TLanding{"ExactlyALineWide", {{0, 0, 1, 1}, {LineCells - 1, 5, 1, 1}}, 0, 0, ""},
        TLanding{"SparseOverMoreThanALineOnceMoved",
                 {{0, 3, 1, 1}, {LineCells - 1, 8, 1, 1}},
                 1,
                 -3,
                 ""},
        TLanding{"AFullLineMovedOffItsBlocks",
                 {{0, 3, LineCells, 1}},
                 1,
                 -3,
                 "the pattern is too wide for the field: its rows from y = 0 need 8091 blocks "
                 "of 128 cells, at most 8090 fit side by side"},
        TLanding{"DeadRunsNeedNoBlocks", {{0, 0, LineCells, 0}, {LineCells, 3, 1, 1}}, 0, 0, ""},
        TLanding{
            "TallerThanTheFieldButFewBands", {{0, 0, 1, 0}, {3, LineCells - 1, 2, 1}}, 0, 1, ""},
        TLanding{"FarApartInOneRow", {{0, 0, 1, 1}, {2000000000, 1, 3, 1}}, -1000000000, -2, ""},
        // Cells moved past the 32-bit board are refused, never wrapped onto
        // the opposite edge; dead runs there need no board.
        TLanding{"PastTheRightEdge",
                 {{0, 0, 300, 1}, {5, 1, 2, 0}},
                 2147483647 - 100,
                 7,
                 "the pattern reaches beyond the board's 32-bit coordinates"},
        TLanding{"PastTheBottomEdge",
                 {{0, 0, 1, 1}, {0, 200, 4, 1}},
                 3,
                 2147483647 - 100,
                 "the pattern reaches beyond the board's 32-bit coordinates"},
        TLanding{"DeadPastTheBottomEdge", {{0, 0, 1, 1}, {0, 200, 4, 0}}, 3, 2147483647 - 100, ""},
        TLanding{"RowsOutOfOrder", {{0, 300, 2, 1}, {0, -5, 1, 0}, {4, 300, 1, 1}}, -130, 0, ""}),
    [](const testing::TestParamInfo<TLanding>& Info) { return Info.param.Name; });

TEST(PatternCells, RefusesRunsBeyondTheBoard) {
    TPatternCells cells;
    EXPECT_THROW(cells.AddRun(2147483647, 0, 2, 1), TQuorvanError);
    EXPECT_THROW(cells.AddRun(0, -2147483649LL, 1, 1), TQuorvanError);
    // One cell wider than the board's 2^32 columns. The value is 0, so AddRun checks the range of
    // dead runs as well, while PlaceCells lets them land outside.
    EXPECT_THROW(cells.AddRun(-2147483648LL, 0, int64_t{1} << 32 | 1, 0), TQuorvanError);
    // A run of length 0 is accepted and dropped. The empty list also shows that the three refused
    // runs left nothing behind.
    cells.AddRun(5, 5, 0, 1);
    EXPECT_TRUE(cells.Runs().empty());
}

// A run as wide as the whole board is kept in pieces a stored run holds; the
// block field, whose lines hold far fewer cells, refuses it by its shape.
TEST(PatternCells, ARunAcrossTheWholeBoardIsKeptInPieces) {
    TPatternCells cells;
    cells.AddRun(-2147483648LL, 7, int64_t{1} << 32, 1);
    EXPECT_EQ(cells.LiveCount(), int64_t{1} << 32);
    ASSERT_EQ(cells.Runs().size(), 3u);
    // Two pieces of 2147483647 cells cover 4294967294 of the 4294967296, so the third starts at
    // -2147483648 + 4294967294 = 2147483646 and holds the last 2.
    EXPECT_EQ(cells.Runs()[2].X, 2147483646);
    EXPECT_EQ(cells.Runs()[2].Length, 2);
    TBlockUniverse field;
    EXPECT_THROW(PlaceCells(field, cells, 0, 0), TRoomLimitError);
}

TEST(CentreOffset, PutsTheMiddleOfTheLiveCellsOnTheOrigin) {
    // Builds a pattern whose live cells span exactly the given box: a full top row and one cell in
    // the bottom row. The offset is minus (Left + Width / 2), rounded down, so widths 5 and 4 both
    // give -2. The 99s show that both outputs are written, even for an empty pattern.
    const auto offsetOf = [](int64_t Left, int64_t Top, int64_t Width, int64_t Height) {
        TPatternCells cells;
        cells.AddRun(Left - 3, Top, 2, 0); // dead cells do not count
        cells.AddRun(Left, Top, Width, 1);
        cells.AddRun(Left, Top + Height - 1, 1, 1);
        int32_t x = 99;
        int32_t y = 99;
        CentreOffset(cells, x, y);
        return std::pair<int32_t, int32_t>(x, y);
    };
    EXPECT_EQ(offsetOf(0, 0, 5, 3), (std::pair<int32_t, int32_t>(-2, -1)));
    EXPECT_EQ(offsetOf(0, 0, 4, 4), (std::pair<int32_t, int32_t>(-2, -2)));
    EXPECT_EQ(offsetOf(10, -7, 1, 1), (std::pair<int32_t, int32_t>(-10, 7)));
    TPatternCells empty;
    int32_t x = 99;
    int32_t y = 99;
    CentreOffset(empty, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(LiveCellsOf, JoinsRunsAcrossBlocksInRowOrder) {
    TBlockUniverse field;
    for (int32_t x = 125; x <= 130; ++x)
        field.SetCell(x, -1, 1);
    field.SetCell(-300, -1, 1);
    field.SetCell(0, 5, 1);
    // Setting a cell dead must not add a run, nor lengthen the one at x = 0.
    field.SetCell(1, 5, 0);
    const TPatternCells cells = LiveCellsOf(field);
    // Three runs: x = 125 to 130 crosses a block border at 128 and must still come out as one run
    // of 6, after the one further left in the same row.
    ASSERT_EQ(cells.Runs().size(), 3u);
    const auto run = [&](size_t Index) {
        const TCellRun& cell = cells.Runs()[Index];
        return std::tuple<int32_t, int32_t, int32_t, int>(cell.X, cell.Y, cell.Length, cell.Value);
    };
    EXPECT_EQ(run(0), (std::tuple<int32_t, int32_t, int32_t, int>(-300, -1, 1, 1)));
    EXPECT_EQ(run(1), (std::tuple<int32_t, int32_t, int32_t, int>(125, -1, 6, 1)));
    EXPECT_EQ(run(2), (std::tuple<int32_t, int32_t, int32_t, int>(0, 5, 1, 1)));
}

} // namespace
