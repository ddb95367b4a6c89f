// Outer-totalistic rules on bit-sliced neighbour counts: the next cells from
// the four bits of each cell's count of live neighbours (0 .. 8) and the
// cell itself, for words of any width (uint64_t, or a 256-bit vector inlined
// into code built for it). A rule is its count code (TRuleCircuit::CountCode:
// bit n born with n neighbours, bit 9 + n survives with n).
//
// Two forms: TCountLookup takes any rule at run time, in a fixed four dozen
// operations whatever the rule; CompiledCount takes the rule as a template
// argument and lets the compiler fold it to the few operations the rule
// needs, as few as Conway's own step for the usual rules.
#pragma once

#include <cstdint>

// Bits 0 .. 3 of the count of live neighbours, and the cell.
template <typename TBits> struct TCountBits { TBits N0, N1, N2, N3, Centre; };

template <typename TBits> class TCountLookup {
public:
    explicit TCountLookup(uint32_t Code)
        : FBirth(MakeSet(Code)), FFlip(MakeSet((Code ^ (Code >> 9)) & 0x1FF)) {}

    [[gnu::always_inline]] inline TBits operator()(const TCountBits<TBits>& Count) const {
        return Pick(FBirth, Count) ^ (Count.Centre & Pick(FFlip, Count));
    }

private:
    // A set of counts as the words Pick folds: Base[j] the value at count
    // 2j, Step[j] where it differs at 2j + 1, Eight where 8 differs from 0
    // (a count of 8 has bits 0 .. 2 clear).
    struct TCountSet {
        TBits Base[4];
        TBits Step[4];
        TBits Eight;
    };

    static TBits Fill(bool Set) { return Set ? ~TBits{} : TBits{}; }

    static TCountSet MakeSet(uint32_t Counts) {
        const auto has = [Counts](int Count) { return ((Counts >> Count) & 1u) != 0; };
        TCountSet set;
        for (int pair = 0; pair < 4; ++pair) {
            set.Base[pair] = Fill(has(2 * pair));
            set.Step[pair] = Fill(has(2 * pair) != has(2 * pair + 1));
        }
        set.Eight = Fill(has(8) != has(0));
        return set;
    }

    // Whether each count is in Set: a tree of selections on bits 0, 1, 2.
    [[gnu::always_inline]] static inline TBits Pick(const TCountSet& Set,
                                                    const TCountBits<TBits>& Count) {
        const TBits pair0 = Set.Base[0] ^ (Count.N0 & Set.Step[0]);
        const TBits pair1 = Set.Base[1] ^ (Count.N0 & Set.Step[1]);
        const TBits pair2 = Set.Base[2] ^ (Count.N0 & Set.Step[2]);
        const TBits pair3 = Set.Base[3] ^ (Count.N0 & Set.Step[3]);
        const TBits low = pair0 ^ (Count.N1 & (pair0 ^ pair1));
        const TBits high = pair2 ^ (Count.N1 & (pair2 ^ pair3));
        return (low ^ (Count.N2 & (low ^ high))) ^ (Count.N3 & Set.Eight);
    }

    TCountSet FBirth;
    TCountSet FFlip;
};

namespace CountRuleDetail {

// A function of the first Inputs of In as its truth table (entry i: input k
// is bit k of i), built by splitting on the last input and folding the
// cases a constant or a shared half makes cheap.
template <uint32_t Table, int Inputs, typename TBits>
[[gnu::always_inline]] inline TBits Fold(const TBits* In) {
    constexpr uint32_t entries = 1u << Inputs;
    constexpr uint32_t all = static_cast<uint32_t>((1ull << entries) - 1);
    if constexpr (Table == 0) {
        return TBits{};
    } else if constexpr (Table == all) {
        return ~TBits{};
    } else {
        constexpr uint32_t halfMask = (1u << (entries / 2)) - 1;
        constexpr uint32_t low = Table & halfMask;
        constexpr uint32_t high = Table >> (entries / 2);
        const TBits select = In[Inputs - 1];
        if constexpr (low == high) {
            return Fold<low, Inputs - 1>(In);
        } else if constexpr ((low ^ high) == halfMask) {
            return select ^ Fold<low, Inputs - 1>(In);
        } else if constexpr (low == 0) {
            return select & Fold<high, Inputs - 1>(In);
        } else if constexpr (high == 0) {
            return ~select & Fold<low, Inputs - 1>(In);
        } else if constexpr (low == halfMask) {
            return ~select | Fold<high, Inputs - 1>(In);
        } else if constexpr (high == halfMask) {
            return select | Fold<low, Inputs - 1>(In);
        } else {
            const TBits lowValue = Fold<low, Inputs - 1>(In);
            return lowValue ^ (select & (lowValue ^ Fold<high, Inputs - 1>(In)));
        }
    }
}

constexpr bool Has(uint32_t Code, bool Alive, int Count) {
    return ((Code >> ((Alive ? 9 : 0) + Count)) & 1u) != 0;
}

// The rule over counts 0 .. 7 and the cell: entry n, or n + 8 for a live cell.
constexpr uint32_t BelowEight(uint32_t Code) {
    uint32_t table = 0;
    for (int alive = 0; alive < 2; ++alive)
        for (int count = 0; count < 8; ++count)
            table |= (Has(Code, alive != 0, count) ? 1u : 0u) << (8 * alive + count);
    return table;
}

// Where a count of 8 differs from one of 0, by the cell.
constexpr uint32_t EightFlip(uint32_t Code) {
    return (Has(Code, false, 8) != Has(Code, false, 0) ? 1u : 0u) |
           (Has(Code, true, 8) != Has(Code, true, 0) ? 2u : 0u);
}

} // namespace CountRuleDetail

template <uint32_t Code, typename TBits>
[[gnu::always_inline]] inline TBits CompiledCount(const TCountBits<TBits>& Count) {
    using namespace CountRuleDetail;
    const TBits in[4] = {Count.N0, Count.N1, Count.N2, Count.Centre};
    const TBits belowEight = Fold<BelowEight(Code), 4>(in);
    if constexpr (EightFlip(Code) == 0)
        return belowEight;
    else
        return belowEight ^ (Count.N3 & Fold<EightFlip(Code), 1>(in + 3));
}

// A count code from the digits of the birth and survival counts.
constexpr uint32_t CountCode(const char* Birth, const char* Survival) {
    uint32_t code = 0;
    for (; *Birth != '\0'; ++Birth)
        code |= 1u << (*Birth - '0');
    for (; *Survival != '\0'; ++Survival)
        code |= 1u << (9 + *Survival - '0');
    return code;
}
