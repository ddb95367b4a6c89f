// The rows of bits that the view draws and the editor copies, from either
// engine: rows of cells and of squares against a reference made from the
// cells the test set, each row once and in order, the empty ones too; the
// block field's own rows against the ones made from its runs and squares;
// the board's edges and the widest row.
#include "Common.h"
#include "EngineCells.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using TCell = std::pair<int64_t, int64_t>;
// A visit's rows: Y and the row as "0" and "1", one character a bit.
using TRows = std::vector<std::pair<int64_t, std::string>>;

TRows Collect(uint64_t Width, const std::function<void(const TRowBitsVisitor&)>& Visit) {
    TRows rows;
    Visit([&](int64_t Y, const uint8_t* Bits) {
        std::string row;
        // The whole last byte: the bits past the width must be 0.
        for (uint64_t bit = 0; bit < (Width + 7) / 8 * 8; ++bit)
            row += (Bits[bit / 8] >> (7 - bit % 8)) & 1 ? '1' : '0';
        rows.emplace_back(Y, row);
    });
    return rows;
}

// The rows equal, else the first row and bit that differ.
testing::AssertionResult SameRows(const TRows& Actual, const TRows& Expected) {
    if (Actual.size() != Expected.size())
        return testing::AssertionFailure()
               << Actual.size() << " rows, expected " << Expected.size();
    for (size_t index = 0; index < Actual.size(); ++index) {
        const auto& [y, bits] = Actual[index];
        if (y != Expected[index].first)
            return testing::AssertionFailure()
                   << "row " << index << " is " << y << ", expected " << Expected[index].first;
        const std::string& wanted = Expected[index].second;
        if (bits != wanted) {
            size_t bit = 0;
            while (bit < bits.size() && bit < wanted.size() && bits[bit] == wanted[bit])
                ++bit;
            return testing::AssertionFailure() << "row " << y << " differs at bit " << bit << " of "
                                               << bits.size() << " (" << wanted.size() << ")";
        }
    }
    return testing::AssertionSuccess();
}

int64_t FloorShift(int64_t Value, int Shift) {
    return Shift >= 63 ? (Value < 0 ? -1 : 0) : Value >> Shift;
}

class RowBits : public testing::TestWithParam<TEngineKind> {
protected:
    std::unique_ptr<TLifeUniverse> Cells = MakeUniverse(GetParam());
    std::set<TCell> Live;

    void Put(int64_t X, int64_t Y, int64_t Length = 1) {
        Cells->SetRun(X, Y, Length, true);
        for (int64_t x = X; x < X + Length; ++x)
            Live.insert({x, Y});
    }

    // Random cells in three block rows with long runs across block borders,
    // an empty block row between, and cells set and cleared again.
    void FillSample() {
        std::mt19937 random(7);
        for (int64_t y = -140; y < 140; y += 3)
            for (int64_t x = -300; x < 400; ++x)
                if ((x < 0 || x >= 128) && random() % 3 == 0)
                    Put(x, y);
        for (int64_t y = 260; y < 300; ++y)
            Put(-7 + y % 5, y, 30 + y % 70);
        Put(-260, 5, 300);
        Put(100, 127, 2100);
        Put(200, 1);
        Cells->SetCell(200, 1, false);
        Live.erase({200, 1});
    }

    // Every row of squares of 2^Level cells meeting Area, from Live.
    TRows ExpectedSquares(int Level, const TCellArea& Area) const {
        std::set<TCell> lit; // row, column: a row's squares lie together
        for (const auto& [x, y] : Live)
            lit.insert({FloorShift(y, Level), FloorShift(x, Level)});
        const int64_t first = FloorShift(Area.Left, Level);
        const int64_t last = FloorShift(Area.Right, Level);
        const int64_t lastRow = FloorShift(Area.Bottom, Level);
        TRows rows;
        for (int64_t row = FloorShift(Area.Top, Level);; ++row) {
            std::string bits((last - first + 1 + 7) / 8 * 8, '0');
            for (auto square = lit.lower_bound({row, first});
                 square != lit.end() && square->first == row && square->second <= last; ++square)
                bits[square->second - first] = '1';
            rows.emplace_back(row * (int64_t{1} << Level), bits);
            if (row == lastRow) // the last row of the 64-bit range ends the loop too
                break;
        }
        return rows;
    }

    TRows RowsOf(const TCellArea& Area) const {
        return Collect(Area.Right - Area.Left + 1, [&](const TRowBitsVisitor& Visit) {
            Cells->VisitRowBitsWithin(Area, Visit);
        });
    }
    TRows SquaresOf(int Level, const TCellArea& Area) const {
        return Collect(FloorShift(Area.Right, Level) - FloorShift(Area.Left, Level) + 1,
                       [&](const TRowBitsVisitor& Visit) {
                           Cells->VisitSquareBitsWithin(Level, Area, Visit);
                       });
    }
};

} // namespace

TEST_P(RowBits, RowsOfCellsAreTheCellsOfEveryRowInOrder) {
    FillSample();
    for (const int64_t width : {1, 9, 64, 200, 2040, 2500})
        for (const int64_t left : {-305, -300, -129, -128, -127, -5, 0, 3, 120, 127, 131}) {
            const TCellArea area{left, -142, left + width - 1, 301};
            SCOPED_TRACE(testing::Message() << "left " << left << " width " << width);
            ASSERT_TRUE(SameRows(RowsOf(area), ExpectedSquares(0, area)));
        }
}

TEST_P(RowBits, RowsOfSquaresShowEverySquareThatHoldsALiveCell) {
    FillSample();
    Put(INT32_MAX - 3, INT32_MIN + 1);
    const TCellArea areas[] = {
        {-301, -141, 2300, 300},
        {-3, 2, 17, 130}, // cuts squares: a live cell outside the area lights its square
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    for (int level = 1; level <= 62; ++level)
        for (const TCellArea& area : areas) {
            const int64_t across = FloorShift(area.Right, level) - FloorShift(area.Left, level);
            const int64_t down = FloorShift(area.Bottom, level) - FloorShift(area.Top, level);
            if (across * down > 100000)
                continue; // millions of squares would show nothing more
            SCOPED_TRACE(testing::Message()
                         << "level " << level << " area " << area.Left << ", " << area.Top);
            ASSERT_TRUE(SameRows(SquaresOf(level, area), ExpectedSquares(level, area)));
        }
}

// The rows past the board's edge are empty, and the visit ends at the last
// row of the 64-bit range without wrapping around.
TEST_P(RowBits, RowsReachTheEdgesOfTheBoardAndBeyond) {
    Put(INT32_MAX, INT32_MAX);
    Put(INT32_MIN, INT32_MIN);
    const TCellArea nearEdges[] = {
        {int64_t{INT32_MAX} - 20, int64_t{INT32_MAX} - 2, int64_t{INT32_MAX} + 19,
         int64_t{INT32_MAX} + 3},
        {int64_t{INT32_MIN} - 20, int64_t{INT32_MIN} - 3, int64_t{INT32_MIN} + 19,
         int64_t{INT32_MIN} + 1},
    };
    for (const TCellArea& area : nearEdges)
        EXPECT_TRUE(SameRows(RowsOf(area), ExpectedSquares(0, area)));
    const TCellArea lastRows{0, INT64_MAX - 2, 9, INT64_MAX};
    EXPECT_TRUE(SameRows(RowsOf(lastRows), ExpectedSquares(0, lastRows)));
    const TCellArea wholeBoard{INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX};
    EXPECT_TRUE(SameRows(SquaresOf(62, wholeBoard), ExpectedSquares(62, wholeBoard)));
}

TEST_P(RowBits, AnAreaWiderThanARowMayBeIsRefused) {
    Put(0, 0);
    int rows = 0;
    const auto count = [&](int64_t, const uint8_t*) { ++rows; };
    EXPECT_THROW(Cells->VisitRowBitsWithin({0, 0, MaxRowBitsWidth, 0}, count), TQuorvanError);
    EXPECT_THROW(Cells->VisitRowBitsWithin({INT64_MIN, 0, INT64_MAX, 0}, count), TQuorvanError);
    EXPECT_THROW(Cells->VisitSquareBitsWithin(1, {0, 0, 2 * MaxRowBitsWidth, 0}, count),
                 TQuorvanError);
    EXPECT_THROW(Cells->VisitSquareBitsWithin(63, {0, 0, 1, 1}, count), TQuorvanError);
    EXPECT_EQ(rows, 0);
}

INSTANTIATE_ON_BOTH_ENGINES(RowBits);

// The block field's rows of bits come from its blocks; they must be the ones
// that its runs and squares give.
TEST(BlockRowBits, AreTheRowsMadeFromItsRunsAndSquares) {
    TBlockUniverse field;
    std::mt19937 random(11);
    std::uniform_int_distribution<int64_t> place(-700, 700);
    for (int index = 0; index < 4000; ++index)
        field.SetRun(place(random), place(random), 1 + random() % 40, true);
    const TLifeCells& cells = field;
    const TCellArea area{-513, -400, 641, 390};
    const auto rowsOf = [&](int Level, bool Own) {
        return Collect(FloorShift(area.Right, Level) - FloorShift(area.Left, Level) + 1,
                       [&](const TRowBitsVisitor& Visit) {
                           if (Own)
                               cells.VisitSquareBitsWithin(Level, area, Visit);
                           else
                               cells.TLifeCells::VisitSquareBitsWithin(Level, area, Visit);
                       });
    };
    for (int level = 0; level <= 12; ++level)
        EXPECT_TRUE(SameRows(rowsOf(level, true), rowsOf(level, false))) << "level " << level;
    const auto cellRows = [&](bool Own) {
        return Collect(area.Right - area.Left + 1, [&](const TRowBitsVisitor& Visit) {
            if (Own)
                cells.VisitRowBitsWithin(area, Visit);
            else
                cells.TLifeCells::VisitRowBitsWithin(area, Visit);
        });
    };
    EXPECT_TRUE(SameRows(cellRows(true), cellRows(false)));
}
