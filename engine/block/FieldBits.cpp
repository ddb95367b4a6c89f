#include "FieldBits.h"

#include "Common.h"
#include "LifeFastKernel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int BlockLevel = 7;

int64_t FloorShift(int64_t Value, int Shift) {
    return Shift >= 63 ? (Value < 0 ? -1 : 0) : Value >> Shift;
}

// The first of Line's blocks whose key is at least Key.
TLifeBlock* const* FirstBlockFrom(const TLifeLine& Line, int64_t Key) {
    TLifeBlock* const* first = Line.MassBlocks;
    return std::lower_bound(
        first, first + Line.BlockCount, Key,
        [](const TLifeBlock* Block, int64_t Wanted) { return Block->Key < Wanted; });
}

// The field's lines met in row order: each Advance moves on to the first line
// whose block row (the key shifted by Shift) is not above Row.
class TLineWalk {
public:
    TLineWalk(const TInfiniteLifeField& Field, int Shift) : FField(Field), FShift(Shift) {}

    // The line of block row Row after Shift, or none; Row never decreases.
    const TLifeLine* At(int64_t Row) {
        while (FIndex < FField.LineCount() && RowOf(FIndex) < Row)
            ++FIndex;
        if (FIndex < FField.LineCount() && RowOf(FIndex) == Row)
            return &FField.Line(FIndex);
        return nullptr;
    }
    // The lines after the one At found that share its row.
    const TLifeLine* Next(int64_t Row) {
        if (FIndex + 1 < FField.LineCount() && RowOf(static_cast<int16_t>(FIndex + 1)) == Row)
            return &FField.Line(++FIndex);
        return nullptr;
    }

private:
    int64_t RowOf(int16_t Index) const { return FloorShift(FField.Line(Index).Key, FShift); }

    const TInfiniteLifeField& FField;
    int FShift;
    int16_t FIndex = 0;
};

// Calls Each(Y) for every row Y from Top to Bottom (Top <= Bottom) in Step
// steps, stopping at Bottom without passing the end of the 64-bit range.
template <typename TEach> void ForEachRow(int64_t Top, int64_t Bottom, int64_t Step, TEach&& Each) {
    for (int64_t y = Top;; y += Step) {
        Each(y);
        if (static_cast<uint64_t>(Bottom) - static_cast<uint64_t>(y) < static_cast<uint64_t>(Step))
            break;
    }
}

// Rows of cells: the block bytes of a row gathered from the byte boundary at
// or left of the area, then shifted into place.
class TCellRowReader {
public:
    TCellRowReader(int64_t Left, uint64_t Width)
        : FColumnKey(FloorShift(Left, BlockLevel)), FWidth(Width),
          FBytes(static_cast<size_t>((Width + 7) / 8)) {
        const auto column = static_cast<int32_t>(Left - FColumnKey * BlockSize);
        FShift = column % 8;
        FByteOffset = static_cast<size_t>(column / 8);
        FGathered.resize(FBytes + BlockRowBytes + 1);
        FRow.resize(FBytes + 1);
    }

    // Hot path: one search for the first block, then straight copies.
    const uint8_t* Read(const TLifeLine& Line, int32_t RowInBlock) {
        Gather(Line, RowInBlock);
        const uint8_t* source = FGathered.data() + FByteOffset;
        if (FShift == 0) {
            std::memcpy(FRow.data(), source, FBytes);
        } else {
            // Eight bytes at a time as one big-endian word, then the rest bytewise.
            size_t index = 0;
            for (; index + 8 <= FBytes; index += 8) {
                const uint64_t word = LoadBigEndian64(source + index);
                StoreBigEndian64((word << FShift) | (source[index + 8] >> (8 - FShift)),
                                 FRow.data() + index);
            }
            for (; index < FBytes; ++index)
                FRow[index] = static_cast<uint8_t>((source[index] << FShift) |
                                                   (source[index + 1] >> (8 - FShift)));
        }
        if (FWidth % 8 != 0)
            FRow[FBytes - 1] &= static_cast<uint8_t>(0xFFu << (8 - FWidth % 8));
        return FRow.data();
    }

private:
    // The block rows from block FColumnKey on, each block's 16 bytes or zeros
    // where a block is missing, until FGathered is full.
    void Gather(const TLifeLine& Line, int32_t RowInBlock) {
        TLifeBlock* const* slot = FirstBlockFrom(Line, FColumnKey);
        TLifeBlock* const* end = Line.MassBlocks + Line.BlockCount;
        const size_t rowOffset = static_cast<size_t>(RowInBlock) * BlockRowBytes;
        int64_t key = FColumnKey;
        for (size_t offset = 0; offset < FGathered.size(); offset += BlockRowBytes, ++key) {
            const size_t count = std::min<size_t>(BlockRowBytes, FGathered.size() - offset);
            if (slot != end && (*slot)->Key == key) {
                std::memcpy(&FGathered[offset], (*slot)->Bits + rowOffset, count);
                ++slot;
            } else {
                std::memset(&FGathered[offset], 0, count);
            }
        }
    }

    int64_t FColumnKey;
    uint64_t FWidth;
    size_t FBytes;
    int32_t FShift;
    size_t FByteOffset;
    std::vector<uint8_t> FGathered;
    std::vector<uint8_t> FRow;
};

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

// The 128 >> Level squares of a block row of 128 cells (High the left half),
// in the low bits, the leftmost highest.
uint64_t NarrowRow(uint64_t High, uint64_t Low, int Level) {
    uint64_t squares = 0;
    if (Level <= 3) {
        const TByteTable& table = ByteTables[Level];
        const int perByte = 8 >> Level;
        for (const uint64_t word : {High, Low})
            for (int shift = 56; shift >= 0; shift -= 8)
                squares = (squares << perByte) | table[(word >> shift) & 0xFF];
        return squares;
    }
    const int group = 1 << Level;
    const uint64_t mask = group == 64 ? ~uint64_t{0} : (uint64_t{1} << group) - 1;
    for (const uint64_t word : {High, Low})
        for (int shift = 64 - group; shift >= 0; shift -= group)
            squares = (squares << 1) | (((word >> shift) & mask) != 0 ? 1u : 0u);
    return squares;
}

// ORs Count bits (the low bits of Bits, the leftmost highest) into Row from
// Column on, cut to Width.
void OrBits(uint8_t* Row, int64_t Width, int64_t Column, uint64_t Bits, int Count) {
    if (Column >= Width || Column + Count <= 0)
        return;
    if (Column < 0) {
        Count += static_cast<int>(Column);
        Bits &= Count == 64 ? ~uint64_t{0} : (uint64_t{1} << Count) - 1;
        Column = 0;
    }
    if (Column + Count > Width) {
        const int cut = static_cast<int>(Column + Count - Width);
        Bits >>= cut;
        Count -= cut;
    }
    uint8_t* bytes = Row + Column / 8;
    const int shift = static_cast<int>(Column % 8);
    const uint64_t aligned = Bits << (64 - Count); // the leftmost bit on top
    const int byteCount = (shift + Count + 7) / 8;
    bytes[0] |= static_cast<uint8_t>(aligned >> (56 + shift));
    for (int index = 1; index < byteCount; ++index)
        bytes[index] |= static_cast<uint8_t>((aligned << (8 * index - shift)) >> 56);
}

// The rows of squares smaller than a block that one line holds: a row of
// Width squares from FirstSquare every Stride bytes of Rows.
struct TBand {
    int Level;
    int64_t FirstSquare;
    int64_t Width; // squares across
    size_t Stride;
    uint8_t* Rows;
};

// Rows of squares First .. Last (counted from the line's top) of Line into
// Band. Hot path: each block is read once, its rows of one square row
// (inside its live rows) ORed as two words, then narrowed to squares.
void FillBand(const TLifeLine& Line, const TBand& Band, int32_t First, int32_t Last) {
    std::memset(Band.Rows + First * Band.Stride, 0, (Last - First + 1) * Band.Stride);
    const int level = Band.Level;
    const int perBlock = BlockSize >> level;
    const int64_t firstKey = FloorShift(Band.FirstSquare, BlockLevel - level);
    const int64_t lastKey = FloorShift(Band.FirstSquare + Band.Width - 1, BlockLevel - level);
    TLifeBlock* const* end = Line.MassBlocks + Line.BlockCount;
    for (TLifeBlock* const* slot = FirstBlockFrom(Line, firstKey);
         slot != end && (*slot)->Key <= lastKey; ++slot) {
        const TLifeBlock& block = **slot;
        const TRowRange live = block.LiveRows;
        if (block.Population == 0 || live.Top > live.Bottom)
            continue;
        const int64_t column = int64_t{block.Key} * perBlock - Band.FirstSquare;
        const int32_t firstRow = std::max(First, live.Top >> level);
        const int32_t lastRow = std::min(Last, live.Bottom >> level);
        for (int32_t squareRow = firstRow; squareRow <= lastRow; ++squareRow) {
            const int32_t from = std::max<int32_t>(squareRow << level, live.Top);
            const int32_t to = std::min<int32_t>(((squareRow + 1) << level) - 1, live.Bottom);
            uint64_t high = 0;
            uint64_t low = 0;
            for (int32_t row = from; row <= to; ++row) {
                high |= LoadBigEndian64(block.Bits + row * BlockRowBytes);
                low |= LoadBigEndian64(block.Bits + row * BlockRowBytes + 8);
            }
            if ((high | low) != 0)
                OrBits(Band.Rows + squareRow * Band.Stride, Band.Width, column,
                       NarrowRow(high, low, level), perBlock);
        }
    }
}

// Squares of a block and more: a block with a live cell lights its square.
void SetLargeSquares(const TLifeLine& Line, int Level, int64_t FirstSquare, int64_t Width,
                     uint8_t* Row) {
    const int shift = Level - BlockLevel;
    const int64_t firstKey = FirstSquare * (int64_t{1} << shift);
    TLifeBlock* const* end = Line.MassBlocks + Line.BlockCount;
    for (TLifeBlock* const* slot = FirstBlockFrom(Line, firstKey); slot != end; ++slot) {
        const int64_t column = FloorShift((*slot)->Key, shift) - FirstSquare;
        if (column >= Width)
            break;
        if ((*slot)->Population > 0)
            Row[column / 8] |= static_cast<uint8_t>(0x80u >> (column % 8));
    }
}

// Rows of squares smaller than a block, a line's worth at a time.
void VisitSmallSquareBits(const TInfiniteLifeField& Field, int Level, const TCellArea& Area,
                          int64_t FirstSquare, int64_t Width, const TRowBitsVisitor& Visit) {
    const size_t stride = static_cast<size_t>((Width + 7) / 8);
    std::vector<uint8_t> rows(stride << (BlockLevel - Level));
    const std::vector<uint8_t> dead(stride, 0);
    const TBand band{Level, FirstSquare, Width, stride, rows.data()};
    const int64_t side = int64_t{1} << Level;
    const int64_t top = FloorShift(Area.Top, Level) * side;
    const int64_t bottom = FloorShift(Area.Bottom, Level) * side;
    TLineWalk lines(Field, 0);
    const TLifeLine* line = nullptr;
    int64_t lineKey = 0;
    ForEachRow(top, bottom, side, [&](int64_t Y) {
        const int64_t key = FloorShift(Y, BlockLevel);
        const int64_t lineTop = key * BlockSize;
        if (Y == top || key != lineKey) {
            lineKey = key;
            line = lines.At(key);
            // The line's rows of squares that the area meets.
            const int64_t lineBottom = lineTop + BlockSize - side;
            if (line != nullptr)
                FillBand(*line, band, static_cast<int32_t>((Y - lineTop) >> Level),
                         static_cast<int32_t>((std::min(bottom, lineBottom) - lineTop) >> Level));
        }
        if (line == nullptr)
            Visit(Y, dead.data());
        else
            Visit(Y, rows.data() + static_cast<size_t>((Y - lineTop) >> Level) * stride);
    });
}

// Rows of squares of a block and more: a block with a live cell lights its square.
void VisitLargeSquareBits(const TInfiniteLifeField& Field, int Level, const TCellArea& Area,
                          int64_t FirstSquare, int64_t Width, const TRowBitsVisitor& Visit) {
    std::vector<uint8_t> row(static_cast<size_t>((Width + 7) / 8));
    const int64_t side = int64_t{1} << Level;
    TLineWalk lines(Field, Level - BlockLevel);
    ForEachRow(FloorShift(Area.Top, Level) * side, FloorShift(Area.Bottom, Level) * side, side,
               [&](int64_t Y) {
                   std::fill(row.begin(), row.end(), 0);
                   const int64_t squareRow = FloorShift(Y, Level);
                   for (const TLifeLine* line = lines.At(squareRow); line != nullptr;
                        line = lines.Next(squareRow))
                       SetLargeSquares(*line, Level, FirstSquare, Width, row.data());
                   Visit(Y, row.data());
               });
}

} // namespace

void VisitFieldRowBits(const TInfiniteLifeField& Field, const TCellArea& Area,
                       const TRowBitsVisitor& Visit) {
    if (Area.Left > Area.Right || Area.Top > Area.Bottom)
        return;
    const uint64_t width = RowBitsWidth(Area.Left, Area.Right);
    TCellRowReader reader(Area.Left, width);
    const std::vector<uint8_t> dead(static_cast<size_t>((width + 7) / 8), 0);
    TLineWalk lines(Field, 0);
    ForEachRow(Area.Top, Area.Bottom, 1, [&](int64_t Y) {
        const int64_t key = FloorShift(Y, BlockLevel);
        const TLifeLine* line = lines.At(key);
        if (line == nullptr || line->BlockCount == 0)
            Visit(Y, dead.data());
        else
            Visit(Y, reader.Read(*line, static_cast<int32_t>(Y - key * BlockSize)));
    });
}

void VisitFieldSquareBits(const TInfiniteLifeField& Field, int Level, const TCellArea& Area,
                          const TRowBitsVisitor& Visit) {
    if (Level < 0 || Level > 62)
        throw TQuorvanError("A square's level must be 0 to 62");
    if (Level == 0) {
        VisitFieldRowBits(Field, Area, Visit);
        return;
    }
    if (Area.Left > Area.Right || Area.Top > Area.Bottom)
        return;
    const int64_t firstSquare = FloorShift(Area.Left, Level);
    const auto width =
        static_cast<int64_t>(RowBitsWidth(firstSquare, FloorShift(Area.Right, Level)));
    if (Level < BlockLevel)
        VisitSmallSquareBits(Field, Level, Area, firstSquare, width, Visit);
    else
        VisitLargeSquareBits(Field, Level, Area, firstSquare, width, Visit);
}
