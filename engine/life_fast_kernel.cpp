#include "life_fast_kernel.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUORVAN_HAVE_AVX2_STEP 1
#include <immintrin.h>
#endif

namespace {

// The bits of each lane that are cells; the rest is padding (see TWordRow).
constexpr uint64_t LaneMask[4] = {0xFFull, ~0ull, ~0ull, 0xFF00000000000000ull};

// Bit-sliced Life rule. (Low, High) of each argument pair is the number of live
// cells among a cell and its left and right neighbours in one row; Above, At and
// Below are the three rows around the cell, Centre the cell itself. The total S
// (0 .. 9) is formed in bits S0, S1, S2 (S3 is never needed: S = 8 or 9 fails
// both tests below). The cell lives when S = 3, or S = 4 and it lives now:
// S2 ^ (S0 & S1) leaves S in 3 .. 6, S0 == S1 leaves 3 or 4, and S0 | Centre
// admits 4 only for a live cell.
template <typename TBits>
inline TBits LifeRule(TBits AboveLow, TBits AboveHigh, TBits AtLow, TBits AtHigh, TBits BelowLow,
                      TBits BelowHigh, TBits Centre) {
    const TBits lowPair = AboveLow ^ AtLow;
    const TBits sum0 = lowPair ^ BelowLow;
    const TBits carry = (AboveLow & AtLow) | (lowPair & BelowLow);
    const TBits highPair = AboveHigh ^ AtHigh;
    const TBits highBoth = AboveHigh & AtHigh;
    const TBits carryPair = BelowHigh ^ carry;
    const TBits carryBoth = BelowHigh & carry;
    const TBits sum1 = highPair ^ carryPair;
    const TBits sum2 = highBoth ^ carryBoth ^ (highPair & carryPair);
    return (sum2 ^ (sum0 & sum1)) & ~(sum0 ^ sum1) & (sum0 | Centre);
}

struct TScalarSums {
    uint64_t Low[4];
    uint64_t High[4];
};

inline TScalarSums ScalarRowSums(const TWordRow& Row) {
    TScalarSums sums;
    for (int lane = 0; lane < 4; ++lane) {
        const uint64_t bits = Row.Lane[lane];
        const uint64_t left = (bits >> 1) | (lane > 0 ? Row.Lane[lane - 1] << 63 : 0);
        const uint64_t right = (bits << 1) | (lane < 3 ? Row.Lane[lane + 1] >> 63 : 0);
        const uint64_t pair = left ^ bits;
        sums.Low[lane] = pair ^ right;
        sums.High[lane] = (left & bits) | (pair & right);
    }
    return sums;
}

// The rows the step must compute: the live span widened by one row each side.
inline TRowSpan ComputeSpan(int32_t RowCount, TRowSpan Live) {
    return {std::max(0, Live.First - 1), std::min(RowCount - 1, Live.Last + 1)};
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

TRowSpan StepWordRowsScalar(TWordRow* Rows, int32_t RowCount, TRowSpan Live) {
    TRowSpan result{RowCount, -1};
    if (Live.First > Live.Last) {
        return result;
    }
    const TRowSpan span = ComputeSpan(RowCount, Live);
    // Rows span.First - 1 and span.Last + 1 are empty or outside: their sums are 0.
    TScalarSums above{};
    TScalarSums at = ScalarRowSums(Rows[span.First]);
    for (int32_t row = span.First; row <= span.Last; ++row) {
        const TScalarSums below = row < span.Last ? ScalarRowSums(Rows[row + 1]) : TScalarSums{};
        uint64_t any = 0;
        for (int lane = 0; lane < 4; ++lane) {
            const uint64_t cells =
                LifeRule(above.Low[lane], above.High[lane], at.Low[lane], at.High[lane],
                         below.Low[lane], below.High[lane], Rows[row].Lane[lane]) &
                LaneMask[lane];
            Rows[row].Lane[lane] = cells;
            any |= cells;
        }
        if (any != 0) {
            result.First = std::min(result.First, row);
            result.Last = row;
        }
        above = at;
        at = below;
    }
    return result;
}

#ifdef QUORVAN_HAVE_AVX2_STEP

namespace {

struct TVectorSums {
    __m256i Low;
    __m256i High;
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
    const __m256i pair = _mm256_xor_si256(left, Bits);
    return {_mm256_xor_si256(pair, right),
            _mm256_or_si256(_mm256_and_si256(left, Bits), _mm256_and_si256(pair, right))};
}

__attribute__((target("avx2"), always_inline)) inline __m256i VectorRule(const TVectorSums& Above,
                                                                         const TVectorSums& At,
                                                                         const TVectorSums& Below,
                                                                         __m256i Centre) {
    const __m256i lowPair = _mm256_xor_si256(Above.Low, At.Low);
    const __m256i sum0 = _mm256_xor_si256(lowPair, Below.Low);
    const __m256i carry =
        _mm256_or_si256(_mm256_and_si256(Above.Low, At.Low), _mm256_and_si256(lowPair, Below.Low));
    const __m256i highPair = _mm256_xor_si256(Above.High, At.High);
    const __m256i highBoth = _mm256_and_si256(Above.High, At.High);
    const __m256i carryPair = _mm256_xor_si256(Below.High, carry);
    const __m256i carryBoth = _mm256_and_si256(Below.High, carry);
    const __m256i sum1 = _mm256_xor_si256(highPair, carryPair);
    const __m256i sum2 = _mm256_xor_si256(_mm256_xor_si256(highBoth, carryBoth),
                                          _mm256_and_si256(highPair, carryPair));
    const __m256i three = _mm256_xor_si256(sum2, _mm256_and_si256(sum0, sum1));
    // andnot(a, b) is ~a & b.
    const __m256i threeOrFour = _mm256_andnot_si256(_mm256_xor_si256(sum0, sum1), three);
    return _mm256_and_si256(threeOrFour, _mm256_or_si256(sum0, Centre));
}

} // namespace

__attribute__((target("avx2"))) TRowSpan StepWordRowsAvx2(TWordRow* Rows, int32_t RowCount,
                                                          TRowSpan Live) {
    TRowSpan result{RowCount, -1};
    if (Live.First > Live.Last) {
        return result;
    }
    const TRowSpan span = ComputeSpan(RowCount, Live);
    const __m256i mask = _mm256_setr_epi64x(static_cast<long long>(LaneMask[0]), -1, -1,
                                            static_cast<long long>(LaneMask[3]));
    const TVectorSums none{_mm256_setzero_si256(), _mm256_setzero_si256()};
    __m256i* vectors = reinterpret_cast<__m256i*>(Rows);
    TVectorSums above = none;
    __m256i centre = _mm256_load_si256(vectors + span.First);
    TVectorSums at = VectorRowSums(centre);
    for (int32_t row = span.First; row <= span.Last; ++row) {
        __m256i next = _mm256_setzero_si256();
        TVectorSums below = none;
        if (row < span.Last) {
            next = _mm256_load_si256(vectors + row + 1);
            below = VectorRowSums(next);
        }
        const __m256i cells = _mm256_and_si256(VectorRule(above, at, below, centre), mask);
        _mm256_store_si256(vectors + row, cells);
        if (!_mm256_testz_si256(cells, cells)) {
            result.First = std::min(result.First, row);
            result.Last = row;
        }
        above = at;
        at = below;
        centre = next;
    }
    return result;
}

bool Avx2StepAvailable() {
    return __builtin_cpu_supports("avx2");
}

#else

TRowSpan StepWordRowsAvx2(TWordRow* Rows, int32_t RowCount, TRowSpan Live) {
    return StepWordRowsScalar(Rows, RowCount, Live);
}

bool Avx2StepAvailable() {
    return false;
}

#endif

TRowSpan StepWordRows(TWordRow* Rows, int32_t RowCount, TRowSpan Live) {
    using TStep = TRowSpan (*)(TWordRow*, int32_t, TRowSpan);
    static const TStep step = Avx2StepAvailable() ? StepWordRowsAvx2 : StepWordRowsScalar;
    return step(Rows, RowCount, Live);
}
