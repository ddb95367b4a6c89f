/*
 * Checks the cells MakeLine produces between two points: exact lists for short lines, then
 * properties that must hold for many lines and for a very long one. Cells turns the result into
 * pairs that can be compared, and Reversed lets a line drawn backwards be matched with the forward
 * one.
 */
#include "MakeLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using TCells = std::vector<std::pair<int32_t, int32_t>>;

TCells Cells(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
    std::vector<TLinePoint> line;
    MakeLine(X0, Y0, X1, Y1, line);
    TCells cells;
    for (const TLinePoint& point : line)
        cells.emplace_back(point.X, point.Y);
    return cells;
}

TCells Reversed(TCells Cells) {
    std::reverse(Cells.begin(), Cells.end());
    return Cells;
}

} // namespace

TEST(MakeLine, SameCellsInEitherDirection) {
    struct TCase {
        int32_t X1, Y1;
        TCells Expected;
    };
    // Ties show the rule best: halfway from (0, 0) to (2, 1), y is 0.5 and the cell is (1, 0), and
    // it must be the same cell when starting from (2, 1).
    const TCase cases[] = {
        {5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {2, 1, {{0, 0}, {1, 0}, {2, 1}}},
        {1, 2, {{0, 0}, {0, 1}, {1, 2}}},
        {3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {-5, 2, {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}, {-4, 2}, {-5, 2}}},
        {0, -3, {{0, 0}, {0, -1}, {0, -2}, {0, -3}}},
        {0, 0, {{0, 0}}},
    };
    for (const TCase& test : cases) {
        EXPECT_EQ(Cells(0, 0, test.X1, test.Y1), test.Expected) << test.X1 << ", " << test.Y1;
        EXPECT_EQ(Cells(test.X1, test.Y1, 0, 0), Reversed(test.Expected))
            << "backwards from " << test.X1 << ", " << test.Y1;
    }
}

TEST(MakeLine, ManyLinesAreDirectionIndependentAndConnected) {
    for (int32_t x = -9; x <= 9; ++x) {
        for (int32_t y = -9; y <= 9; ++y) {
            const TCells forward = Cells(3, -2, x, y);
            EXPECT_EQ(Reversed(Cells(x, y, 3, -2)), forward) << x << ", " << y;
            // Neighbouring cells may differ by at most 1 in each direction, so a line has no gaps.
            for (size_t index = 1; index < forward.size(); ++index) {
                EXPECT_LE(std::abs(forward[index].first - forward[index - 1].first), 1);
                EXPECT_LE(std::abs(forward[index].second - forward[index - 1].second), 1);
            }
        }
    }
}

TEST(MakeLine, LongMovesKeepEveryCell) {
    // Longer than the 16000 points a fixed list would hold, and beyond 16 bits.
    const TCells line = Cells(-20000, 0, 50000, 7);
    // One cell per column, both ends included: 50000 + 20000 + 1.
    ASSERT_EQ(line.size(), 70001u);
    EXPECT_EQ(line.front(), (std::pair<int32_t, int32_t>{-20000, 0}));
    EXPECT_EQ(line.back(), (std::pair<int32_t, int32_t>{50000, 7}));
    for (size_t index = 1; index < line.size(); ++index)
        ASSERT_EQ(line[index].first, line[index - 1].first + 1);
}
