#include "RowReader.h"
#include "EngineCells.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

bool Bit(const uint8_t* Row, int64_t Index) {
    return (Row[Index / 8] >> (7 - Index % 8)) & 1;
}

// The sample's cells, kept beside the engine's: X -1000 .. 2999, Y -150 .. 149.
class TSampleGrid {
public:
    void Set(int64_t X, int64_t Y) { FLive[Index(X, Y)] = true; }
    bool Live(int64_t X, int64_t Y) const {
        return X >= -1000 && X < 3000 && Y >= -150 && Y < 150 && FLive[Index(X, Y)];
    }

private:
    static size_t Index(int64_t X, int64_t Y) {
        return static_cast<size_t>((Y + 150) * 4000 + X + 1000);
    }
    std::vector<bool> FLive = std::vector<bool>(300 * 4000);
};

class RowReader : public testing::TestWithParam<TEngineKind> {
protected:
    std::unique_ptr<TLifeUniverse> Cells = MakeUniverse(GetParam());
    TSampleGrid Sample;

    void Put(int64_t X, int64_t Y, int64_t Length) {
        Cells->SetRun(X, Y, Length, true);
        for (int64_t x = X; x < X + Length; ++x)
            Sample.Set(x, Y);
    }

    // Random cells in two block rows, with an empty stretch between live ones
    // and long runs across block borders.
    void FillSample() {
        std::mt19937 random(7);
        for (int32_t y = -140; y < 140; y += 3)
            for (int32_t x = -300; x < 400; ++x)
                if ((x < 0 || x >= 128) && random() % 3 == 0)
                    Put(x, y, 1);
        Put(-260, 5, 300);
        Put(100, 127, 2100);
    }

    // Reads rows Top .. Bottom from X and checks each cell against Live.
    template <typename TLive>
    void ExpectExactRows(int64_t X, int64_t Top, int64_t Bottom, int32_t Width, TLive&& Live) {
        TRowReader reader(*Cells, Width);
        int64_t expectedY = Top;
        reader.Read(X, Top, Bottom, [&](int64_t Y, const uint8_t* Row) {
            ASSERT_EQ(Y, expectedY) << "rows in order, each once";
            for (int32_t cell = 0; cell < Width; ++cell)
                ASSERT_EQ(Bit(Row, cell), Live(X + cell, Y))
                    << "x " << X << " y " << Y << " cell " << cell << " width " << Width;
            for (int32_t cell = Width; cell < (Width + 7) / 8 * 8; ++cell)
                ASSERT_FALSE(Bit(Row, cell)) << "beyond the width, cell " << cell;
            ++expectedY;
        });
        EXPECT_EQ(expectedY, Bottom + 1);
    }
};

} // namespace

TEST_P(RowReader, ReadsTheSameCellsAsTheCellsDo) {
    FillSample();
    for (const int32_t width : {1, 9, 200, 2040})
        for (const int64_t x : {-305, -300, -129, -128, -127, -5, 0, 3, 120, 127, 131})
            ExpectExactRows(x, -142, 141, width,
                            [&](int64_t X, int64_t Y) { return Sample.Live(X, Y); });
}

TEST_P(RowReader, WideRowsAreExactToTheLastCell) {
    const int64_t start = -6; // not on a byte boundary
    const std::vector<int64_t> offsets = {0, 3, 2045, 2046, 4101, 4999};
    for (const int64_t offset : offsets)
        Cells->SetCell(start + offset, 17, true);
    Cells->SetCell(start + 5000, 17, true); // just beyond the row
    Cells->SetCell(start - 1, 17, true);    // just before it
    TRowReader reader(*Cells, 5000);
    std::vector<int64_t> live;
    reader.Read(start, 17, 17, [&](int64_t, const uint8_t* Row) {
        for (int32_t cell = 0; cell < 5000; ++cell)
            if (Bit(Row, cell))
                live.push_back(cell);
    });
    EXPECT_EQ(live, offsets);
}

// Rows past the board's edge read as dead, and a row of the far edge is not
// read where the view's rows run past it.
TEST_P(RowReader, RowsPastTheBoardEdgeAreEmpty) {
    Cells->SetCell(INT32_MAX, INT32_MAX, true);
    Cells->SetCell(INT32_MIN, INT32_MIN, true);
    const auto live = [&](int64_t X, int64_t Y) { return Cells->Cell(X, Y); };
    ExpectExactRows(int64_t{INT32_MAX} - 20, int64_t{INT32_MAX} - 2, int64_t{INT32_MAX} + 3, 40,
                    live);
    ExpectExactRows(int64_t{INT32_MIN} - 20, int64_t{INT32_MIN} - 3, int64_t{INT32_MIN} + 1, 40,
                    live);
}

INSTANTIATE_ON_BOTH_ENGINES(RowReader);
