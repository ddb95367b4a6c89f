#include "LifeFastKernel.h"

// The steps' templates below take 256-bit vectors by value; they are always
// inlined into code built for AVX2, so no call passes one across the ABI.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "CountRule.h"
#include "RuleCircuit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>

// GCC only: clang refuses to pass the row templates' vectors between a
// function built for AVX2 and one that is not, even where both are inlined,
// so its builds (the fuzzers) step the rows without vectors.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QUORVAN_HAVE_AVX2_STEP 1
#include <immintrin.h>
#endif

namespace {

// The bits of each lane that are cells; the rest is padding (see TWordRow).
constexpr uint64_t LaneMask[4] = {0xFFull, ~0ull, ~0ull, 0xFF00000000000000ull};

// A set of a work plane's rows: row r is bit r % 64 of word r / 64.
struct TRowMask {
    static constexpr int32_t Words = (MaxWordRows + 63) / 64;
    uint64_t Word[Words] = {};

    // Rows First .. Last.
    static TRowMask Span(int32_t First, int32_t Last) {
        TRowMask mask;
        for (int32_t word = 0; word < Words; ++word) {
            const int32_t low = std::max(First, 64 * word) - 64 * word;
            const int32_t high = std::min(Last, 64 * word + 63) - 64 * word;
            if (low <= high)
                mask.Word[word] = (~0ull >> (63 - high)) & (~0ull << low);
        }
        return mask;
    }

    // The rows in or next to a row of the mask, of rows First .. Last.
    TRowMask Around(int32_t First, int32_t Last) const {
        TRowMask around = Span(First, Last);
        for (int32_t word = 0; word < Words; ++word) {
            const uint64_t below = word > 0 ? Word[word - 1] >> 63 : 0;
            const uint64_t above = word + 1 < Words ? Word[word + 1] << 63 : 0;
            around.Word[word] &= Word[word] | (Word[word] << 1) | below | (Word[word] >> 1) | above;
        }
        return around;
    }

    // The first row from From on that is in the mask (Set) or not, else Words * 64.
    int32_t Next(int32_t From, bool Set) const {
        for (int32_t word = From >> 6; word < Words; ++word) {
            uint64_t bits = Set ? Word[word] : ~Word[word];
            if (word == From >> 6)
                bits &= ~0ull << (From & 63);
            if (bits != 0)
                return 64 * word + std::countr_zero(bits);
        }
        return 64 * Words;
    }

    // The span of the rows in the mask; First > Last for none.
    TRowSpan Bounds(int32_t RowCount) const {
        TRowSpan span{RowCount, -1};
        for (int32_t word = 0; word < Words; ++word)
            if (Word[word] != 0) {
                span.First = std::min(span.First, 64 * word + std::countr_zero(Word[word]));
                span.Last = 64 * word + 63 - std::countl_zero(Word[word]);
            }
        return span;
    }
};

// The rows of one step run that changed, gathered in a register and added to
// the mask a word at a time: a branch and a store for each row that
// changes, where changed and unchanged rows mix, cost a loop of cheap rows
// more than the rows themselves.
class TChangedRows {
public:
    explicit TChangedRows(TRowMask& Mask) : FMask(Mask) {}
    TChangedRows(const TChangedRows&) = delete;
    TChangedRows& operator=(const TChangedRows&) = delete;
    ~TChangedRows() { FMask.Word[FWord] |= FBits; }

    // Rows come in ascending order.
    [[gnu::always_inline]] inline void Mark(int32_t Row, bool Changed) {
        const int32_t word = Row >> 6;
        if (word != FWord) {
            FMask.Word[FWord] |= FBits;
            FBits = 0;
            FWord = word;
        }
        FBits |= static_cast<uint64_t>(Changed) << (Row & 63);
    }

private:
    TRowMask& FMask;
    int32_t FWord = 0;
    uint64_t FBits = 0;
};

// Per row, the live cells among each cell's left and right neighbours (Side,
// 0 .. 2) and among those and the cell itself (Whole, 0 .. 3), bit-sliced:
// bit 0 of each count in the Low word, bit 1 in the High word.
template <typename TBits> struct TRowSums { TBits SideLow, SideHigh, WholeLow, WholeHigh; };

template <typename TBits>
[[gnu::always_inline]] inline TRowSums<TBits> RowSums(TBits Left, TBits Cells, TBits Right) {
    const TBits sideLow = Left ^ Right;
    const TBits sideHigh = Left & Right;
    return {sideLow, sideHigh, sideLow ^ Cells, sideHigh | (sideLow & Cells)};
}

// Each cell's left neighbour, the cell and its right neighbour.
template <typename TBits> struct TRowShifts { TBits Left, Cells, Right; };

// The neighbour count N (0 .. 8, the cell itself not counted) = Whole of
// the row above + Side of the cell's row + Whole of the row below, added
// bit-sliced; Conway's rule needs only part of it (ConwayStep).
template <typename TBits> struct TCountSums {
    TBits Count0, Carry, HighPair, HighBoth, CarryPair, CarryBoth;
};

template <typename TBits>
[[gnu::always_inline]] inline TCountSums<TBits>
AddRows(const TRowSums<TBits>& Above, const TRowSums<TBits>& At, const TRowSums<TBits>& Below) {
    const TBits lowPair = Above.WholeLow ^ At.SideLow;
    const TBits carry = (Above.WholeLow & At.SideLow) | (lowPair & Below.WholeLow);
    const TBits highPair = Above.WholeHigh ^ At.SideHigh;
    return {lowPair ^ Below.WholeLow,
            carry,
            highPair,
            Above.WholeHigh & At.SideHigh,
            Below.WholeHigh ^ carry,
            Below.WholeHigh & carry};
}

// How each rule is stepped: what a row is turned into before the rows on
// either side read it (Prepare, from the row's cells shifted by one either
// way), and the next cells of a row from its own and its neighbours' (Next).
// A step is made once per run of rows, from the rule's circuit.

// Conway's rule: the cell lives when N = 3, or N = 2 and it lives now, that
// is when N0 | Centre is set and the weight-2 part of N is exactly 1 - which
// is exactly one of the three High bits and the carry out of the three Low
// bits.
template <typename TBits> struct TConwayStep {
    using TRow = TRowSums<TBits>;
    explicit TConwayStep(const TRuleCircuit*) {}
    [[gnu::always_inline]] static inline TRow Prepare(TBits Left, TBits Cells, TBits Right) {
        return RowSums(Left, Cells, Right);
    }
    [[gnu::always_inline]] inline TBits Next(const TRow& Above, const TRow& At, const TRow& Below,
                                             TBits Centre) const {
        const TCountSums<TBits> sums = AddRows(Above, At, Below);
        const TBits exactlyOne =
            (sums.HighPair ^ sums.CarryPair) & ~(sums.HighBoth | sums.CarryBoth);
        return exactlyOne & (sums.Count0 | Centre);
    }
};

// All four bits of N, with the cell, for an outer-totalistic rule.
template <typename TBits>
[[gnu::always_inline]] inline TCountBits<TBits>
CountBits(const TRowSums<TBits>& Above, const TRowSums<TBits>& At, const TRowSums<TBits>& Below,
          TBits Centre) {
    const TCountSums<TBits> sums = AddRows(Above, At, Below);
    const TBits fourCarry = sums.HighPair & sums.CarryPair;
    const TBits bothPair = sums.HighBoth ^ sums.CarryBoth;
    return {sums.Count0, sums.HighPair ^ sums.CarryPair, bothPair ^ fourCarry,
            (sums.HighBoth & sums.CarryBoth) | (fourCarry & bothPair), Centre};
}

// Any outer-totalistic rule, from its count code at run time.
template <typename TBits> struct TCountedStep {
    using TRow = TRowSums<TBits>;
    explicit TCountedStep(const TRuleCircuit* Circuit) : FLookup(Circuit->CountCode()) {}
    [[gnu::always_inline]] static inline TRow Prepare(TBits Left, TBits Cells, TBits Right) {
        return RowSums(Left, Cells, Right);
    }
    [[gnu::always_inline]] inline TBits Next(const TRow& Above, const TRow& At, const TRow& Below,
                                             TBits Centre) const {
        return FLookup(CountBits(Above, At, Below, Centre));
    }
    TCountLookup<TBits> FLookup;
};

// One outer-totalistic rule compiled in (CompiledRules).
template <uint32_t Code> struct TCompiledStep {
    template <typename TBits> struct TStep {
        using TRow = TRowSums<TBits>;
        explicit TStep(const TRuleCircuit*) {}
        [[gnu::always_inline]] static inline TRow Prepare(TBits Left, TBits Cells, TBits Right) {
            return RowSums(Left, Cells, Right);
        }
        [[gnu::always_inline]] inline TBits Next(const TRow& Above, const TRow& At,
                                                 const TRow& Below, TBits Centre) const {
            return CompiledCount<Code>(CountBits(Above, At, Below, Centre));
        }
    };
};

// A row as a circuit reads it: its cells shifted either way, and their sums.
template <typename TBits> struct TCircuitRow {
    TRowShifts<TBits> Shifts;
    TRowSums<TBits> Sums;
};

// A circuit's inputs for the row At between Above and Below: the
// neighbourhood bits 0 .. 8, south-east to north-west, and the count's bits.
template <typename TBits>
[[gnu::always_inline]] inline void CircuitInputs(const TCircuitRow<TBits>& Above,
                                                 const TCircuitRow<TBits>& At,
                                                 const TCircuitRow<TBits>& Below, TBits* Inputs) {
    Inputs[0] = Below.Shifts.Right;
    Inputs[1] = Below.Shifts.Cells;
    Inputs[2] = Below.Shifts.Left;
    Inputs[3] = At.Shifts.Right;
    Inputs[4] = At.Shifts.Cells;
    Inputs[5] = At.Shifts.Left;
    Inputs[6] = Above.Shifts.Right;
    Inputs[7] = Above.Shifts.Cells;
    Inputs[8] = Above.Shifts.Left;
    const TCountBits<TBits> count = CountBits(Above.Sums, At.Sums, Below.Sums, At.Shifts.Cells);
    Inputs[RuleCountInput] = count.N0;
    Inputs[RuleCountInput + 1] = count.N1;
    Inputs[RuleCountInput + 2] = count.N2;
    Inputs[RuleCountInput + 3] = count.N3;
}

// Any rule of the nine cells, through its circuit.
template <typename TBits> struct TCircuitStep {
    using TRow = TCircuitRow<TBits>;
    explicit TCircuitStep(const TRuleCircuit* Circuit) : FCircuit(*Circuit) {}
    [[gnu::always_inline]] static inline TRow Prepare(TBits Left, TBits Cells, TBits Right) {
        return {{Left, Cells, Right}, RowSums(Left, Cells, Right)};
    }
    [[gnu::always_inline]] inline TBits Next(const TRow& Above, const TRow& At, const TRow& Below,
                                             TBits) {
        TBits inputs[RuleInputs];
        CircuitInputs(Above, At, Below, inputs);
        return FCircuit.Evaluate(inputs, FValues);
    }
    const TRuleCircuit& FCircuit;
    TBits FValues[MaxRuleNodes + 2];
};

#include "GeneratedRuleSteps.inc"

// A named rule of shapes, its circuit written out as code.
template <typename TRule> struct TGeneratedStep {
    template <typename TBits> struct TStep {
        using TRow = TCircuitRow<TBits>;
        explicit TStep(const TRuleCircuit*) {}
        [[gnu::always_inline]] static inline TRow Prepare(TBits Left, TBits Cells, TBits Right) {
            return TCircuitStep<TBits>::Prepare(Left, Cells, Right);
        }
        [[gnu::always_inline]] inline TBits Next(const TRow& Above, const TRow& At,
                                                 const TRow& Below, TBits) const {
            TBits inputs[RuleInputs];
            CircuitInputs(Above, At, Below, inputs);
            return TRule::Evaluate(inputs);
        }
    };
};

template <size_t Index>
using TGeneratedRuleStep = TGeneratedStep<std::tuple_element_t<Index, TGeneratedRules>>;
constexpr size_t GeneratedRuleCount = std::tuple_size_v<TGeneratedRules>;

// The index of Circuit's rule among the generated rules, or GeneratedRuleCount.
template <size_t... Index>
size_t FindGeneratedRule(const TRuleCircuit& Circuit, std::index_sequence<Index...>) {
    const char* const names[] = {std::tuple_element_t<Index, TGeneratedRules>::Name...};
    const auto found = std::find(std::begin(names), std::end(names), Circuit.Rule().Name());
    return static_cast<size_t>(found - std::begin(names));
}

size_t GeneratedRuleIndex(const TRuleCircuit& Circuit) {
    return FindGeneratedRule(Circuit, std::make_index_sequence<GeneratedRuleCount>());
}

// The outer-totalistic rules stepped by code compiled for each: the ones
// the window offers by name, which users run most.
constexpr uint32_t CompiledRules[] = {
    CountCode("36", "23"),       CountCode("3678", "34678"), CountCode("2", ""),
    CountCode("3", "012345678"), CountCode("368", "245"),    CountCode("36", "125"),
    CountCode("1357", "1357"),   CountCode("3", "12345"),
};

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

namespace {

// One generation of the rows in Compute in place under the rule TStep steps,
// a run of rows at a time; the rows just above and below a run are read as
// they are and not written. With Track, adds the rows whose cells changed to
// Changed; without, for a last generation, leaves it alone. The runs are
// walked here rather than by the caller, as most are a few rows long and a
// call each would cost about as much as their rows.
template <template <typename> class TStep, bool Track>
void StepScalar(TWordRow* Rows, int32_t RowCount, const TRowMask& Compute,
                const TRuleCircuit* Circuit, TRowMask& Changed) {
    using TRow = typename TStep<uint64_t>::TRow;
    struct TLanes {
        TRow Lane[4];
    };
    const auto prepare = [](const TWordRow& Row) {
        TLanes lanes;
        for (int lane = 0; lane < 4; ++lane) {
            const uint64_t bits = Row.Lane[lane];
            lanes.Lane[lane] = TStep<uint64_t>::Prepare(
                (bits >> 1) | (lane > 0 ? Row.Lane[lane - 1] << 63 : 0), bits,
                (bits << 1) | (lane < 3 ? Row.Lane[lane + 1] >> 63 : 0));
        }
        return lanes;
    };
    TStep<uint64_t> step(Circuit);
    TChangedRows changed(Changed);
    const TLanes none = prepare(TWordRow{});
    for (int32_t first = Compute.Next(0, true); first < RowCount;) {
        const int32_t after = Compute.Next(first, false);
        TLanes above = first > 0 ? prepare(Rows[first - 1]) : none;
        TLanes at = prepare(Rows[first]);
        for (int32_t row = first; row < after; ++row) {
            const TLanes below = row + 1 < RowCount ? prepare(Rows[row + 1]) : none;
            uint64_t difference = 0;
            for (int lane = 0; lane < 4; ++lane) {
                const uint64_t old = Rows[row].Lane[lane];
                const uint64_t cells =
                    step.Next(above.Lane[lane], at.Lane[lane], below.Lane[lane], old) &
                    LaneMask[lane];
                Rows[row].Lane[lane] = cells;
                difference |= cells ^ old;
            }
            if constexpr (Track)
                changed.Mark(row, difference != 0);
            above = at;
            at = below;
        }
        first = Compute.Next(after, true);
    }
}

} // namespace

#ifdef QUORVAN_HAVE_AVX2_STEP

namespace {

// A whole row as one vector for the steps' templates: a plain vector type,
// as __m256i's attributes do not survive as a template argument.
using TRowVector = long long __attribute__((vector_size(32)));

// Hot path: TStep's form of one whole row. The permutes bring each lane's
// neighbour lane alongside so that the one-bit shifts carry across lanes; the
// lane that wraps round is padding and contributes 0.
template <template <typename> class TStep>
__attribute__((target("avx2"), always_inline)) inline typename TStep<TRowVector>::TRow
PrepareVector(__m256i Bits) {
    const __m256i fromLeftLane = _mm256_permute4x64_epi64(Bits, _MM_SHUFFLE(2, 1, 0, 3));
    const __m256i fromRightLane = _mm256_permute4x64_epi64(Bits, _MM_SHUFFLE(0, 3, 2, 1));
    const __m256i left =
        _mm256_or_si256(_mm256_srli_epi64(Bits, 1), _mm256_slli_epi64(fromLeftLane, 63));
    const __m256i right =
        _mm256_or_si256(_mm256_slli_epi64(Bits, 1), _mm256_srli_epi64(fromRightLane, 63));
    return TStep<TRowVector>::Prepare(left, Bits, right);
}

} // namespace

// StepScalar in AVX2, one whole row per vector.
template <template <typename> class TStep, bool Track>
__attribute__((target("avx2"))) void StepAvx2(TWordRow* Rows, int32_t RowCount,
                                              const TRowMask& Compute, const TRuleCircuit* Circuit,
                                              TRowMask& Changed) {
    using TRow = typename TStep<TRowVector>::TRow;
    TStep<TRowVector> step(Circuit);
    TChangedRows changed(Changed);
    const __m256i mask = _mm256_setr_epi64x(static_cast<long long>(LaneMask[0]), -1, -1,
                                            static_cast<long long>(LaneMask[3]));
    const __m256i zero = _mm256_setzero_si256();
    const TRow none = PrepareVector<TStep>(zero);
    __m256i* vectors = reinterpret_cast<__m256i*>(Rows);
    for (int32_t first = Compute.Next(0, true); first < RowCount;) {
        const int32_t after = Compute.Next(first, false);
        TRow above =
            first > 0 ? PrepareVector<TStep>(_mm256_load_si256(vectors + first - 1)) : none;
        __m256i centre = _mm256_load_si256(vectors + first);
        TRow at = PrepareVector<TStep>(centre);
        for (int32_t row = first; row < after; ++row) {
            __m256i next = zero;
            TRow below = none;
            if (row + 1 < RowCount) {
                next = _mm256_load_si256(vectors + row + 1);
                below = PrepareVector<TStep>(next);
            }
            const __m256i cells = _mm256_and_si256(step.Next(above, at, below, centre), mask);
            _mm256_store_si256(vectors + row, cells);
            if constexpr (Track) {
                const __m256i difference = _mm256_xor_si256(cells, centre);
                changed.Mark(row, _mm256_testz_si256(difference, difference) == 0);
            }
            above = at;
            at = below;
            centre = next;
        }
        first = Compute.Next(after, true);
    }
}

// StepAvx2 for TCircuitStep, CircuitRows rows at a time: each node of the
// circuit is evaluated for all of them before the next, so that the rows'
// chains of nodes, which pass their values through memory, run side by
// side instead of one after the other.
constexpr int32_t CircuitRows = 8;

template <bool Track>
__attribute__((target("avx2"))) void
StepCircuitAvx2(TWordRow* Rows, int32_t RowCount, const TRowMask& Compute,
                const TRuleCircuit* Circuit, TRowMask& Changed) {
    using TRow = TCircuitRow<TRowVector>;
    const __m256i mask = _mm256_setr_epi64x(static_cast<long long>(LaneMask[0]), -1, -1,
                                            static_cast<long long>(LaneMask[3]));
    const __m256i zero = _mm256_setzero_si256();
    const TRuleNode* const nodes = Circuit->Nodes().data();
    const TRuleNode* const nodesEnd = nodes + Circuit->Nodes().size();
    // Values and inputs: CircuitRows vectors each, one per row.
    __m256i values[(MaxRuleNodes + 2) * CircuitRows];
    __m256i inputs[RuleInputs * CircuitRows];
    for (int32_t row = 0; row < CircuitRows; ++row) {
        values[row] = zero;
        values[CircuitRows + row] = _mm256_set1_epi64x(-1);
    }
    __m256i* vectors = reinterpret_cast<__m256i*>(Rows);
    TChangedRows changed(Changed);
    const TRow none = PrepareVector<TCircuitStep>(zero);
    for (int32_t first = Compute.Next(0, true); first < RowCount;) {
        const int32_t after = Compute.Next(first, false);
        TRow above =
            first > 0 ? PrepareVector<TCircuitStep>(_mm256_load_si256(vectors + first - 1)) : none;
        TRow at = PrepareVector<TCircuitStep>(_mm256_load_si256(vectors + first));
        for (int32_t group = first; group < after; group += CircuitRows) {
            const int32_t count = std::min(CircuitRows, after - group);
            // The rows' inputs, read before any row of the group is written.
            for (int32_t row = 0; row < CircuitRows; ++row) {
                const TRow below =
                    row < count && group + row + 1 < RowCount
                        ? PrepareVector<TCircuitStep>(_mm256_load_si256(vectors + group + row + 1))
                        : none;
                TRowVector rowInputs[RuleInputs];
                CircuitInputs(above, at, below, rowInputs);
                for (int input = 0; input < RuleInputs; ++input)
                    inputs[input * CircuitRows + row] = rowInputs[input];
                if (row < count) {
                    above = at;
                    at = below;
                }
            }
            __m256i* value = values + 2 * CircuitRows;
            for (const TRuleNode* node = nodes; node != nodesEnd; ++node, value += CircuitRows) {
                const __m256i* low = values + node->Low * CircuitRows;
                const __m256i* high = values + node->High * CircuitRows;
                const __m256i* cell = inputs + node->Cell * CircuitRows;
                for (int32_t row = 0; row < CircuitRows; ++row)
                    value[row] = _mm256_xor_si256(
                        low[row],
                        _mm256_and_si256(cell[row], _mm256_xor_si256(high[row], low[row])));
            }
            const __m256i* output = values + Circuit->Output() * CircuitRows;
            for (int32_t row = 0; row < count; ++row) {
                const __m256i old = inputs[4 * CircuitRows + row];
                const __m256i next = _mm256_and_si256(output[row], mask);
                _mm256_store_si256(vectors + group + row, next);
                if constexpr (Track) {
                    const __m256i difference = _mm256_xor_si256(next, old);
                    changed.Mark(group + row, _mm256_testz_si256(difference, difference) == 0);
                }
            }
        }
        first = Compute.Next(after, true);
    }
}

bool Avx2StepAvailable() {
    return __builtin_cpu_supports("avx2");
}

#else

template <template <typename> class TStep, bool Track>
void StepAvx2(TWordRow* Rows, int32_t RowCount, const TRowMask& Compute,
              const TRuleCircuit* Circuit, TRowMask& Changed) {
    StepScalar<TStep, Track>(Rows, RowCount, Compute, Circuit, Changed);
}

template <bool Track>
void StepCircuitAvx2(TWordRow* Rows, int32_t RowCount, const TRowMask& Compute,
                     const TRuleCircuit* Circuit, TRowMask& Changed) {
    StepScalar<TCircuitStep, Track>(Rows, RowCount, Compute, Circuit, Changed);
}

bool Avx2StepAvailable() {
    return false;
}

#endif

namespace {

using TStepRun = void (*)(TWordRow*, int32_t, const TRowMask&, const TRuleCircuit*, TRowMask&);

// A step for the generations that need to know which rows changed, and one
// for the last generation, which need not.
struct TStepRuns {
    TStepRun Tracking;
    TStepRun Final;
};
template <template <typename> class TStep>
constexpr TStepRuns ScalarStepRuns{StepScalar<TStep, true>, StepScalar<TStep, false>};
template <template <typename> class TStep>
constexpr TStepRuns Avx2StepRuns{StepAvx2<TStep, true>, StepAvx2<TStep, false>};

constexpr TStepRuns Avx2CircuitRuns{StepCircuitAvx2<true>, StepCircuitAvx2<false>};
constexpr const TStepRuns& ScalarRuns = ScalarStepRuns<TConwayStep>;
constexpr const TStepRuns& Avx2Runs = Avx2StepRuns<TConwayStep>;

// The compiled rules' steps, in CompiledRules' order, plain and in AVX2.
template <size_t... Index>
constexpr std::array<TStepRuns, sizeof...(Index)> CompiledRuns(std::index_sequence<Index...>,
                                                               bool Vector) {
    return {(Vector ? Avx2StepRuns<TCompiledStep<CompiledRules[Index]>::template TStep>
                    : ScalarStepRuns<TCompiledStep<CompiledRules[Index]>::template TStep>)...};
}
constexpr auto CompiledRuleIndexes = std::make_index_sequence<std::size(CompiledRules)>();
constexpr auto ScalarCompiledRuns = CompiledRuns(CompiledRuleIndexes, false);
constexpr auto Avx2CompiledRuns = CompiledRuns(CompiledRuleIndexes, true);

// The generated rules' steps, in TGeneratedRules' order.
template <size_t... Index>
constexpr std::array<TStepRuns, sizeof...(Index)> GeneratedRuns(std::index_sequence<Index...>,
                                                                bool Vector) {
    return {(Vector ? Avx2StepRuns<TGeneratedRuleStep<Index>::template TStep>
                    : ScalarStepRuns<TGeneratedRuleStep<Index>::template TStep>)...};
}
constexpr auto ScalarGeneratedRuns =
    GeneratedRuns(std::make_index_sequence<GeneratedRuleCount>(), false);
constexpr auto Avx2GeneratedRuns =
    GeneratedRuns(std::make_index_sequence<GeneratedRuleCount>(), true);

// The steps for a rule's circuit.
const TStepRuns& RuleRuns(const TRuleCircuit& Circuit, bool Vector) {
    if (!Circuit.Counted()) {
        const size_t generated = GeneratedRuleIndex(Circuit);
        if (generated < GeneratedRuleCount)
            return Vector ? Avx2GeneratedRuns[generated] : ScalarGeneratedRuns[generated];
        return Vector ? Avx2CircuitRuns : ScalarStepRuns<TCircuitStep>;
    }
    const auto compiled =
        std::find(std::begin(CompiledRules), std::end(CompiledRules), Circuit.CountCode());
    if (compiled != std::end(CompiledRules)) {
        const auto index = static_cast<size_t>(compiled - std::begin(CompiledRules));
        return Vector ? Avx2CompiledRuns[index] : ScalarCompiledRuns[index];
    }
    return Vector ? Avx2StepRuns<TCountedStep> : ScalarStepRuns<TCountedStep>;
}

// Generations Done + 1 .. Done + Generations of a pass. Generations after
// the first compute only the rows next to the rows that changed in the one
// before (every live row before the first: Changed, updated here): any
// other row sees the same neighbourhood as then and so keeps its cells. Once
// no row changes, the rest of the generations change nothing. The rows
// that changed are kept row by row within the call, so that a few busy rows
// far apart do not make the rows between them computed. With Inner,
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
    if (Changed.First > Changed.Last)
        return changedAtAll;
    TRowMask changed = TRowMask::Span(Changed.First, Changed.Last);
    const int32_t end = Done + Generations;
    for (int32_t generation = Done + 1; generation <= end; ++generation) {
        const int32_t edge = Inner ? generation : 0;
        const TRowMask compute = changed.Around(edge, RowCount - 1 - edge);
        const TRowSpan computed = compute.Bounds(RowCount);
        if (computed.First > computed.Last) {
            Changed = {RowCount, -1};
            break;
        }
        TRowMask next;
        if (generation == end && !Track) {
            Step.Final(Rows, RowCount, compute, Circuit, next);
            changedAtAll = {std::min(changedAtAll.First, computed.First),
                            std::max(changedAtAll.Last, computed.Last)};
            break;
        }
        Step.Tracking(Rows, RowCount, compute, Circuit, next);
        changed = next;
        const TRowSpan bounds = changed.Bounds(RowCount);
        Changed = bounds;
        if (bounds.First > bounds.Last)
            break;
        changedAtAll = {std::min(changedAtAll.First, bounds.First),
                        std::max(changedAtAll.Last, bounds.Last)};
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

// AdvanceNarrowInner under the rule TStep steps.
template <template <typename> class TStep>
void AdvanceNarrow(uint64_t* Rows, int32_t RowCount, uint64_t CellMask, int32_t Generations,
                   const TRuleCircuit* Circuit) {
    using TRow = typename TStep<uint64_t>::TRow;
    // A cell's left neighbour is the bit above it.
    const auto prepare = [](uint64_t Bits) {
        return TStep<uint64_t>::Prepare(Bits >> 1, Bits, Bits << 1);
    };
    TStep<uint64_t> step(Circuit);
    for (int32_t generation = 1; generation <= Generations; ++generation) {
        const int32_t last = RowCount - 1 - generation;
        if (generation > last)
            return;
        // Each row's form is taken before the row is overwritten.
        TRow above = prepare(Rows[generation - 1]);
        TRow at = prepare(Rows[generation]);
        for (int32_t row = generation; row <= last; ++row) {
            const TRow below = prepare(Rows[row + 1]);
            Rows[row] = step.Next(above, at, below, Rows[row]) & CellMask;
            above = at;
            at = below;
        }
    }
}

using TNarrowRun = void (*)(uint64_t*, int32_t, uint64_t, int32_t, const TRuleCircuit*);

template <size_t... Index>
constexpr std::array<TNarrowRun, sizeof...(Index)>
CompiledNarrowRuns(std::index_sequence<Index...>) {
    return {AdvanceNarrow<TCompiledStep<CompiledRules[Index]>::template TStep>...};
}
constexpr auto CompiledNarrow = CompiledNarrowRuns(CompiledRuleIndexes);

template <size_t... Index>
constexpr std::array<TNarrowRun, sizeof...(Index)>
GeneratedNarrowRuns(std::index_sequence<Index...>) {
    return {AdvanceNarrow<TGeneratedRuleStep<Index>::template TStep>...};
}
constexpr auto GeneratedNarrow =
    GeneratedNarrowRuns(std::make_index_sequence<GeneratedRuleCount>());

TNarrowRun NarrowRun(const TRuleCircuit* Circuit) {
    if (Circuit == nullptr)
        return AdvanceNarrow<TConwayStep>;
    if (!Circuit->Counted()) {
        const size_t generated = GeneratedRuleIndex(*Circuit);
        return generated < GeneratedRuleCount ? GeneratedNarrow[generated]
                                              : AdvanceNarrow<TCircuitStep>;
    }
    const auto compiled =
        std::find(std::begin(CompiledRules), std::end(CompiledRules), Circuit->CountCode());
    if (compiled != std::end(CompiledRules))
        return CompiledNarrow[static_cast<size_t>(compiled - std::begin(CompiledRules))];
    return AdvanceNarrow<TCountedStep>;
}

} // namespace

void AdvanceNarrowInner(uint64_t* Rows, int32_t RowCount, uint64_t CellMask, int32_t Generations,
                        const TRuleCircuit* Circuit) {
    NarrowRun(Circuit)(Rows, RowCount, CellMask, Generations, Circuit);
}
