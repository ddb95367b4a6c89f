// Small fixtures for the editing tests: random grids and a grid compared
// cell by cell with a reference rule.
#pragma once

#include "CellGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

inline TCellGrid RandomGrid(uint32_t Seed, int32_t Width, int32_t Height, double Density) {
    std::mt19937 random(Seed);
    std::bernoulli_distribution live(Density);
    TCellGrid grid(Width, Height);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            grid.SetCell(x, y, live(random));
    return grid;
}

// Every cell (x, y) of Actual is Expected(x, y); names the first that is not.
inline ::testing::AssertionResult CellsAre(const TCellGrid& Actual, int32_t Width, int32_t Height,
                                           const std::function<bool(int32_t, int32_t)>& Expected) {
    if (Actual.Width() != Width || Actual.Height() != Height)
        return ::testing::AssertionFailure() << Actual.Width() << " x " << Actual.Height()
                                             << ", expected " << Width << " x " << Height;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            if (Actual.Cell(x, y) != Expected(x, y))
                return ::testing::AssertionFailure() << "cell (" << x << ", " << y << ") differs";
    return ::testing::AssertionSuccess();
}
