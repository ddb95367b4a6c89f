// The outer-totalistic rule on bit-sliced counts, checked on words whose bit
// p stands for the cell state p / 9 with p % 9 live neighbours: the rule's
// answer in bit p must then be bit p of its count code, for every count and
// state at once.
#include "CountRule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

// The inputs for the 18 cases, bit p for cell p / 9 and count p % 9.
TCountBits<uint64_t> EveryCount() {
    TCountBits<uint64_t> bits{};
    for (int place = 0; place < 18; ++place) {
        const uint64_t bit = 1ull << place;
        const int count = place % 9;
        bits.N0 |= (count & 1) != 0 ? bit : 0;
        bits.N1 |= (count & 2) != 0 ? bit : 0;
        bits.N2 |= (count & 4) != 0 ? bit : 0;
        bits.N3 |= (count & 8) != 0 ? bit : 0;
        bits.Centre |= place >= 9 ? bit : 0;
    }
    return bits;
}

constexpr uint64_t EighteenBits = (1ull << 18) - 1;

TEST(CountLookup, AnswersEveryRuleForEveryCountAndCell) {
    const TCountBits<uint64_t> bits = EveryCount();
    for (uint32_t code = 0; code < (1u << 18); ++code)
        ASSERT_EQ(TCountLookup<uint64_t>(code)(bits) & EighteenBits, code) << code;
}

template <uint32_t Code> void ExpectCompiledOne(const TCountBits<uint64_t>& Bits) {
    EXPECT_EQ(CompiledCount<Code>(Bits) & EighteenBits, Code) << Code;
}

template <uint32_t... Codes> void ExpectCompiled(std::integer_sequence<uint32_t, Codes...>) {
    const TCountBits<uint64_t> bits = EveryCount();
    (ExpectCompiledOne<Codes>(bits), ...);
}

TEST(CompiledCount, AnswersAsItsCodeSays) {
    // Named rules; rules of counts 0 and 8, folded apart; all and nothing.
    ExpectCompiled(
        std::integer_sequence<
            uint32_t, CountCode("3", "23"), CountCode("36", "23"), CountCode("3678", "34678"),
            CountCode("2", ""), CountCode("3", "012345678"), CountCode("368", "245"),
            CountCode("36", "125"), CountCode("1357", "1357"), CountCode("3", "12345"),
            CountCode("0123478", "34678"), CountCode("8", ""), CountCode("", "8"),
            CountCode("08", "08"), CountCode("", ""), CountCode("012345678", "012345678")>());
}

// Fold of three inputs, every one of the 256 tables: input k is bit k of
// the entry's index, so the answer is the table itself.
template <uint32_t Table> void ExpectFoldedOne(const uint64_t* In) {
    EXPECT_EQ((CountRuleDetail::Fold<Table, 3>(In) & 0xFF), Table) << Table;
}

template <uint32_t... Tables> void ExpectFolded(std::integer_sequence<uint32_t, Tables...>) {
    const uint64_t in[3] = {0xAA, 0xCC, 0xF0};
    (ExpectFoldedOne<Tables>(in), ...);
}

TEST(CompiledCount, FoldsEveryTableOfThreeInputs) {
    ExpectFolded(std::make_integer_sequence<uint32_t, 256>());
}

} // namespace
