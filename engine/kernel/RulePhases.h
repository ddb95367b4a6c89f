// The rules the engines step with for a rule they are given: the same rule,
// or, for a rule under which empty space comes alive (B0), rules under which
// it stays dead, so that a finite pattern stays finite on an unbounded
// board. Both engines and the run build their steps from it; the results
// are bgolly's, generation by generation.
//
// With S8 a live background stays live, and the board is kept inverted at
// every generation: the complementary rule !R(~n) steps each one, and the
// live cells the field holds are the cells that differ from the live
// background. Without S8 the background flips each generation: even
// generations are kept as they are and odd ones inverted, by stepping from
// an even generation with !R(n) and from an odd one with R(~n). Either way
// the population and bounding box are those of the cells kept.
#pragma once

#include "LifeRuleTable.h"

#include <cstdint>
#include <string>

enum TRuleBackground {
    rbDead,      // empty space stays empty
    rbInverted,  // B0 with S8: every generation kept inverted
    rbAlternates // B0 without S8: odd generations kept inverted
};

class TRulePhases {
public:
    explicit TRulePhases(const TLifeRule& Rule);

    TRuleBackground Background() const { return FBackground; }
    bool Alternates() const { return FBackground == rbAlternates; }
    // The rule that steps the cells kept for a generation of this parity
    // one generation on; never a B0 rule.
    const TLifeRule& From(bool OddGeneration) const { return FStep[OddGeneration ? 1 : 0]; }
    // Whether the cells kept for Generation are the board inverted.
    bool Inverted(int64_t Generation) const;
    // For the reports: which generations are kept inverted; empty for a rule
    // under which empty space stays empty.
    std::string Note() const;

private:
    TRuleBackground FBackground = rbDead;
    TLifeRule FStep[2];
};
