#include "block_step.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int32_t BlockBytes = BlockSize * BlockRowBytes;

// Stands in for a missing neighbour, so that the copy loop needs no test per row.
constexpr uint8_t NoCells[BlockBytes] = {};

const uint8_t* BitsOrNone(const TLifeBlock* Block) {
    return Block ? Block->Bits : NoCells;
}

// The rows First .. First + RowCount - 1 of a block that may hold live cells,
// as plane rows (PlaneRow is where row First goes); widens Span by them.
void WidenByBlock(const TLifeBlock* Block, int32_t First, int32_t RowCount, int32_t PlaneRow,
                  TRowSpan& Span) {
    if (Block == nullptr)
        return;
    const int32_t top = std::max<int32_t>(Block->LiveTop, First);
    const int32_t bottom = std::min<int32_t>(Block->LiveBottom, First + RowCount - 1);
    if (top > bottom)
        return;
    Span.First = std::min(Span.First, PlaneRow + top - First);
    Span.Last = std::max(Span.Last, PlaneRow + bottom - First);
}

// One row of three neighbour blocks: which of its block rows go where in the plane.
struct TBand {
    const TLifeBlock* Left;
    const TLifeBlock* Centre;
    const TLifeBlock* Right;
    int32_t First;    // first block row taken
    int32_t RowCount; // block rows taken
    int32_t PlaneRow; // plane row of block row First
};

// Hot path: writes the band's plane rows that lie in Touched, with the rows
// outside the band's live rows set to zero without reading the blocks, and
// widens Live by every non-empty row written.
void FillBand(const TBand& Band, TRowSpan Touched, TWordRow* Rows, TRowSpan& Live) {
    TRowSpan live{MaxPlaneRows, -1};
    WidenByBlock(Band.Left, Band.First, Band.RowCount, Band.PlaneRow, live);
    WidenByBlock(Band.Centre, Band.First, Band.RowCount, Band.PlaneRow, live);
    WidenByBlock(Band.Right, Band.First, Band.RowCount, Band.PlaneRow, live);
    const int32_t first = std::max(Touched.First, Band.PlaneRow);
    const int32_t last = std::min(Touched.Last, Band.PlaneRow + Band.RowCount - 1);
    const uint8_t* left = BitsOrNone(Band.Left) + BlockRowBytes - 1;
    const uint8_t* centre = BitsOrNone(Band.Centre);
    const uint8_t* right = BitsOrNone(Band.Right);
    for (int32_t planeRow = first; planeRow <= last; ++planeRow) {
        TWordRow& row = Rows[planeRow];
        if (planeRow < live.First || planeRow > live.Last) {
            row = TWordRow{};
            continue;
        }
        const int32_t offset = (planeRow - Band.PlaneRow + Band.First) * BlockRowBytes;
        row.Lane[0] = left[offset];
        row.Lane[1] = LoadBigEndian64(centre + offset);
        row.Lane[2] = LoadBigEndian64(centre + offset + 8);
        row.Lane[3] = static_cast<uint64_t>(right[offset]) << 56;
        if ((row.Lane[0] | row.Lane[1] | row.Lane[2] | row.Lane[3]) != 0) {
            Live.First = std::min(Live.First, planeRow);
            Live.Last = std::max(Live.Last, planeRow);
        }
    }
}

int32_t CountLanesPortable(const TWordRow* Rows, int32_t First, int32_t Last) {
    int32_t population = 0;
    for (int32_t row = First; row <= Last; ++row)
        population += std::popcount(Rows[row].Lane[1]) + std::popcount(Rows[row].Lane[2]);
    return population;
}

#if defined(__x86_64__)
__attribute__((target("popcnt"))) int32_t CountLanesPopcnt(const TWordRow* Rows, int32_t First,
                                                           int32_t Last) {
    int32_t population = 0;
    for (int32_t row = First; row <= Last; ++row)
        population +=
            __builtin_popcountll(Rows[row].Lane[1]) + __builtin_popcountll(Rows[row].Lane[2]);
    return population;
}

int32_t CountLanes(const TWordRow* Rows, int32_t First, int32_t Last) {
    static const bool hasPopcnt = __builtin_cpu_supports("popcnt");
    return hasPopcnt ? CountLanesPopcnt(Rows, First, Last) : CountLanesPortable(Rows, First, Last);
}
#else
int32_t CountLanes(const TWordRow* Rows, int32_t First, int32_t Last) {
    return CountLanesPortable(Rows, First, Last);
}
#endif

} // namespace

TRowSpan FillLaneRows(const TNeighbourhood& Source, int16_t Count, TWordRow* Rows) {
    const TLifeBlock* const* block = Source.Block;
    const TBand bands[3] = {{block[0], block[1], block[2], BlockSize - Count, Count, 0},
                            {block[3], block[4], block[5], 0, BlockSize, Count},
                            {block[6], block[7], block[8], 0, Count, Count + BlockSize}};
    TRowSpan live{MaxPlaneRows, -1};
    for (const TBand& band : bands) {
        WidenByBlock(band.Left, band.First, band.RowCount, band.PlaneRow, live);
        WidenByBlock(band.Centre, band.First, band.RowCount, band.PlaneRow, live);
        WidenByBlock(band.Right, band.First, band.RowCount, band.PlaneRow, live);
    }
    if (live.First > live.Last)
        return live;
    // Count generations reach at most Count rows beyond the live rows; rows
    // further out are neither read nor written.
    const TRowSpan touched{std::max(0, live.First - Count),
                           std::min(BlockSize + 2 * Count - 1, live.Last + Count)};
    TRowSpan filled{MaxPlaneRows, -1};
    for (const TBand& band : bands)
        FillBand(band, touched, Rows, filled);
    return filled;
}

TRowSpan BlockRowsOf(int16_t Count, TRowSpan Live) {
    return {std::max<int32_t>(Live.First - Count, 0),
            std::min<int32_t>(Live.Last - Count, BlockSize - 1)};
}

int32_t CountBlockPart(const TWordRow* Rows, int16_t Count, TRowSpan Live) {
    const TRowSpan rows = BlockRowsOf(Count, Live);
    return CountLanes(Rows, rows.First + Count, rows.Last + Count);
}

void StoreBlockPart(const TWordRow* Rows, int16_t Count, TRowSpan Live, uint8_t* Bits) {
    const TRowSpan rows = BlockRowsOf(Count, Live);
    if (rows.First > rows.Last) {
        std::memset(Bits, 0, BlockBytes);
        return;
    }
    std::memset(Bits, 0, rows.First * BlockRowBytes);
    for (int32_t row = rows.First; row <= rows.Last; ++row) {
        StoreBigEndian64(Rows[Count + row].Lane[1], Bits + row * BlockRowBytes);
        StoreBigEndian64(Rows[Count + row].Lane[2], Bits + row * BlockRowBytes + 8);
    }
    std::memset(Bits + (rows.Last + 1) * BlockRowBytes, 0,
                (BlockSize - 1 - rows.Last) * BlockRowBytes);
}
