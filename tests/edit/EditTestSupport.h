// Small fixtures for the editing tests: random grids, a grid compared cell
// by cell with a reference rule, and the cells of either engine read and
// written through the universe interface as the engine tests' plain set.
#pragma once

#include "CellGrid.h"
#include "EngineCells.h"
#include "FieldTestSupport.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

inline void FillCells(TLifeCells& Cells, const TCellSet& Live) {
    for (const TCell& cell : Live)
        Cells.SetCell(cell.X, cell.Y, true);
}

// Every live cell, read as runs.
inline TCellSet CellsOf(const TLifeCells& Cells) {
    TCellSet live;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        for (int64_t offset = 0; offset < Length; ++offset)
            live.insert(TCell{X + offset, Y});
    });
    return live;
}

// A suite whose cases run on each engine: Universe is a new one of the
// case's engine, with the kernel tables built.
class OnEachEngine : public ::testing::TestWithParam<TEngineKind> {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
    std::unique_ptr<TLifeUniverse> NewUniverse() const { return MakeUniverse(GetParam()); }
};
