// Reads the cell rows of a rectangle for drawing: the runs the cells visit,
// turned into rows of bits and handed on one at a time from the top, empty
// rows included, so that a whole view costs one visit of its runs and memory
// for one row. Serves TViewInfiniteLifeField with either engine.
#pragma once

#include "LifeUniverse.h"

#include <cstdint>
#include <functional>
#include <vector>

// Receives row Y as bits, cell X of the read in bit 7 of byte 0.
using TRowBitsVisitor = std::function<void(int64_t Y, const uint8_t* Row)>;

class TRowReader {
public:
    // Rows of NCells cells (NCells >= 0); every cell of the row is exact.
    TRowReader(const TLifeCells& Cells, int32_t NCells);

    // Rows Top .. Bottom from column X on, each once and in order, as
    // (NCells + 7) / 8 bytes. 64-bit, so that a view reaching past the
    // board's edge reads dead cells there instead of wrapping around.
    void Read(int64_t X, int64_t Top, int64_t Bottom, const TRowBitsVisitor& Visit);

private:
    const TLifeCells& FCells;
    int32_t FCellCount;
    std::vector<uint8_t> FRow;
};
