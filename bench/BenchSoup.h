// The random soups the benchmarks run on: each benchmark keeps its own seed,
// so that its figures stay comparable with earlier runs.
#pragma once

#include "LifeUniverse.h"

#include <cstdint>
#include <random>

// Half of the cells of a Side x Side square live, its top left corner at
// (Left, Top).
inline void PutSoup(TLifeCells& Cells, int32_t Side, uint32_t Seed, int32_t Left = 0,
                    int32_t Top = 0) {
    std::mt19937 random(Seed);
    std::bernoulli_distribution live(0.5);
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = 0; x < Side; ++x)
            if (live(random))
                Cells.SetCell(Left + x, Top + y, true);
}
