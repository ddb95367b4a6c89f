#include "ShrunkGrid.h"
#include "EditTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Square (U, V) of side 2^Shrink holds a live cell of Grid at (X, Y), cell by cell.
bool SquareLit(const TCellGrid& Grid, int64_t X, int64_t Y, int32_t Shrink, int64_t U, int64_t V) {
    for (int32_t y = 0; y < Grid.Height(); ++y)
        for (int32_t x = 0; x < Grid.Width(); ++x)
            if (Grid.Cell(x, y) && ((X + x) >> Shrink) == U && ((Y + y) >> Shrink) == V)
                return true;
    return false;
}

} // namespace

// Random grids at aligned and unaligned places, negative ones included, at
// scales from one cell to squares much larger than the grid; the rows asked
// for reach past the grid on every side.
TEST(LitSquares, MatchTheSquaresOfTheLiveCells) {
    const struct {
        int32_t Width, Height;
        int64_t X, Y;
        int32_t Shrink;
    } cases[] = {
        {17, 9, 0, 0, 1},
        {17, 9, -5, 3, 1},
        {40, 21, 3, -13, 2},
        {64, 16, -64, -8, 3},
        {70, 33, 13, 7, 3},
        {70, 33, -2, 9, 4},
        {9, 70, 1000, -1, 5},
        {33, 5, -31, 2, 6},
        {130, 3, -100, 0, 0},
        {20, 20, -7, -7, 20},
        {5, 5, 2147483640, -2147483648LL, 31},
    };
    std::vector<uint8_t> lit;
    std::vector<uint8_t> scratch;
    uint32_t seed = 1;
    for (const auto& test : cases) {
        const TCellGrid grid = RandomGrid(seed++, test.Width, test.Height, 0.08);
        const int64_t firstU = (test.X >> test.Shrink) - 2;
        const int64_t lastU = ((test.X + test.Width - 1) >> test.Shrink) + 2;
        const int64_t firstV = (test.Y >> test.Shrink) - 1;
        const int64_t lastV = ((test.Y + test.Height - 1) >> test.Shrink) + 1;
        for (int64_t v = firstV; v <= lastV; ++v) {
            const auto count = static_cast<int32_t>(lastU - firstU + 1);
            LitSquares(grid, {test.X, test.Y, test.Shrink, v, firstU, count}, lit, scratch);
            ASSERT_EQ(lit.size(), static_cast<size_t>(count));
            for (int64_t u = firstU; u <= lastU; ++u)
                EXPECT_EQ(lit[static_cast<size_t>(u - firstU)] != 0,
                          SquareLit(grid, test.X, test.Y, test.Shrink, u, v))
                    << test.Width << " x " << test.Height << " at " << test.X << ", " << test.Y
                    << " 2^" << test.Shrink << ": square " << u << ", " << v;
        }
        // A row of squares that starts inside the grid and stops before its end.
        const int64_t middle = ((test.X + test.Width / 2) >> test.Shrink);
        LitSquares(grid, {test.X, test.Y, test.Shrink, test.Y >> test.Shrink, middle, 1}, lit,
                   scratch);
        EXPECT_EQ(lit[0] != 0,
                  SquareLit(grid, test.X, test.Y, test.Shrink, middle, test.Y >> test.Shrink));
    }
}
