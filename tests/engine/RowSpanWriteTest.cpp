#include "FieldTestSupport.h"
#include "InfField.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> RandomBits(uint32_t Seed, int32_t NCells, double Density) {
    std::mt19937 random(Seed);
    std::bernoulli_distribution live(Density);
    std::vector<uint8_t> bits(static_cast<size_t>((NCells + 7) / 8 + 1), 0);
    for (int32_t index = 0; index < NCells; ++index)
        if (live(random))
            bits[index / 8] |= static_cast<uint8_t>(0x80 >> (index % 8));
    // Bits past the span must not be read: set them all.
    for (int32_t index = NCells; index < static_cast<int32_t>(bits.size()) * 8; ++index)
        bits[index / 8] |= static_cast<uint8_t>(0x80 >> (index % 8));
    return bits;
}

// What writing the span must leave: the cells of the row span replaced, columns wrapping.
void ApplySpan(TCellSet& Cells, const std::vector<uint8_t>& Bits, int32_t X, int32_t Y,
               int32_t NCells) {
    for (int32_t index = 0; index < NCells; ++index) {
        const int64_t column = static_cast<int32_t>(static_cast<uint32_t>(X) + index);
        Cells.erase(TCell{column, Y});
        if ((Bits[index / 8] & (0x80 >> (index % 8))) != 0)
            Cells.insert(TCell{column, Y});
    }
}

// Every live cell lies within its block's live rows and edge rows.
void ExpectLiveRowsHoldTheCells(const TInfiniteLifeField& Field) {
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
            const TLifeBlock& block = *line.MassBlocks[blockIndex];
            for (int row = 0; row < BlockSize; ++row) {
                const uint8_t* bytes = block.Bits + row * BlockRowBytes;
                bool any = false;
                for (int index = 0; index < BlockRowBytes; ++index)
                    any = any || bytes[index] != 0;
                const bool inLive = row >= block.LiveRows.Top && row <= block.LiveRows.Bottom;
                const bool inLeft =
                    row >= block.LeftEdgeRows.Top && row <= block.LeftEdgeRows.Bottom;
                const bool inRight =
                    row >= block.RightEdgeRows.Top && row <= block.RightEdgeRows.Bottom;
                EXPECT_TRUE(!any || inLive) << "row " << row;
                EXPECT_TRUE(bytes[0] == 0 || inLeft) << "row " << row;
                EXPECT_TRUE(bytes[BlockRowBytes - 1] == 0 || inRight) << "row " << row;
            }
        }
    }
}

} // namespace

TEST(WriteRowSpan, ReplacesExactlyTheSpanAtAnyOffsetAndLength) {
    const struct {
        int32_t X;
        int32_t Y;
        int32_t NCells;
    } cases[] = {
        {0, 5, 128},
        {3, 5, 1},
        {-5, 0, 10},
        {125, 127, 7},
        {-200, 64, 700},
        {61, 1, 70},
        {-129, -1, 259},
        {8, 2, 3000},
        {2147483647 - 60, 9, 130},
        {-2147483647 - 1, -2147483647 - 1, 200},
    };
    uint32_t seed = 1;
    for (const auto& span : cases) {
        // Around the span, on the board as it wraps.
        TCellSet cells;
        for (const TCell& cell : RandomSoup(seed, int64_t{span.X} - 140, int64_t{span.Y} - 2, 500, 5, 0.4))
            cells.insert(TCell{static_cast<int32_t>(cell.X), static_cast<int32_t>(cell.Y)});
        TInfiniteLifeField field;
        FillField(field, cells);
        const std::vector<uint8_t> bits = RandomBits(seed + 100, span.NCells, 0.5);
        field.WriteRowSpan(bits.data(), span.X, span.Y, span.NCells);
        ApplySpan(cells, bits, span.X, span.Y, span.NCells);
        EXPECT_TRUE(SameCells(FieldCells(field), cells)) << span.X << " " << span.NCells;
        ExpectSoundStorage(field, true);
        ExpectLiveRowsHoldTheCells(field);
        ++seed;
    }
}

TEST(WriteRowSpan, DeadCellsCreateNoBlockAndClearExistingOnes) {
    TInfiniteLifeField field;
    const std::vector<uint8_t> dead(80, 0);
    field.WriteRowSpan(dead.data(), -300, 7, 500);
    EXPECT_EQ(field.LineCount(), 0);

    field.SetCell(10, 7, 1);
    field.SetCell(200, 7, 1);
    field.WriteRowSpan(dead.data(), -300, 7, 640);
    EXPECT_EQ(field.CountFishes(), 0);
    EXPECT_EQ(field.Line(0).BlockCount, 2);
    field.WriteRowSpan(nullptr, 0, 7, 0);
    EXPECT_EQ(field.Line(0).BlockCount, 2);
}

// A written block must be recognised as changed by the step: its identities
// are new, its live rows take in the written cells, and stages computed
// ahead from the field before are not taken.
TEST(WriteRowSpan, TheStepSeesWrittenCells) {
    BuildKernelTables();
    TCellSet cells = RandomSoup(7, -150, -150, 300, 300, 0.35);
    TInfiniteLifeField field;
    TInfiniteLifeField next;
    FillField(field, cells);
    next.CalcGenerations(field, 2);
    field.CalcGenerations(next, 2);
    cells = ReferenceSteps(cells, 4);
    for (int32_t row = -140; row < 140; row += 3) {
        const std::vector<uint8_t> bits = RandomBits(static_cast<uint32_t>(row + 1000), 260, 0.4);
        field.WriteRowSpan(bits.data(), -131, row, 260);
        ApplySpan(cells, bits, -131, row, 260);
    }
    // The same count as before: a pass that looked ahead must not hand on
    // stages computed from the cells before the write.
    next.CalcGenerations(field, 2);
    EXPECT_TRUE(SameCells(FieldCells(next), ReferenceSteps(cells, 2)));
}
