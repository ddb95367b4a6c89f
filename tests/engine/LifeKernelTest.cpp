/*
 * Checks the generation kernel on flat byte planes, without a field around it. TPlane holds the
 * cells and a bound for each row; its Step trims the bounds and then advances the bytes in place.
 * Results are compared with ReferenceStep, which counts neighbours cell by cell, or with patterns
 * whose future is known. The lookup tables are global and have to be built before anything else
 * runs, which the fixture does once for the suite.
 */
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

class Kernel : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
};

// A plane of Rows x Width bytes with its bounds, advanced the way the field does it.
struct TPlane {
    int16_t Rows;
    int16_t Width;
    std::vector<uint8_t> Bytes;
    // Left counts the dead bytes before the first live one and Right those after the last. There
    // is one entry more than there are rows, and after a step its Left equals Width, as for a row
    // without live cells.
    std::vector<TRowBound> Bounds;

    // Bounds of {0, 0} rule out no byte on either side, so the first trim looks at whole rows.
    TPlane(int16_t RowCount, int16_t ByteWidth)
        : Rows(RowCount), Width(ByteWidth), Bytes(static_cast<size_t>(RowCount * ByteWidth)),
          Bounds(static_cast<size_t>(RowCount + 1), TRowBound{0, 0}) {}
    bool Cell(int Row, int Column) const {
        // Column 10 is in byte 1, under the mask 128 >> 2 = 32.
        return (Bytes[Row * Width + Column / 8] & (128 >> (Column % 8))) != 0;
    }
    // Leaves Bounds alone, so cells should be set before the first Step: later the bounds may
    // already exclude the byte.
    void Set(int Row, int Column) {
        Bytes[Row * Width + Column / 8] |= static_cast<uint8_t>(128 >> (Column % 8));
    }
    void Step() {
        // Trimming has to come first, because NextGeneration works from the bounds it leaves.
        TrimRowBounds(Bytes.data(), Bounds.data(), Rows, Width);
        NextGeneration(Bytes.data(), Bounds.data(), Rows, Width);
    }
};

// One generation by the rule, cell by cell, with dead cells around the plane.
TPlane ReferenceStep(const TPlane& Plane) {
    // The result goes to a plane of its own; writing into the source would mix two generations in
    // the counts.
    TPlane next(Plane.Rows, Plane.Width);
    for (int row = 0; row < Plane.Rows; ++row)
        for (int column = 0; column < Plane.Width * 8; ++column) {
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int y = row + dy;
                    const int x = column + dx;
                    // The range checks stand before Plane.Cell so that it is never asked for a
                    // position outside the plane.
                    if ((dx != 0 || dy != 0) && y >= 0 && y < Plane.Rows && x >= 0 &&
                        x < Plane.Width * 8 && Plane.Cell(y, x))
                        ++neighbours;
                }
            if (neighbours == 3 || (neighbours == 2 && Plane.Cell(row, column)))
                next.Set(row, column);
        }
    return next;
}

} // namespace

TEST_F(Kernel, TablesHoldTheirStatedValues) {
    EXPECT_EQ(BitCount[0], 0);
    EXPECT_EQ(BitCount[0xA5], 4);
    EXPECT_EQ(BitCount[255], 8);
    // The index is a byte with one neighbour bit on each side, and each of the eight hex digits
    // adds up three adjacent bits. 0x380 has its top three bits set, so the windows sliding right
    // from there hold 3, 2, 1 and then 0.
    EXPECT_EQ(TripleSum[0x380], 0x32100000u);
    EXPECT_EQ(TripleSum[0x007], 0x123u);
    EXPECT_EQ(TripleSum[1023], 0x33333333u);
    EXPECT_EQ(TripleSum[0], 0u);
    // Each index digit is the sum of a 3 by 3 square, its centre included. A sum of 3 means a live
    // cell either way and sets a bit in the low byte; 4 means live only if the centre is, and sets
    // one in the high byte. So 0x43 gives 0x200 + 0x001.
    EXPECT_EQ(RuleTable[0][0x43], 0x201);
    EXPECT_EQ(RuleTable[0][0x33], 0x003);
    EXPECT_EQ(RuleTable[0][0x44], 0x300);
    EXPECT_EQ(RuleTable[0][0x25], 0x000);
    // Each table serves another pair of cells, so its entries are moved by two bits per table.
    for (int table = 1; table < 4; ++table)
        for (int index : {0x43, 0x33, 0x44, 0x34})
            EXPECT_EQ(RuleTable[table][index], RuleTable[0][index] << (2 * table));
}

TEST_F(Kernel, TrimFindsTheLiveBytesOfEachRow) {
    TPlane plane(3, 18);
    plane.Bytes[18 + 5] = 0x10;
    plane.Bytes[36 + 0] = 0x80;
    plane.Bytes[36 + 17] = 0x01;
    TrimRowBounds(plane.Bytes.data(), plane.Bounds.data(), 3, 18);
    EXPECT_GE(plane.Bounds[0].Left, 18);
    EXPECT_EQ(plane.Bounds[1].Left, 5);
    // Byte 5 of 18 is the only live one, which leaves 18 - 1 - 5 = 12 dead bytes behind it.
    EXPECT_EQ(plane.Bounds[1].Right, 12);
    EXPECT_EQ(plane.Bounds[2].Left, 0);
    EXPECT_EQ(plane.Bounds[2].Right, 0);

    // Trimming again from the tightened bounds changes nothing.
    TrimRowBounds(plane.Bytes.data(), plane.Bounds.data(), 3, 18);
    EXPECT_EQ(plane.Bounds[1].Left, 5);
    EXPECT_EQ(plane.Bounds[1].Right, 12);
}

TEST_F(Kernel, EmptyPlaneStaysEmpty) {
    TPlane plane(20, 18);
    for (int generation = 0; generation < 3; ++generation)
        plane.Step();
    for (uint8_t byte : plane.Bytes)
        EXPECT_EQ(byte, 0);
    for (const TRowBound& bound : plane.Bounds)
        EXPECT_GE(bound.Left, 18);
}

TEST_F(Kernel, SmallPatternsEvolveAsAtTheEdgeOfADeadWorld) {
    // A horizontal blinker in row 0 loses its top cell: a vertical pair in rows 0 and 1.
    TPlane top(8, 4);
    for (int column = 10; column <= 12; ++column)
        top.Set(0, column);
    top.Step();
    TPlane pair(8, 4);
    pair.Set(0, 11);
    pair.Set(1, 11);
    EXPECT_EQ(top.Bytes, pair.Bytes);

    // The 2 x 2 block is still.
    TPlane block(6, 2);
    // Columns 7 and 8 are the last bit of one byte and the first of the next, so the counts have
    // to carry across the border.
    block.Set(2, 7);
    block.Set(2, 8);
    block.Set(3, 7);
    block.Set(3, 8);
    const std::vector<uint8_t> still = block.Bytes;
    for (int generation = 0; generation < 5; ++generation) {
        block.Step();
        EXPECT_EQ(block.Bytes, still);
    }

    // A blinker across a byte border alternates.
    TPlane blinker(9, 3);
    for (int column = 7; column <= 9; ++column)
        blinker.Set(4, column);
    const std::vector<uint8_t> horizontal = blinker.Bytes;
    blinker.Step();
    EXPECT_TRUE(blinker.Cell(3, 8) && blinker.Cell(4, 8) && blinker.Cell(5, 8));
    EXPECT_FALSE(blinker.Cell(4, 7) || blinker.Cell(4, 9));
    blinker.Step();
    EXPECT_EQ(blinker.Bytes, horizontal);
}

TEST_F(Kernel, RandomPlanesMatchTheCellByCellRule) {
    // The first shape is a block of 128 rows by 16 bytes with a margin of 8 rows and 1 byte on
    // each side. The others try a row of a single byte, rows wider than a block, and a sparse
    // plane.
    const struct {
        int16_t Rows;
        int16_t Width;
        double Density;
    } shapes[] = {{144, 18, 0.35}, {30, 1, 0.5}, {12, 40, 0.2}, {40, 18, 0.05}};
    std::mt19937 random(5);
    for (const auto& shape : shapes) {
        TPlane plane(shape.Rows, shape.Width);
        std::bernoulli_distribution live(shape.Density);
        for (int row = 0; row < shape.Rows; ++row)
            for (int column = 0; column < shape.Width * 8; ++column)
                if (live(random))
                    plane.Set(row, column);
        for (int generation = 0; generation < 12; ++generation) {
            // Computed before Step, which overwrites the plane.
            const TPlane expected = ReferenceStep(plane);
            plane.Step();
            ASSERT_EQ(plane.Bytes, expected.Bytes)
                << shape.Rows << " x " << shape.Width << " generation " << generation;
            EXPECT_EQ(plane.Bounds[shape.Rows].Left, shape.Width);
        }
    }
}

TEST_F(Kernel, GliderCrossesAByteBorderUnchanged) {
    TPlane plane(16, 3);
    const int glider[5][2] = {{0, 7}, {1, 8}, {2, 6}, {2, 7}, {2, 8}};
    for (const auto& cell : glider)
        plane.Set(2 + cell[0], cell[1]);
    for (int generation = 0; generation < 8; ++generation)
        plane.Step();
    TPlane moved(16, 3);
    // A glider moves one cell diagonally every four generations, so eight take it from row 2 to
    // row 4 and two columns to the right, over the border between columns 7 and 8.
    for (const auto& cell : glider)
        moved.Set(4 + cell[0], cell[1] + 2);
    EXPECT_EQ(plane.Bytes, moved.Bytes);
}

TEST_F(Kernel, CountPlaneCountsTheBlockPartOnly) {
    std::vector<uint8_t> plane(144 * 18, 0xFF);
    // The pointer skips 8 margin rows of 18 bytes and 1 margin byte, and the count is that of 128
    // * 128 cells although the margin is live too.
    EXPECT_EQ(CountPlane(plane.data() + 8 * 18 + 1), 16384);

    // Clears the block part and leaves the margin live around it, so a count that strays outside
    // would exceed the two bits of 0x11.
    for (int row = 0; row < 144; ++row)
        for (int byte = 1; byte <= 16; ++byte)
            plane[row * 18 + byte] = (row >= 8 && row < 136) ? 0 : 0xFF;
    plane[20 * 18 + 3] = 0x11;
    EXPECT_EQ(CountPlane(plane.data() + 8 * 18 + 1), 2);
}
