// The whole-rows write of the field: editing (paste, clear, undo) writes
// rectangles of cells a row at a time, one block piece per step, instead of
// cell by cell.
#include "InfField.h"

#include "LifeFastKernel.h"

#include <bit>
#include <cstring>

namespace {

// 64 bits of Buf from bit BitOffset on, the first in the top bit; bits before
// 0 and from BitCount on read as 0.
uint64_t BitsAt(const uint8_t* Buf, int64_t BitOffset, int64_t BitCount) {
    const int64_t byteCount = (BitCount + 7) / 8;
    const int64_t firstByte = BitOffset >> 3;
    const int32_t shift = static_cast<int32_t>(BitOffset & 7);
    auto byteAt = [&](int64_t Index) -> uint64_t {
        return Index >= 0 && Index < byteCount ? Buf[Index] : 0u;
    };
    uint64_t value = 0;
    for (int64_t index = firstByte; index < firstByte + 8; ++index)
        value = (value << 8) | byteAt(index);
    if (shift > 0)
        value = (value << shift) | (byteAt(firstByte + 8) >> (8 - shift));
    const int64_t kept = BitCount - BitOffset;
    if (kept <= 0)
        return 0;
    return kept >= 64 ? value : value & (~uint64_t{0} << (64 - kept));
}

// The columns First .. First + Count - 1 of a block row inside half Half,
// as a big-endian 64-bit mask.
uint64_t PieceMask(int32_t First, int32_t Count, int32_t Half) {
    const int32_t start = Half * 64;
    const int32_t from = First > start ? First - start : 0;
    const int32_t to = First + Count < start + 64 ? First + Count - start : 64;
    if (from >= to)
        return 0;
    return (~uint64_t{0} >> from) & (~uint64_t{0} << (64 - to));
}

void WidenRange(TRowRange& Range, int32_t Row) {
    Range.Top = static_cast<int16_t>(Row < Range.Top ? Row : Range.Top);
    Range.Bottom = static_cast<int16_t>(Row > Range.Bottom ? Row : Range.Bottom);
}

// One block piece of a row: the two halves to store under their masks.
struct TRowPiece {
    uint64_t Bits[2];
    uint64_t Mask[2];
    bool Live() const { return (Bits[0] | Bits[1]) != 0; }
};

TRowPiece PieceOf(const uint8_t* Buf, int64_t Done, int32_t NCells, int32_t Column, int32_t Count) {
    TRowPiece piece{};
    for (int32_t half = 0; half < 2; ++half) {
        piece.Mask[half] = PieceMask(Column, Count, half);
        if (piece.Mask[half] != 0)
            piece.Bits[half] = BitsAt(Buf, Done + half * 64 - Column, NCells) & piece.Mask[half];
    }
    return piece;
}

// Stores the piece in row Row of Block and keeps its population and live rows right.
void StorePiece(TLifeBlock& Block, int32_t Row, const TRowPiece& Piece) {
    for (int32_t half = 0; half < 2; ++half) {
        if (Piece.Mask[half] == 0)
            continue;
        uint8_t* bytes = Block.Bits + Row * BlockRowBytes + half * 8;
        const uint64_t old = LoadBigEndian64(bytes);
        const uint64_t now = (old & ~Piece.Mask[half]) | Piece.Bits[half];
        Block.Population += std::popcount(now) - std::popcount(old);
        StoreBigEndian64(now, bytes);
    }
    if (!Piece.Live())
        return;
    WidenRange(Block.LiveRows, Row);
    if ((Piece.Bits[0] >> 56) != 0)
        WidenRange(Block.LeftEdgeRows, Row);
    if ((Piece.Bits[1] & 0xffu) != 0)
        WidenRange(Block.RightEdgeRows, Row);
}

} // namespace

void TInfiniteLifeField::WriteRowSpan(const uint8_t* Buf, int32_t X, int32_t Y, int32_t NCells) {
    if (NCells <= 0)
        return;
    const int32_t rowKey = BlockKeyOf(Y);
    const int32_t row = static_cast<int32_t>(static_cast<uint32_t>(Y) & (BlockSize - 1));
    int16_t lineIndex;
    bool lineFound = FindLine(rowKey, lineIndex);
    int32_t colKey = BlockKeyOf(X);
    int32_t column = static_cast<int32_t>(static_cast<uint32_t>(X) & (BlockSize - 1));
    int64_t done = 0;
    while (done < NCells) {
        const int32_t count = static_cast<int32_t>(
            NCells - done < BlockSize - column ? NCells - done : BlockSize - column);
        const TRowPiece piece = PieceOf(Buf, done, NCells, column, count);
        int16_t blockIndex = 0;
        bool blockFound = lineFound && FindBlock(lineIndex, colKey, blockIndex);
        if (!blockFound && piece.Live()) {
            if (!lineFound)
                InsertLine(lineIndex, rowKey);
            lineFound = true;
            InsertBlockOrDropEmptyLine(lineIndex, blockIndex, colKey);
            blockFound = true;
        }
        if (blockFound) {
            TLifeBlock& block = *MassLines[lineIndex]->MassBlocks[blockIndex];
            StorePiece(block, row, piece);
            GiveNewIdentities(block);
        }
        done += count;
        column = 0;
        colKey = colKey == MaxBlockKey ? MinBlockKey : colKey + 1;
    }
}
