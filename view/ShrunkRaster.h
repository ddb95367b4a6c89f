// The picture of the field area zoomed out to 1 : 2^k: one bit a pixel, set
// when any cell of the pixel's 2^k x 2^k square lives. Built straight from the
// stored blocks so that a whole board of them draws faster than a generation
// step: only the lines and blocks inside the view are visited, each once;
// blocks without a fish and rows outside a block's live rows are skipped; at
// 1 : 128 and beyond a block is one pixel or part of one and its cells are
// not read at all; below that, the rows of one pixel are ORed a 64-bit word
// at a time and narrowed to pixels by table. Serves TViewInfiniteLifeField.
#pragma once

#include "InfField.h"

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
    // from Field; the other rows keep what they held.
    void Build(const TInfiniteLifeField& Field, const TShrunkView& View, int32_t FirstRow,
               int32_t RowCount);
    // Pixel row Row, most significant bit leftmost, (Width + 7) / 8 bytes.
    const uint8_t* Row(int32_t Row) const {
        return FBits.data() + static_cast<size_t>(Row) * FStride;
    }

private:
    struct TRows {
        int32_t First;
        int32_t End;
    };
    void DrawLine(const TLifeLine& Line, const TShrunkView& View, TRows Rows);
    void PutBlockPixel(int64_t Column, int64_t PixelRow, TRows Rows);
    void DrawBlockRows(const TLifeBlock& Block, int64_t Column, int64_t BlockTop,
                       const TShrunkView& View, TRows Rows);
    void OrPixels(int64_t Row, int64_t Column, uint64_t Pixels, int32_t Count);

    int32_t FWidth;
    int32_t FHeight;
    size_t FStride;
    std::vector<uint8_t> FBits;
};
