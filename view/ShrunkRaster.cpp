#include "ShrunkRaster.h"

#include "ViewScale.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

// Pixels of one byte of cells at 1 : 2, 1 : 4 and 1 : 8: for each group of
// 2^k cells, leftmost first, a 1 when any of them lives.
using TByteTable = std::array<uint8_t, 256>;

constexpr TByteTable MakeByteTable(int32_t Shrink) {
    TByteTable table{};
    const int32_t group = 1 << Shrink;
    for (int32_t value = 0; value < 256; ++value) {
        uint8_t pixels = 0;
        for (int32_t shift = 8 - group; shift >= 0; shift -= group)
            pixels = static_cast<uint8_t>(
                (pixels << 1) | (((value >> shift) & (group == 8 ? 0xFF : (1 << group) - 1)) != 0));
        table[value] = pixels;
    }
    return table;
}

constexpr std::array<TByteTable, 4> ByteTables = {TByteTable{}, MakeByteTable(1), MakeByteTable(2),
                                                  MakeByteTable(3)};

// Eight cells of a block row as one word, the leftmost cell in the top bit.
uint64_t LoadCells(const uint8_t* Bytes) {
    uint64_t word;
    std::memcpy(&word, Bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}

// The 128 >> Shrink pixels of a block row of 128 cells (High the left half),
// in the low bits, the leftmost pixel highest.
uint64_t NarrowRow(uint64_t High, uint64_t Low, int32_t Shrink) {
    uint64_t pixels = 0;
    if (Shrink <= 3) {
        const TByteTable& table = ByteTables[Shrink];
        const int32_t perByte = 8 >> Shrink;
        for (const uint64_t word : {High, Low})
            for (int32_t shift = 56; shift >= 0; shift -= 8)
                pixels = (pixels << perByte) | table[(word >> shift) & 0xFF];
        return pixels;
    }
    const int32_t group = 1 << Shrink;
    const uint64_t mask = group == 64 ? ~uint64_t{0} : (uint64_t{1} << group) - 1;
    for (const uint64_t word : {High, Low})
        for (int32_t shift = 64 - group; shift >= 0; shift -= group)
            pixels = (pixels << 1) | (((word >> shift) & mask) != 0 ? 1u : 0u);
    return pixels;
}

} // namespace

TShrunkRaster::TShrunkRaster(int32_t Width, int32_t Height)
    : FWidth(std::max(Width, 0)), FHeight(std::max(Height, 0)),
      FStride(static_cast<size_t>(FWidth + 7) / 8 + 1),
      FBits(FStride * static_cast<size_t>(FHeight)) {}

void TShrunkRaster::Build(const TInfiniteLifeField& Field, const TShrunkView& View,
                          int32_t FirstRow, int32_t RowCount) {
    const TRows rows{std::max(FirstRow, 0), std::min(FirstRow + RowCount, FHeight)};
    if (rows.First >= rows.End || FWidth == 0)
        return;
    std::memset(FBits.data() + static_cast<size_t>(rows.First) * FStride, 0,
                static_cast<size_t>(rows.End - rows.First) * FStride);
    // The block rows that reach the drawn pixel rows; 64-bit, as the view may
    // reach past the board's edge.
    const int32_t shrink = View.Shrink;
    const int64_t firstLine = FirstCellOfUnit(View.TopUnit + rows.First, shrink) >> 7;
    const int64_t lastLine = (FirstCellOfUnit(View.TopUnit + rows.End, shrink) - 1) >> 7;
    int32_t low = 0;
    int32_t high = Field.LineCount();
    while (low < high) {
        const int32_t middle = (low + high) / 2;
        if (Field.Line(static_cast<int16_t>(middle)).Key < firstLine)
            low = middle + 1;
        else
            high = middle;
    }
    for (int32_t index = low; index < Field.LineCount(); ++index) {
        const TLifeLine& line = Field.Line(static_cast<int16_t>(index));
        if (line.Key > lastLine)
            break;
        DrawLine(line, View, rows);
    }
}

void TShrunkRaster::DrawLine(const TLifeLine& Line, const TShrunkView& View, TRows Rows) {
    const int32_t shrink = View.Shrink;
    const int64_t firstColumn = FirstCellOfUnit(View.LeftUnit, shrink) >> 7;
    const int64_t lastColumn = (FirstCellOfUnit(View.LeftUnit + FWidth, shrink) - 1) >> 7;
    TLifeBlock* const* blocks = Line.MassBlocks;
    TLifeBlock* const* end = blocks + Line.BlockCount;
    TLifeBlock* const* slot =
        std::lower_bound(blocks, end, firstColumn,
                         [](const TLifeBlock* Block, int64_t Key) { return Block->Key < Key; });
    const int64_t blockTop = ((int64_t{Line.Key} * BlockSize) >> shrink) - View.TopUnit;
    for (; slot != end && (*slot)->Key <= lastColumn; ++slot) {
        const TLifeBlock& block = **slot;
        if (block.Population == 0)
            continue;
        const int64_t column = ((int64_t{block.Key} * BlockSize) >> shrink) - View.LeftUnit;
        if (shrink >= 7)
            PutBlockPixel(column, blockTop, Rows);
        else
            DrawBlockRows(block, column, blockTop, View, Rows);
    }
}

// From 1 : 128 on, a block with a fish is one fish pixel.
void TShrunkRaster::PutBlockPixel(int64_t Column, int64_t PixelRow, TRows Rows) {
    if (Column < 0 || Column >= FWidth || PixelRow < Rows.First || PixelRow >= Rows.End)
        return;
    FBits[static_cast<size_t>(PixelRow) * FStride + static_cast<size_t>(Column / 8)] |=
        static_cast<uint8_t>(0x80u >> (Column % 8));
}

// Hot path: for each pixel row of the block, the block rows it stands for
// (inside the live rows) are ORed as two words, then narrowed to pixels.
void TShrunkRaster::DrawBlockRows(const TLifeBlock& Block, int64_t Column, int64_t BlockTop,
                                  const TShrunkView& View, TRows Rows) {
    const int32_t shrink = View.Shrink;
    const TRowRange live = Block.LiveRows;
    if (live.Top > live.Bottom)
        return;
    const int64_t first = std::max<int64_t>({BlockTop + (live.Top >> shrink), Rows.First});
    const int64_t end = std::min<int64_t>(BlockTop + (live.Bottom >> shrink) + 1, Rows.End);
    const int32_t pixelsAcross = BlockSize >> shrink;
    for (int64_t pixelRow = first; pixelRow < end; ++pixelRow) {
        const int32_t top = static_cast<int32_t>(pixelRow - BlockTop) << shrink;
        const int32_t from = std::max<int32_t>(top, live.Top);
        const int32_t to = std::min<int32_t>(top + (1 << shrink) - 1, live.Bottom);
        uint64_t high = 0;
        uint64_t low = 0;
        for (int32_t row = from; row <= to; ++row) {
            high |= LoadCells(Block.Bits + row * BlockRowBytes);
            low |= LoadCells(Block.Bits + row * BlockRowBytes + 8);
        }
        if ((high | low) != 0)
            OrPixels(pixelRow, Column, NarrowRow(high, low, shrink), pixelsAcross);
    }
}

// ORs Count pixels (the low bits of Pixels, the leftmost highest) into row
// Row from Column on, clipped to the raster's width.
void TShrunkRaster::OrPixels(int64_t Row, int64_t Column, uint64_t Pixels, int32_t Count) {
    if (Column >= FWidth || Column + Count <= 0)
        return;
    if (Column < 0) {
        Count += static_cast<int32_t>(Column);
        Pixels &= Count == 64 ? ~uint64_t{0} : (uint64_t{1} << Count) - 1;
        Column = 0;
    }
    if (Column + Count > FWidth) {
        const int32_t cut = static_cast<int32_t>(Column + Count - FWidth);
        Pixels >>= cut;
        Count -= cut;
    }
    uint8_t* bytes = FBits.data() + static_cast<size_t>(Row) * FStride + Column / 8;
    const int32_t shift = static_cast<int32_t>(Column % 8);
    const uint64_t aligned = Pixels << (64 - Count); // the leftmost pixel in the top bit
    const int32_t byteCount = (shift + Count + 7) / 8;
    bytes[0] |= static_cast<uint8_t>(aligned >> (56 + shift));
    for (int32_t index = 1; index < byteCount; ++index)
        bytes[index] |= static_cast<uint8_t>((aligned << (8 * index - shift)) >> 56);
}
