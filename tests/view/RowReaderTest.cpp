#include "RowReader.h"

#include <gtest/gtest.h>

#include <random>

namespace {

bool Bit(const uint8_t* Row, int32_t Index) {
    return (Row[Index / 8] >> (7 - Index % 8)) & 1;
}

// Random cells in two block rows, with a missing block between stored ones.
void FillSample(TInfiniteLifeField& Field) {
    std::mt19937 random(7);
    for (int32_t y = -140; y < 140; y += 3)
        for (int32_t x = -300; x < 400; ++x)
            if ((x < 0 || x >= 128) && random() % 3 == 0)
                Field.SetCell(x, y, 1);
    Field.SetCell(200, 1, 0); // an empty stored block
}

} // namespace

TEST(RowReader, ReadsTheSameCellsAsTheField) {
    TInfiniteLifeField field;
    FillSample(field);
    uint8_t expected[260] = {};
    for (const int32_t width : {1, 9, 200, 2040}) {
        TRowReader reader(field, width);
        for (int32_t y : {-140, -129, -128, -1, 1, 127, 128, 139, 500}) {
            for (int32_t x : {-305, -300, -129, -128, -127, -5, 0, 3, 120, 127, 131}) {
                const uint8_t* row = reader.Read(x, y);
                field.ReadRowSpan(expected, x, y, static_cast<int16_t>(std::min(width + 8, 2040)));
                // ReadRowSpan is exact for all but its last few bits.
                for (int32_t cell = 0; cell < std::min(width, 2032); ++cell)
                    ASSERT_EQ(Bit(row, cell), Bit(expected, cell))
                        << "x " << x << " y " << y << " cell " << cell << " width " << width;
            }
        }
    }
}

TEST(RowReader, WideRowsAreExactToTheLastCell) {
    TInfiniteLifeField field;
    const int32_t start = -6; // not on a byte boundary
    const std::vector<int32_t> offsets = {0, 3, 2045, 2046, 4101, 4999};
    for (const int32_t offset : offsets)
        field.SetCell(start + offset, 17, 1);
    field.SetCell(start + 5000, 17, 1); // just beyond the row
    TRowReader reader(field, 5000);
    const uint8_t* row = reader.Read(start, 17);
    std::vector<int32_t> live;
    for (int32_t cell = 0; cell < 5000; ++cell)
        if (Bit(row, cell))
            live.push_back(cell);
    EXPECT_EQ(live, offsets);
}
