#include "BlockStep.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

constexpr int32_t BlockBytes = BlockSize * BlockRowBytes;

// Stands in for a missing neighbour, so that the copy loop needs no test per row.
constexpr uint8_t NoCells[BlockBytes] = {};

const uint8_t* BitsOrNone(const TLifeBlock* Block) {
    return Block ? Block->Bits : NoCells;
}

// Both ranges and the rows between them.
TRowRange Hull(TRowRange First, TRowRange Second) {
    return {std::min(First.Top, Second.Top), std::max(First.Bottom, Second.Bottom)};
}

// Rows Top .. End - 1 of To are about to be written: clears the rows its
// LiveRows say may be live beyond them, and those in between, so that all
// its other rows are empty. Most blocks have few live rows, so this is far
// less than clearing the block.
void ClearAround(TLifeBlock& To, int32_t Top, int32_t End) {
    const int32_t first = std::max<int32_t>(To.LiveRows.Top, 0);
    const int32_t end = std::min<int32_t>(To.LiveRows.Bottom, BlockSize - 1) + 1;
    if (first < Top)
        std::memset(To.Bits + first * BlockRowBytes, 0,
                    static_cast<size_t>((Top - first) * BlockRowBytes));
    if (end > End)
        std::memset(To.Bits + End * BlockRowBytes, 0,
                    static_cast<size_t>((end - End) * BlockRowBytes));
}

// The rows of Range among First .. First + RowCount - 1, as plane rows
// (PlaneRow is where row First goes), widen Span.
void WidenByRange(const TLifeBlock* Block, TRowRange TLifeBlock::*Range, int32_t First,
                  int32_t RowCount, int32_t PlaneRow, TRowSpan& Span) {
    if (Block == nullptr)
        return;
    const TRowRange rows = Block->*Range;
    const int32_t top = std::max<int32_t>(rows.Top, First);
    const int32_t bottom = std::min<int32_t>(rows.Bottom, First + RowCount - 1);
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

    // Plane rows that may receive live cells: the left block gives its byte
    // 15, the right block its byte 0.
    void Widen(TRowSpan& Span) const {
        WidenByRange(Left, &TLifeBlock::RightEdgeRows, First, RowCount, PlaneRow, Span);
        WidenByRange(Centre, &TLifeBlock::LiveRows, First, RowCount, PlaneRow, Span);
        WidenByRange(Right, &TLifeBlock::LeftEdgeRows, First, RowCount, PlaneRow, Span);
    }
};

void ClearRows(int32_t First, int32_t Last, TWordRow* Rows) {
    for (int32_t row = First; row <= Last; ++row)
        Rows[row] = TWordRow{};
}

// Hot path: writes the band's plane rows that lie in Touched, with the rows
// outside Live, the band's live rows, set to zero without reading the blocks.
void FillBand(const TBand& Band, TRowSpan Live, TRowSpan Touched, TWordRow* Rows) {
    const int32_t first = std::max(Touched.First, Band.PlaneRow);
    const int32_t last = std::min(Touched.Last, Band.PlaneRow + Band.RowCount - 1);
    const int32_t liveFirst = std::max(first, Live.First);
    const int32_t liveLast = std::min(last, Live.Last);
    if (liveFirst > liveLast) {
        ClearRows(first, last, Rows);
        return;
    }
    ClearRows(first, liveFirst - 1, Rows);
    const int32_t offset = (liveFirst - Band.PlaneRow + Band.First) * BlockRowBytes;
    CopyLaneRows(BitsOrNone(Band.Left) + offset, BitsOrNone(Band.Centre) + offset,
                 BitsOrNone(Band.Right) + offset, liveLast - liveFirst + 1, Rows + liveFirst);
    ClearRows(liveLast + 1, last, Rows);
}

// Rows and bytes of each edge strip, in TBlockEdge order.
struct TStrip {
    int32_t Top;
    int32_t Bottom;
    int32_t FirstByte;
    int32_t LastByte;
    TRowRange TLifeBlock::*Rows; // the row range that covers the strip's bytes
};
constexpr int32_t StripRows = 8;
constexpr int32_t LastStripTop = BlockSize - StripRows;
const TStrip Strips[beCount] = {
    {0, StripRows - 1, 0, BlockRowBytes - 1, &TLifeBlock::LiveRows},
    {LastStripTop, BlockSize - 1, 0, BlockRowBytes - 1, &TLifeBlock::LiveRows},
    {0, BlockSize - 1, 0, 0, &TLifeBlock::LeftEdgeRows},
    {0, BlockSize - 1, BlockRowBytes - 1, BlockRowBytes - 1, &TLifeBlock::RightEdgeRows},
    {0, StripRows - 1, 0, 0, &TLifeBlock::LeftEdgeRows},
    {0, StripRows - 1, BlockRowBytes - 1, BlockRowBytes - 1, &TLifeBlock::RightEdgeRows},
    {LastStripTop, BlockSize - 1, 0, 0, &TLifeBlock::LeftEdgeRows},
    {LastStripTop, BlockSize - 1, BlockRowBytes - 1, BlockRowBytes - 1, &TLifeBlock::RightEdgeRows},
};

} // namespace

void CopyLaneRowsPortable(const uint8_t* Left, const uint8_t* Centre, const uint8_t* Right,
                          int32_t Count, TWordRow* Rows) {
    for (int32_t row = 0; row < Count; ++row) {
        const int32_t offset = row * BlockRowBytes;
        Rows[row].Lane[0] = Left[offset + BlockRowBytes - 1];
        Rows[row].Lane[1] = LoadBigEndian64(Centre + offset);
        Rows[row].Lane[2] = LoadBigEndian64(Centre + offset + 8);
        Rows[row].Lane[3] = static_cast<uint64_t>(Right[offset]) << 56;
    }
}

#if defined(__x86_64__)
// One byte shuffle puts the centre's row in lane order, another the
// neighbours' bytes at the ends.
__attribute__((target("avx2"))) void CopyLaneRowsAvx2(const uint8_t* Left, const uint8_t* Centre,
                                                      const uint8_t* Right, int32_t Count,
                                                      TWordRow* Rows) {
    const __m256i centreOrder =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                         10, 9, 8, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i edgeOrder =
        _mm256_setr_epi8(15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0);
    for (int32_t row = 0; row < Count; ++row) {
        const int32_t offset = row * BlockRowBytes;
        const __m256i centre = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(Centre + offset)));
        const __m256i edges = _mm256_inserti128_si256(
            _mm256_castsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(Left + offset))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(Right + offset)), 1);
        _mm256_store_si256(reinterpret_cast<__m256i*>(Rows + row),
                           _mm256_or_si256(_mm256_shuffle_epi8(centre, centreOrder),
                                           _mm256_shuffle_epi8(edges, edgeOrder)));
    }
}
#else
void CopyLaneRowsAvx2(const uint8_t* Left, const uint8_t* Centre, const uint8_t* Right,
                      int32_t Count, TWordRow* Rows) {
    CopyLaneRowsPortable(Left, Centre, Right, Count, Rows);
}
#endif

void CopyLaneRows(const uint8_t* Left, const uint8_t* Centre, const uint8_t* Right, int32_t Count,
                  TWordRow* Rows) {
    static const bool avx2 = Avx2StepAvailable();
    if (avx2)
        CopyLaneRowsAvx2(Left, Centre, Right, Count, Rows);
    else
        CopyLaneRowsPortable(Left, Centre, Right, Count, Rows);
}

namespace {

// Whether the block's row ranges prove strip Edge empty.
bool EdgeKnownEmpty(const TLifeBlock& Block, TBlockEdge Edge) {
    const TStrip& strip = Strips[Edge];
    const TRowRange rows = Block.*strip.Rows;
    return std::max<int32_t>(rows.Top, strip.Top) > std::min<int32_t>(rows.Bottom, strip.Bottom);
}

// Whether strip Edge holds the same cells in both blocks.
bool SameEdge(const TLifeBlock& First, const TLifeBlock& Second, TBlockEdge Edge) {
    const TStrip& strip = Strips[Edge];
    // Rows outside both blocks' ranges hold no live cell in either.
    const TRowRange first = First.*strip.Rows;
    const TRowRange second = Second.*strip.Rows;
    const int32_t top = std::max<int32_t>(strip.Top, std::min(first.Top, second.Top));
    const int32_t bottom = std::min<int32_t>(strip.Bottom, std::max(first.Bottom, second.Bottom));
    if (top > bottom)
        return true;
    if (strip.FirstByte == 0 && strip.LastByte == BlockRowBytes - 1)
        return std::memcmp(First.Bits + top * BlockRowBytes, Second.Bits + top * BlockRowBytes,
                           static_cast<size_t>((bottom - top + 1) * BlockRowBytes)) == 0;
    for (int32_t row = top; row <= bottom; ++row) {
        const int32_t offset = row * BlockRowBytes + strip.FirstByte;
        if (First.Bits[offset] != Second.Bits[offset])
            return false;
    }
    return true;
}

// Lays out the block with margins of Count rows above and below and one byte
// left and right (2 * Count + 128 rows) and returns a span that covers its
// non-empty rows, as the blocks' row ranges bound them (empty when they
// prove every row empty). Only the rows that AdvanceInnerRows over Count
// generations can reach from the neighbours' live rows are written; it
// reads no others.
TRowSpan FillLaneRows(const TNeighbourhood& Source, int16_t Count, TWordRow* Rows) {
    const TLifeBlock* const* block = Source.Block;
    const TBand bands[3] = {{block[0], block[1], block[2], BlockSize - Count, Count, 0},
                            {block[3], block[4], block[5], 0, BlockSize, Count},
                            {block[6], block[7], block[8], 0, Count, Count + BlockSize}};
    TRowSpan bandLive[3];
    TRowSpan live{MaxWordRows, -1};
    for (int band = 0; band < 3; ++band) {
        bandLive[band] = {MaxWordRows, -1};
        bands[band].Widen(bandLive[band]);
        live = {std::min(live.First, bandLive[band].First),
                std::max(live.Last, bandLive[band].Last)};
    }
    if (live.First > live.Last)
        return live;
    // Count generations write at most Count rows beyond the live rows and read
    // one more; rows further out are neither read nor written.
    const TRowSpan touched{std::max(0, live.First - Count - 1),
                           std::min(BlockSize + 2 * Count - 1, live.Last + Count + 1)};
    for (int band = 0; band < 3; ++band)
        FillBand(bands[band], bandLive[band], touched, Rows);
    return live;
}

// The two layers' rows: block row r is plane row r + Margin, the plane's
// margins above and below the block part Margin rows each.
TRowSpan PlaneRowsOf(TRowRange Rows, int32_t Margin) {
    return {Rows.Top + Margin, Rows.Bottom + Margin};
}

// The block rows (0 .. 127) of the block part that Live covers; none, as
// First = Last + 1 within 0 .. 128, when Live lies in a margin, as it may
// after the early stages of a pass.
TRowSpan BlockRowsOf(int16_t Count, TRowSpan Live) {
    const int32_t first = std::clamp<int32_t>(Live.First - Count, 0, BlockSize);
    return {first, std::clamp<int32_t>(Live.Last - Count, first - 1, BlockSize - 1)};
}

// Hot path: StoreBlockPart, inlined into a variant for processors with
// population count and byte-swapping store instructions and one for others.
__attribute__((always_inline)) inline int32_t StoreRows(const TWordRow* Rows, int16_t Count,
                                                        TRowSpan Live, TLifeBlock& Block) {
    const TRowSpan rows = BlockRowsOf(Count, Live);
    uint8_t* bits = Block.Bits;
    TRowRange live{BlockSize, -1};
    TRowRange leftEdge = live;
    TRowRange rightEdge = live;
    int32_t population = 0;
    ClearAround(Block, rows.First, rows.Last + 1);
    for (int32_t row = rows.First; row <= rows.Last; ++row) {
        const uint64_t left = Rows[Count + row].Lane[1];
        const uint64_t right = Rows[Count + row].Lane[2];
        StoreBigEndian64(left, bits + row * BlockRowBytes);
        StoreBigEndian64(right, bits + row * BlockRowBytes + 8);
        if ((left | right) == 0)
            continue;
        population += __builtin_popcountll(left) + __builtin_popcountll(right);
        const int16_t at = static_cast<int16_t>(row);
        live.Top = std::min(live.Top, at);
        live.Bottom = at;
        if ((left >> 56) != 0) {
            leftEdge.Top = std::min(leftEdge.Top, at);
            leftEdge.Bottom = at;
        }
        if ((right & 0xFF) != 0) {
            rightEdge.Top = std::min(rightEdge.Top, at);
            rightEdge.Bottom = at;
        }
    }
    Block.LiveRows = live;
    Block.LeftEdgeRows = leftEdge;
    Block.RightEdgeRows = rightEdge;
    return population;
}

#if defined(__x86_64__)
// For processors that count bits and store bytes swapped in one instruction
// each, as every one with AVX2 does.
__attribute__((target("popcnt,movbe"))) int32_t StoreRowsFast(const TWordRow* Rows, int16_t Count,
                                                              TRowSpan Live, TLifeBlock& Block) {
    return StoreRows(Rows, Count, Live, Block);
}

bool FastStoreAvailable() {
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_POPCNT) != 0 &&
           (ecx & bit_MOVBE) != 0;
}

int32_t StoreRowsPortable(const TWordRow* Rows, int16_t Count, TRowSpan Live, TLifeBlock& Block) {
    return StoreRows(Rows, Count, Live, Block);
}
#endif

// Writes the block part (rows Count .. Count + 127, lanes 1 and 2) into a
// block's Bits, sets its row ranges and returns its live cells. Only the
// rows the block's LiveRows cover beyond the part's are cleared.
int32_t StoreBlockPart(const TWordRow* Rows, int16_t Count, TRowSpan Live, TLifeBlock& Block) {
#if defined(__x86_64__)
    static const bool fast = FastStoreAvailable();
    return fast ? StoreRowsFast(Rows, Count, Live, Block)
                : StoreRowsPortable(Rows, Count, Live, Block);
#else
    return StoreRows(Rows, Count, Live, Block);
#endif
}

void GiveIdentity(TLifeBlock& Block, uint64_t FreshIdentity) {
    Block.Identity = FreshIdentity;
    std::fill(std::begin(Block.EdgeIdentity), std::end(Block.EdgeIdentity), FreshIdentity);
}

// Stores the block part of Rows (margins of Margin rows) into Block and
// identifies it, as ComputeIdentifiedStages does for one stage. When Block is Old, the
// part is stored apart first, as identifying it reads Old.
const TLifeBlock* StoreIdentifiedPart(const TWordRow* Rows, int16_t Margin, TRowSpan Live,
                                      TLifeBlock& Block, const TLifeBlock* Old,
                                      const TLifeBlock* Centre, uint64_t FreshIdentity,
                                      bool CompareEdges) {
    if (&Block != Old) {
        GiveIdentity(Block, FreshIdentity);
        Block.Population = StoreBlockPart(Rows, Margin, Live, Block);
        if (Block.Population <= 0)
            return nullptr;
        return IdentifyResult(Block, Old, Centre, CompareEdges);
    }
    TLifeBlock result;
    // Identifying compares the result's rows within its own live rows and Old's
    // or the centre's: only those need to be known empty.
    result.LiveRows = Centre == nullptr ? Old->LiveRows : Hull(Old->LiveRows, Centre->LiveRows);
    GiveIdentity(result, FreshIdentity);
    // Identifying compares populations first: Old keeps its own until then.
    result.Population = StoreBlockPart(Rows, Margin, Live, result);
    if (result.Population <= 0) {
        Block.Population = 0;
        return nullptr;
    }
    const TLifeBlock* same = IdentifyResult(result, Old, Centre, CompareEdges);
    const int32_t top = std::max<int32_t>(result.LiveRows.Top, 0);
    CopyRows(result.Bits + top * BlockRowBytes, top, result.LiveRows.Bottom + 1, Block);
    Block.Population = result.Population;
    Block.Identity = result.Identity;
    std::copy(std::begin(result.EdgeIdentity), std::end(result.EdgeIdentity),
              std::begin(Block.EdgeIdentity));
    Block.LiveRows = result.LiveRows;
    Block.LeftEdgeRows = result.LeftEdgeRows;
    Block.RightEdgeRows = result.RightEdgeRows;
    return same;
}

// A stage's block when it holds cells, else nullptr: an empty one's other
// contents mean nothing.
const TLifeBlock* Holding(const TLifeBlock* Block) {
    return Block != nullptr && Block->Population > 0 ? Block : nullptr;
}

} // namespace

// Touches nothing shared, so positions may be computed on several threads
// at once.
void ComputeIdentifiedStages(const TNeighbourhood& Source, int16_t Count, int16_t Depth,
                             TLifeBlock* const* Blocks, const TLifeBlock* Old,
                             uint64_t FirstFreshIdentity, const TLifeBlock** Same,
                             const TRuleCircuit* Circuit) {
    const int16_t margin = static_cast<int16_t>(Count * Depth);
    alignas(32) TWordRow rows[MaxWordRows];
    TRowSpan live = FillLaneRows(Source, margin, rows);
    if (live.First > live.Last) {
        for (int16_t stage = 0; stage < Depth; ++stage) {
            Same[stage] = nullptr;
            if (Blocks[stage] != nullptr)
                Blocks[stage]->Population = 0;
        }
        return;
    }
    TRowSpan changed = live;
    for (int16_t stage = 0; stage < Depth; ++stage) {
        Same[stage] = nullptr;
        live = AdvanceInnerStage(rows, BlockSize + 2 * margin, live, changed, stage * Count, Count,
                                 stage + 1 < Depth, Circuit);
        TLifeBlock* block = Blocks[stage];
        if (block == nullptr)
            continue;
        // A stage equals the one before it when the cells stand still, and
        // the one before that when they blink. The last one, which the next
        // pass reads, is also identified with the source's centre where they
        // agree, even in an edge only, so that the next pass's neighbourhoods
        // are this one's where nothing changed for good.
        const TLifeBlock* twoBefore = stage == 0 ? Old
                                      : stage == 1 || stage == Depth - 1
                                          ? Source.Block[4]
                                          : Holding(Blocks[stage - 2]);
        const TLifeBlock* before = stage == 0 ? Source.Block[4] : Holding(Blocks[stage - 1]);
        // Only the last stage is swept from, so only its edges' identities need
        // to be found again.
        Same[stage] = StoreIdentifiedPart(rows, margin, live, *block, twoBefore, before,
                                          FirstFreshIdentity + static_cast<uint64_t>(stage),
                                          stage == Depth - 1);
        // The next stage is read only in the block part: its live rows
        // there are this one's and those that change.
        live = block->Population > 0 ? PlaneRowsOf(block->LiveRows, margin)
                                     : TRowSpan{BlockSize + 2 * margin, -1};
    }
}

void CopyRows(const uint8_t* Rows, int32_t Top, int32_t End, TLifeBlock& To) {
    ClearAround(To, Top, End);
    std::memcpy(To.Bits + Top * BlockRowBytes, Rows,
                static_cast<size_t>((End - Top) * BlockRowBytes));
}

// Rows outside both blocks' live rows are empty in both and need no compare.
namespace {

// Whether the two blocks hold the same cells.
bool SameCells(const TLifeBlock& First, const TLifeBlock& Second) {
    if (First.Population != Second.Population)
        return false;
    const int32_t top = std::min(First.LiveRows.Top, Second.LiveRows.Top);
    const int32_t bottom = std::max(First.LiveRows.Bottom, Second.LiveRows.Bottom);
    if (top > bottom)
        return true;
    return std::memcmp(First.Bits + top * BlockRowBytes, Second.Bits + top * BlockRowBytes,
                       static_cast<size_t>((bottom - top + 1) * BlockRowBytes)) == 0;
}

// The identity of Block's strip Edge: see IdentifyResult.
uint64_t EdgeIdentityOf(const TLifeBlock& Block, TBlockEdge Edge, const TLifeBlock* Same,
                        const TLifeBlock* Old, const TLifeBlock* Centre, bool CompareEdges) {
    if (EdgeKnownEmpty(Block, Edge))
        return 0;
    if (Same != nullptr)
        return Same->EdgeIdentity[Edge];
    if (!CompareEdges)
        return Block.EdgeIdentity[Edge];
    for (const TLifeBlock* other : {Old, Centre})
        if (other != nullptr && other->EdgeIdentity[Edge] != 0 && SameEdge(Block, *other, Edge))
            return other->EdgeIdentity[Edge];
    return Block.EdgeIdentity[Edge];
}

} // namespace

const TLifeBlock* IdentifyResult(TLifeBlock& Block, const TLifeBlock* Old, const TLifeBlock* Centre,
                                 bool CompareEdges) {
    const TLifeBlock* same = Old != nullptr && SameCells(Block, *Old)         ? Old
                             : Centre != nullptr && SameCells(Block, *Centre) ? Centre
                                                                              : nullptr;
    if (same != nullptr)
        Block.Identity = same->Identity;
    for (int index = 0; index < beCount; ++index) {
        const TBlockEdge edge = static_cast<TBlockEdge>(index);
        Block.EdgeIdentity[index] = EdgeIdentityOf(Block, edge, same, Old, Centre, CompareEdges);
    }
    return same;
}
