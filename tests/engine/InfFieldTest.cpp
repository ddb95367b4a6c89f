/*
 * Checks how a sparse life board stores cells and reads them back. A cell's Y picks a line and its
 * X a block of 128 by 128 cells within it, both kept sorted by key, and a block packs its rows
 * into bytes whose highest bit is the leftmost cell. The tests fill a field with SetCell or
 * FillField, then inspect the stored lines and blocks or compare row reads, totals and bounding
 * boxes with known cells. Fields share static work buffers and an instance count, so the last test
 * relies on no earlier test leaving a field alive.
 */
#include "InfField.h"
#include "FieldTestSupport.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Reaches block populations directly, to set up totals no real board of
// this test's size could hold.
class TPopulationField : public TInfiniteLifeField {
public:
    using TInfiniteLifeField::MutableBlock;
};

// Tries to bring one cell to life and returns the text of the refusal, so that limit tests can
// compare it exactly. If the call succeeds the cell stays set.
std::string MessageOf(TInfiniteLifeField& Field, int32_t X, int32_t Y) {
    try {
        Field.SetCell(X, Y, 1);
    } catch (const TQuorvanError& error) {
        return error.what();
    }
    return "no error";
}

// Reads one byte of cells from X and tests its first position. An unaligned X costs the span its
// last X mod 8 positions, at most 7 of 8, so the first one is exact for any X.
bool CellIsLive(const TInfiniteLifeField& Field, int32_t X, int32_t Y) {
    uint8_t buffer[2];
    Field.ReadRowSpan(buffer, X, Y, 8);
    return (buffer[0] & 128) != 0;
}

} // namespace

// The key is the coordinate divided by 128 and rounded down. Division in C++ rounds towards zero
// and would put -1 in block 0, and -129 in block -1 instead of -2. At the ends, -2147483648 / 128
// is exactly -16777216, while 2147483647 gives 16777215.
TEST(BlockKeyOf, RoundsTowardsMinusInfinityOverTheWholeRange) {
    const struct {
        int32_t Coordinate;
        int32_t Key;
    } cases[] = {
        {0, 0},
        {127, 0},
        {128, 1},
        {-1, -1},
        {-128, -1},
        {-129, -2},
        {2147483647, 16777215},
        {2147483647 - 127, 16777215},
        {2147483647 - 128, 16777214},
        {-2147483647 - 1, -16777216},
        {-2147483647 - 1 + 127, -16777216},
        {-2147483647 - 1 + 128, -16777215},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(TInfiniteLifeField::BlockKeyOf(entry.Coordinate), entry.Key) << entry.Coordinate;
}

TEST(SetCell, StoresMinusOneMinusOneInTheLastBitOfBlockMinusOne) {
    TInfiniteLifeField field;
    field.SetCell(-1, -1, 1);
    ASSERT_EQ(field.LineCount(), 1);
    const TLifeLine& line = field.Line(0);
    EXPECT_EQ(line.Key, -1);
    ASSERT_EQ(line.BlockCount, 1);
    const TLifeBlock& block = *line.MassBlocks[0];
    EXPECT_EQ(block.Key, -1);
    EXPECT_EQ(block.Population, 1);
    // Within block -1 the cell has row and column -1 + 128 = 127. Row 127 starts at byte 127 * 16,
    // column 127 lies in byte 127 / 8 = 15 of that row, and 128 >> 7 = 1 is its bit.
    EXPECT_EQ(block.Bits[127 * 16 + 15], 1);
    EXPECT_EQ(PopCount(block), 1);
}

TEST(SetCell, ColumnMinus129IsTheLastColumnOfBlockMinusTwo) {
    TInfiniteLifeField field;
    field.SetCell(-129, 0, 1);
    const TLifeBlock& block = *field.Line(0).MassBlocks[0];
    EXPECT_EQ(field.Line(0).Key, 0);
    EXPECT_EQ(block.Key, -2);
    // -129 + 2 * 128 = 127, so the cell takes the lowest bit of byte 15 in row 0.
    EXPECT_EQ(block.Bits[15], 1);
}

// The presence of a block says nothing about live cells: writing a 0 allocates one, and erasing
// its last cell leaves it stored with Population 0. Code that walks the blocks has to accept empty
// ones.
TEST(SetCell, DeadCellCreatesAnEmptyBlockAndClearingKeepsIt) {
    TInfiniteLifeField field;
    field.SetCell(5, 5, 0);
    ASSERT_EQ(field.LineCount(), 1);
    ASSERT_EQ(field.Line(0).BlockCount, 1);
    EXPECT_EQ(field.Line(0).MassBlocks[0]->Population, 0);
    EXPECT_EQ(field.CountFishes(), 0);

    // Setting a live cell again must not count it twice: Population follows changes of the bit,
    // not calls.
    field.SetCell(5, 5, 1);
    field.SetCell(5, 5, 1);
    EXPECT_EQ(field.CountFishes(), 1);
    field.SetCell(5, 5, 0);
    ASSERT_EQ(field.Line(0).BlockCount, 1);
    EXPECT_EQ(field.Line(0).MassBlocks[0]->Population, 0);
    EXPECT_FALSE(CellIsLive(field, 5, 5));
}

TEST(SetCell, CellsAtTheEndsOfTheRangeLieInTheEdgeBlocks) {
    TInfiniteLifeField field;
    // Spelled as a subtraction because 2147483648 does not fit a 32-bit int before the minus sign
    // applies.
    const int32_t low = -2147483647 - 1;
    const int32_t high = 2147483647;
    field.SetCell(high, low, 1);
    field.SetCell(low, high, 1);
    ASSERT_EQ(field.LineCount(), 2);
    // The cell at (high, low) falls in row 0 and column 127 of its block, hence byte 15 with bit
    // 1. The one at (low, high) falls in row 127 and column 0, hence byte 127 * 16 with bit 128.
    EXPECT_EQ(field.Line(0).Key, -16777216);
    EXPECT_EQ(field.Line(0).MassBlocks[0]->Key, 16777215);
    EXPECT_EQ(field.Line(0).MassBlocks[0]->Bits[15], 1);
    EXPECT_EQ(field.Line(1).Key, 16777215);
    EXPECT_EQ(field.Line(1).MassBlocks[0]->Key, -16777216);
    EXPECT_EQ(field.Line(1).MassBlocks[0]->Bits[127 * 16], 128);
    EXPECT_TRUE(CellIsLive(field, high, low));
    EXPECT_TRUE(CellIsLive(field, low, high));
}

TEST(SetCell, KeepsLinesAndBlocksSortedAndGrowsByTen) {
    TInfiniteLifeField field;
    // The keys come out of order, so that inserts are needed at the front, in the middle and at
    // the end of both arrays.
    for (int32_t key : {3, 1, 0, 2})
        field.SetCell(key * 128, 0, 1);
    for (int32_t key : {3, -1, 2})
        field.SetCell(0, key * 128, 1);
    ASSERT_EQ(field.LineCount(), 4);
    const int32_t lineKeys[] = {-1, 0, 2, 3};
    for (int16_t index = 0; index < 4; ++index)
        EXPECT_EQ(field.Line(index).Key, lineKeys[index]);
    const TLifeLine& row = field.Line(1);
    ASSERT_EQ(row.BlockCount, 4);
    for (int16_t index = 0; index < 4; ++index)
        EXPECT_EQ(row.MassBlocks[index]->Key, index);

    EXPECT_EQ(field.LineCapacity(), 10);
    EXPECT_EQ(row.BlockCapacity, 10);
    // Seven more keys bring lines and blocks from 4 to 11 each, one past the first capacity of 10,
    // which forces exactly one growth to 20.
    for (int32_t key = 4; key <= 10; ++key) {
        field.SetCell(key * 128, 0, 1);
        field.SetCell(0, key * 128, 1);
    }
    EXPECT_EQ(field.LineCount(), 11);
    EXPECT_EQ(field.LineCapacity(), 20);
    EXPECT_EQ(field.Line(1).BlockCount, 11);
    EXPECT_EQ(field.Line(1).BlockCapacity, 20);
    ExpectSoundStorage(field, true);

    // Clearing drops the lines but keeps the line storage already grown, so the capacity stays at
    // 20.
    field.ClearField();
    EXPECT_EQ(field.LineCount(), 0);
    EXPECT_EQ(field.LineCapacity(), 20);
    EXPECT_EQ(field.CountFishes(), 0);
}

TEST(SetCell, LineLimitRefusesTheNextLineAndChangesNothing) {
    TInfiniteLifeField field;
    for (int32_t key = 0; key < MassLimit; ++key)
        field.SetCell(0, key * 128, 1);
    ASSERT_EQ(field.LineCount(), MassLimit);

    // Line -1 would sort in front of all stored lines. Had the array been shifted before the
    // refusal, Line(0) would no longer have key 0.
    EXPECT_EQ(MessageOf(field, 0, -128),
              "Error - TInfiniteLifeField.InsertIndexAtMassLines: Lines limit is out.");
    EXPECT_EQ(field.LineCount(), MassLimit);
    EXPECT_EQ(field.Line(0).Key, 0);
    EXPECT_EQ(field.CountFishes(), MassLimit);
    EXPECT_FALSE(CellIsLive(field, 0, -128));
    // Existing lines still take cells.
    field.SetCell(1, 0, 1);
    EXPECT_EQ(field.CountFishes(), MassLimit + 1);
}

TEST(SetCell, BlockLimitRefusesTheNextBlockAndChangesNothing) {
    TInfiniteLifeField field;
    for (int32_t key = 0; key < MassLimit; ++key)
        field.SetCell(key * 128, 0, 1);
    ASSERT_EQ(field.Line(0).BlockCount, MassLimit);

    EXPECT_EQ(MessageOf(field, -1, 0),
              "Error - TInfiniteLifeField.InsertIndexAtMassBlocks: Blocks limit is out.");
    EXPECT_EQ(field.LineCount(), 1);
    EXPECT_EQ(field.Line(0).BlockCount, MassLimit);
    EXPECT_EQ(field.Line(0).MassBlocks[0]->Key, 0);
    EXPECT_EQ(field.CountFishes(), MassLimit);
    EXPECT_FALSE(CellIsLive(field, -1, 0));
    // Another line is still free to take blocks.
    field.SetCell(-1, 128, 1);
    EXPECT_EQ(field.LineCount(), 2);
}

// Totals are exact up to 2147483647, and -1 marks anything larger. 1073741824 + 1073741823 just
// reaches that maximum; 1 more in the third block turns the result into -1. A full block holds 128
// * 128 = 16384 cells.
TEST(CountFishes, SumsBlocksAndReportsOverflowAsMinusOne) {
    const struct {
        int32_t First;
        int32_t Second;
        int32_t Third;
        int32_t Expected;
    } cases[] = {
        {0, 0, 0, 0},
        {16384, 1, 7, 16392},
        {1073741824, 1073741823, 0, 2147483647},
        {1073741824, 1073741823, 1, -1},
        {2147483647, 16384, 16384, -1},
    };
    for (const auto& entry : cases) {
        TPopulationField field;
        field.SetCell(0, 0, 0);
        field.SetCell(128, 0, 0);
        field.SetCell(0, 128, 0);
        // Only the stored populations change, not the bits, so the expected totals come out only
        // if CountFishes adds up Population.
        field.MutableBlock(0, 0).Population = entry.First;
        field.MutableBlock(0, 1).Population = entry.Second;
        field.MutableBlock(1, 0).Population = entry.Third;
        EXPECT_EQ(field.CountFishes(), entry.Expected) << entry.First << " " << entry.Third;
    }
    TInfiniteLifeField empty;
    EXPECT_EQ(empty.CountFishes(), 0);
}

TEST(ReadRowSpan, LeavesTheBufferAloneForNoCellsAndZeroesADeadRow) {
    TInfiniteLifeField field;
    field.SetCell(3, 3, 1);
    uint8_t buffer[4];
    // A pattern that is neither all dead nor all live shows up both a write that should not happen
    // and a zero that was never written.
    std::memset(buffer, 0xAA, sizeof buffer);
    field.ReadRowSpan(buffer, 0, 3, 0);
    field.ReadRowSpan(buffer, 0, 3, -5);
    EXPECT_EQ(buffer[0], 0xAA);
    field.ReadRowSpan(buffer, 0, 200, 32);
    for (uint8_t byte : buffer)
        EXPECT_EQ(byte, 0);
}

TEST(ReadRowSpan, UnalignedStartLeavesTheLastShiftBitsDead) {
    TInfiniteLifeField field;
    for (int32_t x = 0; x < 32; ++x)
        field.SetCell(x, 7, 1);
    // The third byte is a guard: 16 cells fill two bytes, and nothing behind them may be touched.
    uint8_t buffer[3] = {0, 0, 0x5A};
    field.ReadRowSpan(buffer, 5, 7, 16);
    // Cells 5 .. 15 are exact; the last 5 positions are 0 although 16 .. 20 live.
    EXPECT_EQ(buffer[0], 0xFF);
    // Byte 1 stands for cells 13 to 20, of which only 13, 14 and 15 are delivered: 11100000 is
    // 0xE0.
    EXPECT_EQ(buffer[1], 0xE0);
    EXPECT_EQ(buffer[2], 0x5A);

    field.ReadRowSpan(buffer, 8, 7, 16);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0xFF);
}

TEST(ReadRowSpan, JoinsBlocksAndReadsAMissingBlockAsDead) {
    TInfiniteLifeField field;
    field.SetCell(120, 9, 1);
    field.SetCell(127, 9, 1);
    field.SetCell(128, 9, 1);
    field.SetCell(143, 9, 1);
    uint8_t buffer[20];
    field.ReadRowSpan(buffer, 120, 9, 24);
    // Byte 0 holds cells 120 to 127 with both ends live, byte 1 starts with cell 128 in the next
    // block, and byte 2 ends with cell 143.
    EXPECT_EQ(buffer[0], 0x81);
    EXPECT_EQ(buffer[1], 0x80);
    EXPECT_EQ(buffer[2], 0x01);

    TInfiniteLifeField gap;
    gap.SetCell(127, 9, 1);
    gap.SetCell(256, 9, 1);
    std::memset(buffer, 0xAA, sizeof buffer);
    // Cells 127 and 256 lie in blocks 0 and 2, with no block 1 between them. Bytes 1 to 16 cover
    // that gap, cells 128 to 255, and byte 17 starts at 120 + 17 * 8 = 256.
    gap.ReadRowSpan(buffer, 120, 9, 160);
    EXPECT_EQ(buffer[0], 0x01);
    for (int index = 1; index < 17; ++index)
        EXPECT_EQ(buffer[index], 0) << index;
    EXPECT_EQ(buffer[17], 0x80);
    EXPECT_EQ(buffer[18], 0);
    EXPECT_EQ(buffer[19], 0);
}

TEST(ReadRowSpan, MatchesTheCellsOfARandomFieldAtAnyOffset) {
    const TCellSet cells = RandomSoup(7, -300, -2, 600, 4, 0.3);
    TInfiniteLifeField field;
    FillField(field, cells);
    std::mt19937 random(11);
    for (int trial = 0; trial < 300; ++trial) {
        // The cast comes before the subtraction because random() is unsigned and would wrap
        // instead of going negative.
        const int32_t x = static_cast<int32_t>(random() % 640) - 320;
        const int32_t y = static_cast<int32_t>(random() % 5) - 2;
        const int16_t count = static_cast<int16_t>(1 + random() % 400);
        uint8_t buffer[64];
        field.ReadRowSpan(buffer, x, y, count);
        const int32_t bytes = (count + 7) / 8;
        // The second % makes the shift non-negative for negative x: -3 % 8 is -3, plus 8 gives 5.
        // With x = -3 and count = 20, three bytes are written and 24 - 5 = 19 positions are exact,
        // one fewer than asked for.
        const int32_t exact = 8 * bytes - ((x % 8) + 8) % 8;
        for (int32_t offset = 0; offset < 8 * bytes; ++offset) {
            const bool bit = (buffer[offset / 8] & (128 >> (offset % 8))) != 0;
            const bool expected = offset < exact && cells.count(TCell{x + offset, y}) != 0;
            ASSERT_EQ(bit, expected) << "x " << x << " y " << y << " offset " << offset;
        }
    }
}

TEST(GetBoundingBox, EnclosesExactlyTheLiveCells) {
    TInfiniteLifeField field;
    TLifeRect box{1, 2, 3, 4};
    EXPECT_FALSE(field.GetBoundingBox(box));
    // This creates a block without live cells, which must not give a box. The numbers put into box
    // beforehand show that a false result leaves it unchanged.
    field.SetCell(500, 500, 0);
    EXPECT_FALSE(field.GetBoundingBox(box));
    EXPECT_EQ(box.Left, 1);
    EXPECT_EQ(box.Bottom, 4);

    field.SetCell(-1, 300, 1);
    ASSERT_TRUE(field.GetBoundingBox(box));
    EXPECT_EQ(box.Left, -1);
    EXPECT_EQ(box.Top, 300);
    EXPECT_EQ(box.Right, -1);
    EXPECT_EQ(box.Bottom, 300);

    // Edges are inclusive, as the single cell above shows with Left equal to Right. The box of
    // these two corners is therefore 2^32 cells wide, which Right - Left + 1 cannot express in 32
    // bits.
    const int32_t low = -2147483647 - 1;
    field.SetCell(2147483647, low, 1);
    field.SetCell(low, 2147483647, 1);
    ASSERT_TRUE(field.GetBoundingBox(box));
    EXPECT_EQ(box.Left, low);
    EXPECT_EQ(box.Top, low);
    EXPECT_EQ(box.Right, 2147483647);
    EXPECT_EQ(box.Bottom, 2147483647);
}

TEST(GetBoundingBox, MatchesRandomSoupsAndIgnoresEmptyBlocks) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        const int64_t left = static_cast<int64_t>(random() % 1000) - 500;
        const int64_t top = static_cast<int64_t>(random() % 1000) - 500;
        const TCellSet cells = RandomSoup(seed, left, top, 1 + seed * 70, 1 + seed * 45, 0.002);
        TInfiniteLifeField field;
        // Empty blocks far out on both sides would stretch the box if it were taken from stored
        // blocks instead of live cells.
        field.SetCell(-5000, -5000, 0);
        field.SetCell(5000, 5000, 0);
        FillField(field, cells);
        TLifeRect box;
        ASSERT_EQ(field.GetBoundingBox(box), !cells.empty());
        // Without live cells box has not been filled in, so its edges must not be read.
        if (cells.empty())
            continue;
        int64_t minX = BoardMax, minY = BoardMax, maxX = BoardMin, maxY = BoardMin;
        for (const TCell& cell : cells) {
            minX = std::min(minX, cell.X);
            minY = std::min(minY, cell.Y);
            maxX = std::max(maxX, cell.X);
            maxY = std::max(maxY, cell.Y);
        }
        EXPECT_EQ(box.Left, minX);
        EXPECT_EQ(box.Top, minY);
        EXPECT_EQ(box.Right, maxX);
        EXPECT_EQ(box.Bottom, maxY);
    }
}

TEST(SharedBuffers, ExistWhileAFieldExistsAndComeBackAfterTheLast) {
    // The CalcGenerations call at the end needs the kernel tables.
    BuildKernelTables();
    ASSERT_EQ(TInfiniteLifeField::InstanceCount(), 0);
    EXPECT_FALSE(TInfiniteLifeField::WorkBuffersAllocated());
    {
        auto first = std::make_unique<TInfiniteLifeField>();
        EXPECT_EQ(TInfiniteLifeField::InstanceCount(), 1);
        EXPECT_TRUE(TInfiniteLifeField::WorkBuffersAllocated());
        auto second = std::make_unique<TInfiniteLifeField>();
        EXPECT_EQ(TInfiniteLifeField::InstanceCount(), 2);
        // Destroying one of two fields must keep the shared buffers; they go only with the last.
        first.reset();
        EXPECT_TRUE(TInfiniteLifeField::WorkBuffersAllocated());
        second.reset();
        EXPECT_EQ(TInfiniteLifeField::InstanceCount(), 0);
        EXPECT_FALSE(TInfiniteLifeField::WorkBuffersAllocated());
    }
    TInfiniteLifeField source;
    TInfiniteLifeField destination;
    EXPECT_TRUE(TInfiniteLifeField::WorkBuffersAllocated());
    // The row crosses from block 0 into block 1, and its next generation reaches up into line -1,
    // so the step has to join neighbouring blocks using the buffers allocated anew.
    for (int32_t x = 126; x <= 128; ++x)
        source.SetCell(x, 0, 1);
    destination.CalcGenerations(source, 1);
    EXPECT_TRUE(SameCells(FieldCells(destination), TCellSet{{127, -1}, {127, 0}, {127, 1}}));
}
