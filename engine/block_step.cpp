#include "block_step.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int32_t BlockBytes = BlockSize * BlockRowBytes;

// Stands in for a missing neighbour, so that the copy loops need no test per row.
constexpr uint8_t NoCells[BlockBytes] = {};

const uint8_t* BitsOrNone(const TLifeBlock* Block) {
    return Block ? Block->Bits : NoCells;
}

uint64_t LoadBigEndian64(const uint8_t* Bytes) {
    uint64_t value = 0;
    for (int index = 0; index < 8; ++index) {
        value = (value << 8) | Bytes[index];
    }
    return value;
}

void StoreBigEndian64(uint64_t Value, uint8_t* Bytes) {
    for (int index = 7; index >= 0; --index) {
        Bytes[index] = static_cast<uint8_t>(Value);
        Value >>= 8;
    }
}

// Copies block rows First .. First + RowCount - 1 of one row of three
// neighbours into the plane rows starting at Rows, and widens Live by every
// non-empty one of them.
void FillBand(const TLifeBlock* Left, const TLifeBlock* Centre, const TLifeBlock* Right,
              int32_t First, int32_t RowCount, TWordRow* Rows, int32_t PlaneRow, TRowSpan& Live) {
    if (!Left && !Centre && !Right) {
        std::memset(static_cast<void*>(Rows + PlaneRow), 0, sizeof(TWordRow) * RowCount);
        return;
    }
    const uint8_t* left = BitsOrNone(Left) + BlockRowBytes - 1;
    const uint8_t* centre = BitsOrNone(Centre);
    const uint8_t* right = BitsOrNone(Right);
    for (int32_t index = 0; index < RowCount; ++index) {
        const int32_t offset = (First + index) * BlockRowBytes;
        TWordRow& row = Rows[PlaneRow + index];
        row.Lane[0] = left[offset];
        row.Lane[1] = LoadBigEndian64(centre + offset);
        row.Lane[2] = LoadBigEndian64(centre + offset + 8);
        row.Lane[3] = static_cast<uint64_t>(right[offset]) << 56;
        if ((row.Lane[0] | row.Lane[1] | row.Lane[2] | row.Lane[3]) != 0) {
            Live.First = std::min(Live.First, PlaneRow + index);
            Live.Last = PlaneRow + index;
        }
    }
}

} // namespace

TRowSpan FillLaneRows(const TNeighbourhood& Source, int16_t Count, TWordRow* Rows) {
    const TLifeBlock* const* block = Source.Block;
    TRowSpan live{MaxPlaneRows, -1};
    FillBand(block[0], block[1], block[2], BlockSize - Count, Count, Rows, 0, live);
    FillBand(block[3], block[4], block[5], 0, BlockSize, Rows, Count, live);
    FillBand(block[6], block[7], block[8], 0, Count, Rows, Count + BlockSize, live);
    return live;
}

int32_t CountBlockPart(const TWordRow* Rows, int16_t Count, TRowSpan Live) {
    const int32_t first = std::max<int32_t>(Live.First, Count);
    const int32_t last = std::min<int32_t>(Live.Last, Count + BlockSize - 1);
    int32_t population = 0;
    for (int32_t row = first; row <= last; ++row) {
        population += std::popcount(Rows[row].Lane[1]) + std::popcount(Rows[row].Lane[2]);
    }
    return population;
}

void StoreBlockPart(const TWordRow* Rows, int16_t Count, TRowSpan Live, uint8_t* Bits) {
    const int32_t first = std::clamp<int32_t>(Live.First - Count, 0, BlockSize);
    const int32_t last = std::clamp<int32_t>(Live.Last - Count, -1, BlockSize - 1);
    if (first > last) {
        std::memset(Bits, 0, BlockBytes);
        return;
    }
    std::memset(Bits, 0, first * BlockRowBytes);
    for (int32_t row = first; row <= last; ++row) {
        StoreBigEndian64(Rows[Count + row].Lane[1], Bits + row * BlockRowBytes);
        StoreBigEndian64(Rows[Count + row].Lane[2], Bits + row * BlockRowBytes + 8);
    }
    std::memset(Bits + (last + 1) * BlockRowBytes, 0, (BlockSize - 1 - last) * BlockRowBytes);
}

bool BlockPartEquals(const TWordRow* Rows, int16_t Count, TRowSpan Live, const uint8_t* Bits) {
    for (int32_t row = 0; row < BlockSize; ++row) {
        const int32_t planeRow = Count + row;
        const bool live = planeRow >= Live.First && planeRow <= Live.Last;
        const uint64_t left = live ? Rows[planeRow].Lane[1] : 0;
        const uint64_t right = live ? Rows[planeRow].Lane[2] : 0;
        if (LoadBigEndian64(Bits + row * BlockRowBytes) != left ||
            LoadBigEndian64(Bits + row * BlockRowBytes + 8) != right) {
            return false;
        }
    }
    return true;
}
