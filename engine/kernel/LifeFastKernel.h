// The bit-parallel generation step: the work plane's rows of 18 bytes held as
// four 64-bit lanes and advanced a whole row at a time with a bit-sliced
// neighbour count, on AVX2 when the processor has it and in plain 64-bit words
// otherwise. It computes the same cells as the table-driven row kernel.
// One row loop serves every rule: Conway's rule has a step of its own, an
// outer-totalistic rule runs on the bit-sliced neighbour counts (CountRule.h;
// the named rules compiled in, any other from its count code), and any other
// rule through its circuit (RuleCircuit.h) over the nine neighbourhood words.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

class TRuleCircuit;

// Bytes per work-plane row: a margin byte, the 16 bytes of a block row, a margin byte.
constexpr int32_t WordPlaneRowBytes = 18;
// Most rows of a plane: a block and margins for eight generations.
constexpr int32_t MaxWordRows = 144;

// One work-plane row. Lane 0 holds plane byte 0 in its low 8 bits, lanes 1
// and 2 hold bytes 1 .. 8 and 9 .. 16 (the block row) most significant byte
// first, lane 3 holds byte 17 in its top 8 bits. Read as one 256-bit string
// from lane 0's bit 7 to lane 3's bit 56, cells run left to right without a
// gap; every other bit is padding and stays 0.
struct alignas(32) TWordRow {
    uint64_t Lane[4];
};

// Rows First .. Last may hold live cells, every other row is empty; First > Last
// when no row does.
struct TRowSpan {
    int32_t First;
    int32_t Last;
};

// Eight bytes, the first the most significant, as one lane and back.
inline uint64_t LoadBigEndian64(const uint8_t* Bytes) {
    uint64_t value;
    std::memcpy(&value, Bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::little)
        value = __builtin_bswap64(value);
    return value;
}

inline void StoreBigEndian64(uint64_t Value, uint8_t* Bytes) {
    if constexpr (std::endian::native == std::endian::little)
        Value = __builtin_bswap64(Value);
    std::memcpy(Bytes, &Value, sizeof Value);
}

// Converts RowCount work-plane rows of 18 bytes to and from the lane layout,
// to run the step on a work plane as the table kernel does (the cross-checks
// do); the generation step builds its lane rows straight from the blocks.
void LoadWordRows(const uint8_t* Plane, int32_t RowCount, TWordRow* Rows);
void StoreWordRows(const TWordRow* Rows, int32_t RowCount, uint8_t* Plane);
// The exact span of the non-empty rows.
TRowSpan FindRowSpan(const TWordRow* Rows, int32_t RowCount);

// Generations generations of Life in place on Rows[0 .. RowCount - 1]
// (RowCount at most MaxWordRows), cells outside the rows counting as dead.
// Live must cover every non-empty row, and the rows up to Generations + 1
// beyond it must be initialised (they are read, and written when reached);
// the result is a span that covers the non-empty rows afterwards.
// AdvanceWordRows uses the fastest variant the processor runs; the others are
// there for cross-checks.
TRowSpan AdvanceWordRows(TWordRow* Rows, int32_t RowCount, TRowSpan Live, int32_t Generations);
TRowSpan AdvanceWordRowsScalar(TWordRow* Rows, int32_t RowCount, TRowSpan Live,
                               int32_t Generations);
TRowSpan AdvanceWordRowsAvx2(TWordRow* Rows, int32_t RowCount, TRowSpan Live, int32_t Generations);
bool Avx2StepAvailable();

// The same for a block part with margins of Generations rows: only rows
// Generations .. RowCount - 1 - Generations come out as AdvanceWordRows leaves
// them; the rows outside, which cannot reach them in time, are computed for
// fewer generations, the outermost not at all. Cuts the margins' share of the
// work on a block position.
TRowSpan AdvanceInnerRows(TWordRow* Rows, int32_t RowCount, TRowSpan Live, int32_t Generations);
TRowSpan AdvanceInnerRowsScalar(TWordRow* Rows, int32_t RowCount, TRowSpan Live,
                                int32_t Generations);
TRowSpan AdvanceInnerRowsAvx2(TWordRow* Rows, int32_t RowCount, TRowSpan Live, int32_t Generations);
// AdvanceInnerRows in stages: generations Done + 1 .. Done + Generations of
// such a pass, the earlier ones done, so that the block part can be read
// between stages. Changed carries which rows changed from stage to stage:
// Live before the first; Track says whether a stage follows that needs it.
// Live needs to cover the non-empty rows only where the caller reads them;
// the result covers them there afterwards.
// Circuit is the rule when it is not Conway's, else nullptr.
TRowSpan AdvanceInnerStage(TWordRow* Rows, int32_t RowCount, TRowSpan Live, TRowSpan& Changed,
                           int32_t Done, int32_t Generations, bool Track,
                           const TRuleCircuit* Circuit);
// AdvanceWordRows for any rule through its circuit: with Vector in AVX2
// when the processor has it, else in plain 64-bit words.
TRowSpan AdvanceWordRowsByRule(TWordRow* Rows, int32_t RowCount, TRowSpan Live, int32_t Generations,
                               const TRuleCircuit& Circuit, bool Vector);

// The same step on a plane of at most 64 columns, one word per row: the cells
// are the bits of CellMask, every other bit stays 0 and counts as dead, as do
// the rows outside. Generation g (from 1) computes only rows g .. RowCount - 1
// - g, so that after Generations generations the rows that far from either
// end hold the exact result and the others are stale. HashLife's leaves use
// it on 16 x 16 cells. Circuit as for AdvanceInnerStage.
void AdvanceNarrowInner(uint64_t* Rows, int32_t RowCount, uint64_t CellMask, int32_t Generations,
                        const TRuleCircuit* Circuit);
