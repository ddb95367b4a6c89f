#include "LifeFastKernel.h"

#include "RuleCircuit.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUORVAN_HAVE_AVX2_STEP 1
#include <immintrin.h>
#endif

namespace {

// The bits of each lane that are cells; the rest is padding (see TWordRow).
constexpr uint64_t LaneMask[4] = {0xFFull, ~0ull, ~0ull, 0xFF00000000000000ull};

// Per row, the live cells among each cell's left and right neighbours (Side,
// 0 .. 2) and among those and the cell itself (Whole, 0 .. 3), bit-sliced:
// bit 0 of each count in the Low word, bit 1 in the High word.
template <typename TBits> struct TRowSums { TBits SideLow, SideHigh, WholeLow, WholeHigh; };

template <typename TBits> inline TRowSums<TBits> RowSums(TBits Left, TBits Cells, TBits Right) {
    const TBits sideLow = Left ^ Right;
    const TBits sideHigh = Left & Right;
    return {sideLow, sideHigh, sideLow ^ Cells, sideHigh | (sideLow & Cells)};
}

// Bit-sliced Life rule on the neighbour count N (0 .. 8, the cell itself not
// counted) = Whole of the row above + Side of the cell's row + Whole of the row
// below. The cell lives when N = 3, or N = 2 and it lives now, that is when
// N0 | Centre is set and the weight-2 part of N is exactly 1 - which is
// exactly one of the three High bits and the carry out of the three Low bits.
template <typename TBits>
inline TBits LifeRule(const TRowSums<TBits>& Above, const TRowSums<TBits>& At,
                      const TRowSums<TBits>& Below, TBits Centre) {
    const TBits lowPair = Above.WholeLow ^ At.SideLow;
    const TBits count0 = lowPair ^ Below.WholeLow;
    const TBits carry = (Above.WholeLow & At.SideLow) | (lowPair & Below.WholeLow);
    const TBits highPair = Above.WholeHigh ^ At.SideHigh;
    const TBits highBoth = Above.WholeHigh & At.SideHigh;
    const TBits carryPair = Below.WholeHigh ^ carry;
    const TBits carryBoth = Below.WholeHigh & carry;
    const TBits exactlyOne = (highPair ^ carryPair) & ~(highBoth | carryBoth);
    return exactlyOne & (count0 | Centre);
}

// The count of live neighbours N as LifeRule adds it, all four bits of it
// (N is at most 8), as the inputs of a counted circuit; Cells[4] is the cell.
template <typename TBits>
inline void CountInputs(const TRowSums<TBits>& Above, const TRowSums<TBits>& At,
                        const TRowSums<TBits>& Below, TBits Centre, TBits* Cells) {
    const TBits lowPair = Above.WholeLow ^ At.SideLow;
    const TBits carry = (Above.WholeLow & At.SideLow) | (lowPair & Below.WholeLow);
    const TBits highPair = Above.WholeHigh ^ At.SideHigh;
    const TBits highBoth = Above.WholeHigh & At.SideHigh;
    const TBits carryPair = Below.WholeHigh ^ carry;
    const TBits carryBoth = Below.WholeHigh & carry;
    const TBits fourCarry = highPair & carryPair;
    Cells[0] = lowPair ^ Below.WholeLow;
    Cells[1] = highPair ^ carryPair;
    Cells[2] = highBoth ^ carryBoth ^ fourCarry;
    Cells[3] = (highBoth & carryBoth) | (fourCarry & (highBoth ^ carryBoth));
    Cells[4] = Centre;
}

struct TScalarSums {
    TRowSums<uint64_t> Lane[4];
};

inline TScalarSums ScalarRowSums(const TWordRow& Row) {
    TScalarSums sums;
    for (int lane = 0; lane < 4; ++lane) {
        const uint64_t bits = Row.Lane[lane];
        const uint64_t left = (bits >> 1) | (lane > 0 ? Row.Lane[lane - 1] << 63 : 0);
        const uint64_t right = (bits << 1) | (lane < 3 ? Row.Lane[lane + 1] >> 63 : 0);
        sums.Lane[lane] = RowSums(left, bits, right);
    }
    return sums;
}

} // namespace

void LoadWordRows(const uint8_t* Plane, int32_t RowCount, TWordRow* Rows) {
    for (int32_t row = 0; row < RowCount; ++row) {
        const uint8_t* bytes = Plane + row * WordPlaneRowBytes;
        Rows[row].Lane[0] = bytes[0];
        Rows[row].Lane[1] = LoadBigEndian64(bytes + 1);
        Rows[row].Lane[2] = LoadBigEndian64(bytes + 9);
        Rows[row].Lane[3] = static_cast<uint64_t>(bytes[17]) << 56;
    }
}

void StoreWordRows(const TWordRow* Rows, int32_t RowCount, uint8_t* Plane) {
    for (int32_t row = 0; row < RowCount; ++row) {
        uint8_t* bytes = Plane + row * WordPlaneRowBytes;
        bytes[0] = static_cast<uint8_t>(Rows[row].Lane[0]);
        StoreBigEndian64(Rows[row].Lane[1], bytes + 1);
        StoreBigEndian64(Rows[row].Lane[2], bytes + 9);
        bytes[17] = static_cast<uint8_t>(Rows[row].Lane[3] >> 56);
    }
}

TRowSpan FindRowSpan(const TWordRow* Rows, int32_t RowCount) {
    TRowSpan span{RowCount, -1};
    for (int32_t row = 0; row < RowCount; ++row) {
        const TWordRow& words = Rows[row];
        if ((words.Lane[0] | words.Lane[1] | words.Lane[2] | words.Lane[3]) != 0) {
            span.First = std::min(span.First, row);
            span.Last = row;
        }
    }
    return span;
}

// One generation of rows First .. Last in place; the rows just above and below
// them are read as they are and not written. Returns the span of the rows
// whose cells changed, with Track; without, for a last generation, nothing.
template <bool Track>
TRowSpan StepRunScalar(TWordRow* Rows, int32_t RowCount, int32_t First, int32_t Last,
                       const TRuleCircuit*) {
    TRowSpan changed{RowCount, -1};
    TScalarSums above = First > 0 ? ScalarRowSums(Rows[First - 1]) : TScalarSums{};
    TScalarSums at = ScalarRowSums(Rows[First]);
    for (int32_t row = First; row <= Last; ++row) {
        const TScalarSums below = row + 1 < RowCount ? ScalarRowSums(Rows[row + 1]) : TScalarSums{};
        uint64_t difference = 0;
        for (int lane = 0; lane < 4; ++lane) {
            const uint64_t old = Rows[row].Lane[lane];
            const uint64_t cells =
                LifeRule(above.Lane[lane], at.Lane[lane], below.Lane[lane], old) & LaneMask[lane];
            Rows[row].Lane[lane] = cells;
            difference |= cells ^ old;
        }
        if (Track && difference != 0) {
            changed.First = std::min(changed.First, row);
            changed.Last = row;
        }
        above = at;
        at = below;
    }
    return changed;
}

namespace {

// Each cell's left neighbour, the cell and its right neighbour, lane by lane.
struct TScalarShifts {
    uint64_t Left[4];
    uint64_t Cells[4];
    uint64_t Right[4];
};

inline TScalarShifts ScalarShifts(const TWordRow& Row) {
    TScalarShifts shifts;
    for (int lane = 0; lane < 4; ++lane) {
        const uint64_t bits = Row.Lane[lane];
        shifts.Left[lane] = (bits >> 1) | (lane > 0 ? Row.Lane[lane - 1] << 63 : 0);
        shifts.Cells[lane] = bits;
        shifts.Right[lane] = (bits << 1) | (lane < 3 ? Row.Lane[lane + 1] >> 63 : 0);
    }
    return shifts;
}

} // namespace

// StepRunScalar for any rule, through its circuit.
template <bool Track>
TRowSpan StepRuleScalar(TWordRow* Rows, int32_t RowCount, int32_t First, int32_t Last,
                        const TRuleCircuit* Circuit) {
    TRowSpan changed{RowCount, -1};
    uint64_t values[MaxRuleNodes + 2];
    TScalarShifts above = First > 0 ? ScalarShifts(Rows[First - 1]) : TScalarShifts{};
    TScalarShifts at = ScalarShifts(Rows[First]);
    for (int32_t row = First; row <= Last; ++row) {
        const TScalarShifts below =
            row + 1 < RowCount ? ScalarShifts(Rows[row + 1]) : TScalarShifts{};
        uint64_t difference = 0;
        for (int lane = 0; lane < 4; ++lane) {
            // Neighbourhood bits 0 .. 8, south-east to north-west.
            const uint64_t cells[9] = {below.Right[lane], below.Cells[lane], below.Left[lane],
                                       at.Right[lane],    at.Cells[lane],    at.Left[lane],
                                       above.Right[lane], above.Cells[lane], above.Left[lane]};
            const uint64_t old = Rows[row].Lane[lane];
            const uint64_t next = Circuit->Evaluate(cells, values) & LaneMask[lane];
            Rows[row].Lane[lane] = next;
            difference |= next ^ old;
        }
        if (Track && difference != 0) {
            changed.First = std::min(changed.First, row);
            changed.Last = row;
        }
        above = at;
        at = below;
    }
    return changed;
}

// StepRuleScalar for a counted circuit: the neighbour counts added as LifeRule adds them.
template <bool Track>
TRowSpan StepCountedScalar(TWordRow* Rows, int32_t RowCount, int32_t First, int32_t Last,
                           const TRuleCircuit* Circuit) {
    TRowSpan changed{RowCount, -1};
    uint64_t values[MaxRuleNodes + 2];
    TScalarSums above = First > 0 ? ScalarRowSums(Rows[First - 1]) : TScalarSums{};
    TScalarSums at = ScalarRowSums(Rows[First]);
    for (int32_t row = First; row <= Last; ++row) {
        const TScalarSums below = row + 1 < RowCount ? ScalarRowSums(Rows[row + 1]) : TScalarSums{};
        uint64_t difference = 0;
        for (int lane = 0; lane < 4; ++lane) {
            const uint64_t old = Rows[row].Lane[lane];
            uint64_t cells[5];
            CountInputs(above.Lane[lane], at.Lane[lane], below.Lane[lane], old, cells);
            const uint64_t next = Circuit->Evaluate(cells, values) & LaneMask[lane];
            Rows[row].Lane[lane] = next;
            difference |= next ^ old;
        }
        if (Track && difference != 0) {
            changed.First = std::min(changed.First, row);
            changed.Last = row;
        }
        above = at;
        at = below;
    }
    return changed;
}

#ifdef QUORVAN_HAVE_AVX2_STEP

namespace {

// TRowSums of whole rows; a struct of its own, as vector types do not keep
// their attributes as template arguments.
struct TVectorSums {
    __m256i SideLow, SideHigh, WholeLow, WholeHigh;
};

// Hot path: one whole row as one vector. The permutes bring each lane's
// neighbour lane alongside so that the one-bit shifts carry across lanes; the
// lane that wraps round is padding and contributes 0.
__attribute__((target("avx2"), always_inline)) inline TVectorSums VectorRowSums(__m256i Bits) {
    const __m256i fromLeftLane = _mm256_permute4x64_epi64(Bits, _MM_SHUFFLE(2, 1, 0, 3));
    const __m256i fromRightLane = _mm256_permute4x64_epi64(Bits, _MM_SHUFFLE(0, 3, 2, 1));
    const __m256i left =
        _mm256_or_si256(_mm256_srli_epi64(Bits, 1), _mm256_slli_epi64(fromLeftLane, 63));
    const __m256i right =
        _mm256_or_si256(_mm256_slli_epi64(Bits, 1), _mm256_srli_epi64(fromRightLane, 63));
    const __m256i sideLow = _mm256_xor_si256(left, right);
    const __m256i sideHigh = _mm256_and_si256(left, right);
    return {sideLow, sideHigh, _mm256_xor_si256(sideLow, Bits),
            _mm256_or_si256(sideHigh, _mm256_and_si256(sideLow, Bits))};
}

// LifeRule in AVX2 instructions.
__attribute__((target("avx2"), always_inline)) inline __m256i VectorRule(const TVectorSums& Above,
                                                                         const TVectorSums& At,
                                                                         const TVectorSums& Below,
                                                                         __m256i Centre) {
    const __m256i lowPair = _mm256_xor_si256(Above.WholeLow, At.SideLow);
    const __m256i count0 = _mm256_xor_si256(lowPair, Below.WholeLow);
    const __m256i carry = _mm256_or_si256(_mm256_and_si256(Above.WholeLow, At.SideLow),
                                          _mm256_and_si256(lowPair, Below.WholeLow));
    const __m256i highPair = _mm256_xor_si256(Above.WholeHigh, At.SideHigh);
    const __m256i highBoth = _mm256_and_si256(Above.WholeHigh, At.SideHigh);
    const __m256i carryPair = _mm256_xor_si256(Below.WholeHigh, carry);
    const __m256i carryBoth = _mm256_and_si256(Below.WholeHigh, carry);
    // andnot(a, b) is ~a & b.
    const __m256i exactlyOne = _mm256_andnot_si256(_mm256_or_si256(highBoth, carryBoth),
                                                   _mm256_xor_si256(highPair, carryPair));
    return _mm256_and_si256(exactlyOne, _mm256_or_si256(count0, Centre));
}

} // namespace

// StepRunScalar in AVX2, one whole row per vector.
template <bool Track>
__attribute__((target("avx2"))) TRowSpan
StepRunAvx2(TWordRow* Rows, int32_t RowCount, int32_t First, int32_t Last, const TRuleCircuit*) {
    TRowSpan changed{RowCount, -1};
    const __m256i mask = _mm256_setr_epi64x(static_cast<long long>(LaneMask[0]), -1, -1,
                                            static_cast<long long>(LaneMask[3]));
    const __m256i zero = _mm256_setzero_si256();
    const TVectorSums none{zero, zero, zero, zero};
    __m256i* vectors = reinterpret_cast<__m256i*>(Rows);
    TVectorSums above = First > 0 ? VectorRowSums(_mm256_load_si256(vectors + First - 1)) : none;
    __m256i centre = _mm256_load_si256(vectors + First);
    TVectorSums at = VectorRowSums(centre);
    for (int32_t row = First; row <= Last; ++row) {
        __m256i next = zero;
        TVectorSums below = none;
        if (row + 1 < RowCount) {
            next = _mm256_load_si256(vectors + row + 1);
            below = VectorRowSums(next);
        }
        const __m256i cells = _mm256_and_si256(VectorRule(above, at, below, centre), mask);
        _mm256_store_si256(vectors + row, cells);
        if constexpr (Track) {
            const __m256i difference = _mm256_xor_si256(cells, centre);
            if (!_mm256_testz_si256(difference, difference)) {
                changed.First = std::min(changed.First, row);
                changed.Last = row;
            }
        }
        above = at;
        at = below;
        centre = next;
    }
    return changed;
}

namespace {

struct TVectorShifts {
    __m256i Left, Cells, Right;
};

__attribute__((target("avx2"), always_inline)) inline TVectorShifts VectorShifts(__m256i Bits) {
    const __m256i fromLeftLane = _mm256_permute4x64_epi64(Bits, _MM_SHUFFLE(2, 1, 0, 3));
    const __m256i fromRightLane = _mm256_permute4x64_epi64(Bits, _MM_SHUFFLE(0, 3, 2, 1));
    return {_mm256_or_si256(_mm256_srli_epi64(Bits, 1), _mm256_slli_epi64(fromLeftLane, 63)), Bits,
            _mm256_or_si256(_mm256_slli_epi64(Bits, 1), _mm256_srli_epi64(fromRightLane, 63))};
}

// Hot path: TRuleCircuit::Evaluate on vectors, one node per iteration.
__attribute__((target("avx2"), always_inline)) inline __m256i
VectorCircuit(const TRuleNode* Nodes, size_t NodeCount, uint8_t Output, const __m256i* Cells,
              __m256i* Values) {
    Values[0] = _mm256_setzero_si256();
    Values[1] = _mm256_set1_epi64x(-1);
    for (size_t node = 0; node < NodeCount; ++node) {
        const __m256i low = Values[Nodes[node].Low];
        const __m256i choice = _mm256_and_si256(Cells[Nodes[node].Cell],
                                                _mm256_xor_si256(Values[Nodes[node].High], low));
        Values[node + 2] = _mm256_xor_si256(low, choice);
    }
    return Values[Output];
}

} // namespace

// StepRuleScalar in AVX2, one whole row per vector.
template <bool Track>
__attribute__((target("avx2"))) TRowSpan StepRuleAvx2(TWordRow* Rows, int32_t RowCount,
                                                      int32_t First, int32_t Last,
                                                      const TRuleCircuit* Circuit) {
    TRowSpan changed{RowCount, -1};
    const __m256i mask = _mm256_setr_epi64x(static_cast<long long>(LaneMask[0]), -1, -1,
                                            static_cast<long long>(LaneMask[3]));
    const __m256i zero = _mm256_setzero_si256();
    const TVectorShifts none{zero, zero, zero};
    const TRuleNode* nodes = Circuit->Nodes().data();
    const size_t nodeCount = Circuit->Nodes().size();
    const uint8_t output = Circuit->Output();
    __m256i values[MaxRuleNodes + 2];
    __m256i* vectors = reinterpret_cast<__m256i*>(Rows);
    TVectorShifts above = First > 0 ? VectorShifts(_mm256_load_si256(vectors + First - 1)) : none;
    TVectorShifts at = VectorShifts(_mm256_load_si256(vectors + First));
    for (int32_t row = First; row <= Last; ++row) {
        const TVectorShifts below =
            row + 1 < RowCount ? VectorShifts(_mm256_load_si256(vectors + row + 1)) : none;
        const __m256i cells[9] = {below.Right, below.Cells, below.Left,  at.Right,  at.Cells,
                                  at.Left,     above.Right, above.Cells, above.Left};
        const __m256i next =
            _mm256_and_si256(VectorCircuit(nodes, nodeCount, output, cells, values), mask);
        _mm256_store_si256(vectors + row, next);
        if constexpr (Track) {
            const __m256i difference = _mm256_xor_si256(next, at.Cells);
            if (!_mm256_testz_si256(difference, difference)) {
                changed.First = std::min(changed.First, row);
                changed.Last = row;
            }
        }
        above = at;
        at = below;
    }
    return changed;
}

namespace {

// CountInputs in AVX2 instructions.
__attribute__((target("avx2"), always_inline)) inline void
VectorCountInputs(const TVectorSums& Above, const TVectorSums& At, const TVectorSums& Below,
                  __m256i Centre, __m256i* Cells) {
    const __m256i lowPair = _mm256_xor_si256(Above.WholeLow, At.SideLow);
    const __m256i carry = _mm256_or_si256(_mm256_and_si256(Above.WholeLow, At.SideLow),
                                          _mm256_and_si256(lowPair, Below.WholeLow));
    const __m256i highPair = _mm256_xor_si256(Above.WholeHigh, At.SideHigh);
    const __m256i highBoth = _mm256_and_si256(Above.WholeHigh, At.SideHigh);
    const __m256i carryPair = _mm256_xor_si256(Below.WholeHigh, carry);
    const __m256i carryBoth = _mm256_and_si256(Below.WholeHigh, carry);
    const __m256i fourCarry = _mm256_and_si256(highPair, carryPair);
    const __m256i bothPair = _mm256_xor_si256(highBoth, carryBoth);
    Cells[0] = _mm256_xor_si256(lowPair, Below.WholeLow);
    Cells[1] = _mm256_xor_si256(highPair, carryPair);
    Cells[2] = _mm256_xor_si256(bothPair, fourCarry);
    Cells[3] = _mm256_or_si256(_mm256_and_si256(highBoth, carryBoth),
                               _mm256_and_si256(fourCarry, bothPair));
    Cells[4] = Centre;
}

} // namespace

// StepCountedScalar in AVX2, one whole row per vector.
template <bool Track>
__attribute__((target("avx2"))) TRowSpan StepCountedAvx2(TWordRow* Rows, int32_t RowCount,
                                                         int32_t First, int32_t Last,
                                                         const TRuleCircuit* Circuit) {
    TRowSpan changed{RowCount, -1};
    const __m256i mask = _mm256_setr_epi64x(static_cast<long long>(LaneMask[0]), -1, -1,
                                            static_cast<long long>(LaneMask[3]));
    const __m256i zero = _mm256_setzero_si256();
    const TVectorSums none{zero, zero, zero, zero};
    const TRuleNode* nodes = Circuit->Nodes().data();
    const size_t nodeCount = Circuit->Nodes().size();
    const uint8_t output = Circuit->Output();
    __m256i values[MaxRuleNodes + 2];
    __m256i* vectors = reinterpret_cast<__m256i*>(Rows);
    TVectorSums above = First > 0 ? VectorRowSums(_mm256_load_si256(vectors + First - 1)) : none;
    __m256i centre = _mm256_load_si256(vectors + First);
    TVectorSums at = VectorRowSums(centre);
    for (int32_t row = First; row <= Last; ++row) {
        __m256i next = zero;
        TVectorSums below = none;
        if (row + 1 < RowCount) {
            next = _mm256_load_si256(vectors + row + 1);
            below = VectorRowSums(next);
        }
        __m256i cells[5];
        VectorCountInputs(above, at, below, centre, cells);
        const __m256i result =
            _mm256_and_si256(VectorCircuit(nodes, nodeCount, output, cells, values), mask);
        _mm256_store_si256(vectors + row, result);
        if constexpr (Track) {
            const __m256i difference = _mm256_xor_si256(result, centre);
            if (!_mm256_testz_si256(difference, difference)) {
                changed.First = std::min(changed.First, row);
                changed.Last = row;
            }
        }
        above = at;
        at = below;
        centre = next;
    }
    return changed;
}

bool Avx2StepAvailable() {
    return __builtin_cpu_supports("avx2");
}

#else

template <bool Track>
TRowSpan StepRunAvx2(TWordRow* Rows, int32_t RowCount, int32_t First, int32_t Last,
                     const TRuleCircuit* Circuit) {
    return StepRunScalar<Track>(Rows, RowCount, First, Last, Circuit);
}

template <bool Track>
TRowSpan StepRuleAvx2(TWordRow* Rows, int32_t RowCount, int32_t First, int32_t Last,
                      const TRuleCircuit* Circuit) {
    return StepRuleScalar<Track>(Rows, RowCount, First, Last, Circuit);
}

template <bool Track>
TRowSpan StepCountedAvx2(TWordRow* Rows, int32_t RowCount, int32_t First, int32_t Last,
                         const TRuleCircuit* Circuit) {
    return StepCountedScalar<Track>(Rows, RowCount, First, Last, Circuit);
}

bool Avx2StepAvailable() {
    return false;
}

#endif

namespace {

using TStepRun = TRowSpan (*)(TWordRow*, int32_t, int32_t, int32_t, const TRuleCircuit*);

// A step for the generations that need to know which rows changed, and one
// for the last generation, which need not.
struct TStepRuns {
    TStepRun Tracking;
    TStepRun Final;
};
constexpr TStepRuns ScalarRuns{StepRunScalar<true>, StepRunScalar<false>};
constexpr TStepRuns Avx2Runs{StepRunAvx2<true>, StepRunAvx2<false>};
constexpr TStepRuns ScalarRuleRuns{StepRuleScalar<true>, StepRuleScalar<false>};
constexpr TStepRuns Avx2RuleRuns{StepRuleAvx2<true>, StepRuleAvx2<false>};
constexpr TStepRuns ScalarCountedRuns{StepCountedScalar<true>, StepCountedScalar<false>};
constexpr TStepRuns Avx2CountedRuns{StepCountedAvx2<true>, StepCountedAvx2<false>};

// The steps for a rule's circuit.
const TStepRuns& RuleRuns(const TRuleCircuit& Circuit, bool Vector) {
    if (Circuit.Counted())
        return Vector ? Avx2CountedRuns : ScalarCountedRuns;
    return Vector ? Avx2RuleRuns : ScalarRuleRuns;
}

// Generations Done + 1 .. Done + Generations of a pass. Generations after
// the first compute only the rows next to the rows that changed in the one
// before (Changed, every live row before the first, and updated here): any
// other row sees the same neighbourhood as then and so keeps its cells. Once
// no row changes, the rest of the generations change nothing. With Inner,
// generation g (from 1) computes only rows g .. RowCount - 1 - g: the inner
// rows after all generations depend on no other row, and they read only
// rows computed the generation before. Without Track, the last generation
// leaves Changed as it was, which saves finding it. Returns a span covering
// every row that changed: the rows of an untracked generation count as
// changed.
TRowSpan AdvanceRange(const TStepRuns& Step, const TRuleCircuit* Circuit, TWordRow* Rows,
                      int32_t RowCount, TRowSpan& Changed, int32_t Done, int32_t Generations,
                      bool Inner, bool Track) {
    TRowSpan changedAtAll{RowCount, -1};
    const int32_t end = Done + Generations;
    for (int32_t generation = Done + 1; generation <= end && Changed.First <= Changed.Last;
         ++generation) {
        const int32_t first = std::max(Inner ? generation : 0, Changed.First - 1);
        const int32_t last = std::min(RowCount - 1 - (Inner ? generation : 0), Changed.Last + 1);
        if (first > last) {
            Changed = {RowCount, -1};
            break;
        }
        if (generation == end && !Track) {
            Step.Final(Rows, RowCount, first, last, Circuit);
            changedAtAll = {std::min(changedAtAll.First, first), std::max(changedAtAll.Last, last)};
            break;
        }
        Changed = Step.Tracking(Rows, RowCount, first, last, Circuit);
        changedAtAll = {std::min(changedAtAll.First, Changed.First),
                        std::max(changedAtAll.Last, Changed.Last)};
    }
    return changedAtAll;
}

// Live cells lie at most one row further out per generation.
TRowSpan Widened(TRowSpan Live, int32_t RowCount, int32_t Generations) {
    return {std::max(0, Live.First - Generations), std::min(RowCount - 1, Live.Last + Generations)};
}

TRowSpan Advance(const TStepRuns& Step, TWordRow* Rows, int32_t RowCount, TRowSpan Live,
                 int32_t Generations, bool Inner, const TRuleCircuit* Circuit = nullptr) {
    if (Live.First > Live.Last || Generations <= 0)
        return Live;
    TRowSpan changed = Live;
    AdvanceRange(Step, Circuit, Rows, RowCount, changed, 0, Generations, Inner, false);
    return Widened(Live, RowCount, Generations);
}

// Conway's rule has a step of its own; every other rule runs through its circuit.
const TStepRuns& FastestStep(const TRuleCircuit* Circuit = nullptr) {
    static const bool vector = Avx2StepAvailable();
    if (Circuit != nullptr)
        return RuleRuns(*Circuit, vector);
    return vector ? Avx2Runs : ScalarRuns;
}

} // namespace

TRowSpan AdvanceWordRowsScalar(TWordRow* Rows, int32_t RowCount, TRowSpan Live,
                               int32_t Generations) {
    return Advance(ScalarRuns, Rows, RowCount, Live, Generations, false);
}

TRowSpan AdvanceWordRowsAvx2(TWordRow* Rows, int32_t RowCount, TRowSpan Live, int32_t Generations) {
    return Advance(Avx2Runs, Rows, RowCount, Live, Generations, false);
}

TRowSpan AdvanceWordRows(TWordRow* Rows, int32_t RowCount, TRowSpan Live, int32_t Generations) {
    return Advance(FastestStep(), Rows, RowCount, Live, Generations, false);
}

TRowSpan AdvanceInnerRowsScalar(TWordRow* Rows, int32_t RowCount, TRowSpan Live,
                                int32_t Generations) {
    return Advance(ScalarRuns, Rows, RowCount, Live, Generations, true);
}

TRowSpan AdvanceInnerRowsAvx2(TWordRow* Rows, int32_t RowCount, TRowSpan Live,
                              int32_t Generations) {
    return Advance(Avx2Runs, Rows, RowCount, Live, Generations, true);
}

TRowSpan AdvanceInnerRows(TWordRow* Rows, int32_t RowCount, TRowSpan Live, int32_t Generations) {
    return Advance(FastestStep(), Rows, RowCount, Live, Generations, true);
}

TRowSpan AdvanceWordRowsByRule(TWordRow* Rows, int32_t RowCount, TRowSpan Live, int32_t Generations,
                               const TRuleCircuit& Circuit, bool Vector) {
    return Advance(RuleRuns(Circuit, Vector && Avx2StepAvailable()), Rows, RowCount, Live,
                   Generations, false, &Circuit);
}

TRowSpan AdvanceInnerStage(TWordRow* Rows, int32_t RowCount, TRowSpan Live, TRowSpan& Changed,
                           int32_t Done, int32_t Generations, bool Track,
                           const TRuleCircuit* Circuit) {
    if (Generations <= 0)
        return Live;
    const TRowSpan changed = AdvanceRange(FastestStep(Circuit), Circuit, Rows, RowCount, Changed,
                                          Done, Generations, true, Track);
    // A row holds cells afterwards only when it did before or it changed.
    return {std::min(Live.First, changed.First), std::max(Live.Last, changed.Last)};
}

namespace {

// AdvanceNarrowInner for any rule, through its circuit.
void AdvanceNarrowByRule(uint64_t* Rows, int32_t RowCount, uint64_t CellMask, int32_t Generations,
                         const TRuleCircuit& Circuit) {
    uint64_t values[MaxRuleNodes + 2];
    for (int32_t generation = 1; generation <= Generations; ++generation) {
        const int32_t last = RowCount - 1 - generation;
        if (generation > last)
            return;
        uint64_t above = Rows[generation - 1];
        uint64_t at = Rows[generation];
        for (int32_t row = generation; row <= last; ++row) {
            const uint64_t below = Rows[row + 1];
            if (Circuit.Counted()) {
                uint64_t counted[5];
                CountInputs(RowSums(above >> 1, above, above << 1), RowSums(at >> 1, at, at << 1),
                            RowSums(below >> 1, below, below << 1), at, counted);
                Rows[row] = Circuit.Evaluate(counted, values) & CellMask;
                above = at;
                at = below;
                continue;
            }
            // Neighbourhood bits 0 .. 8; a cell's left neighbour is the bit above it.
            const uint64_t cells[9] = {below << 1, below,      below >> 1, at << 1,   at,
                                       at >> 1,    above << 1, above,      above >> 1};
            Rows[row] = Circuit.Evaluate(cells, values) & CellMask;
            above = at;
            at = below;
        }
    }
}

} // namespace

void AdvanceNarrowInner(uint64_t* Rows, int32_t RowCount, uint64_t CellMask, int32_t Generations,
                        const TRuleCircuit* Circuit) {
    if (Circuit != nullptr) {
        AdvanceNarrowByRule(Rows, RowCount, CellMask, Generations, *Circuit);
        return;
    }
    for (int32_t generation = 1; generation <= Generations; ++generation) {
        const int32_t last = RowCount - 1 - generation;
        if (generation > last)
            return;
        // Each row's sums are taken before the row is overwritten.
        TRowSums<uint64_t> above =
            RowSums(Rows[generation - 1] >> 1, Rows[generation - 1], Rows[generation - 1] << 1);
        TRowSums<uint64_t> at =
            RowSums(Rows[generation] >> 1, Rows[generation], Rows[generation] << 1);
        for (int32_t row = generation; row <= last; ++row) {
            const uint64_t next = Rows[row + 1];
            const TRowSums<uint64_t> below = RowSums(next >> 1, next, next << 1);
            Rows[row] = LifeRule(above, at, below, Rows[row]) & CellMask;
            above = at;
            at = below;
        }
    }
}
