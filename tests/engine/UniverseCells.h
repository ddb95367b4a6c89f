// The live cells of a universe as the engine tests' plain set, for
// comparing it with a block field or a reference run.
#pragma once

#include "FieldTestSupport.h"
#include "HashLifeUniverse.h"

// Every live cell of the universe, read from its leaves.
inline TCellSet UniverseCells(const THashLifeUniverse& Universe) {
    TCellSet cells;
    Universe.VisitLeaves([&](int64_t X, int64_t Y, uint64_t Bits) {
        for (int bit = 0; bit < 64; ++bit)
            if (Bits >> (63 - bit) & 1)
                cells.insert(TCell{X + bit % 8, Y + bit / 8});
    });
    return cells;
}

// Every live cell of any engine, read through the universe interface.
inline TCellSet CellsOf(const TLifeCells& Cells) {
    TCellSet cells;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        for (int64_t x = X; x < X + Length; ++x)
            cells.insert(TCell{x, Y});
    });
    return cells;
}
