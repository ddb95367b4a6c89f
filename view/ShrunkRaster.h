// The picture of the field area zoomed out to 1 : 2^k: one bit a pixel, set
// when any cell of the pixel's 2^k x 2^k square lives. The cells answer which
// squares of the drawn rows hold a live cell from their own structure (the
// block field from its blocks, HashLife from its tree), so that a whole board
// draws faster than a generation step. Serves TViewInfiniteLifeField.
#pragma once

#include "LifeUniverse.h"

#include <cstdint>
#include <vector>

// Which squares the raster shows: pixel (px, py) is square (LeftUnit + px,
// TopUnit + py) of side 2^Shrink, the square (u, v) holding the cells
// u * 2^Shrink .. (u + 1) * 2^Shrink - 1 across and likewise down.
struct TShrunkView {
    int64_t LeftUnit;
    int64_t TopUnit;
    int32_t Shrink; // 1 .. 31
};

class TShrunkRaster {
public:
    TShrunkRaster(int32_t Width, int32_t Height);

    // Pixel rows FirstRow .. FirstRow + RowCount - 1 (inside 0 .. Height - 1)
    // from Cells; the other rows keep what they held.
    void Build(const TLifeCells& Cells, const TShrunkView& View, int32_t FirstRow,
               int32_t RowCount);
    // Pixel row Row, most significant bit leftmost, (Width + 7) / 8 bytes.
    const uint8_t* Row(int32_t Row) const {
        return FBits.data() + static_cast<size_t>(Row) * FStride;
    }

private:
    int32_t FWidth;
    int32_t FHeight;
    size_t FStride;
    std::vector<uint8_t> FBits;
};
