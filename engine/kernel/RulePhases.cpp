#include "RulePhases.h"

namespace {

constexpr uint32_t AllCells = 511;

// Kept cells in, kept cells out: each side either as the board is or inverted.
TLifeRule Recast(const TLifeRule& Rule, bool InvertIn, bool InvertOut) {
    std::bitset<512> table;
    for (uint32_t index = 0; index < 512; ++index)
        table.set(index, Rule.Next(InvertIn ? index ^ AllCells : index) != InvertOut);
    return TLifeRule::FromTable(table);
}

} // namespace

TRulePhases::TRulePhases(const TLifeRule& Rule) : FStep{Rule, Rule} {
    if (!Rule.BirthFromEmpty())
        return;
    if (Rule.Next(AllCells)) {
        FBackground = rbInverted;
        FStep[0] = FStep[1] = Recast(Rule, true, true);
        return;
    }
    FBackground = rbAlternates;
    FStep[0] = Recast(Rule, false, true);
    FStep[1] = Recast(Rule, true, false);
}

std::string TRulePhases::Note() const {
    switch (FBackground) {
    case rbInverted:
        return "B0 with S8: every generation is kept inverted, its live cells the board's dead "
               "ones";
    case rbAlternates:
        return "B0 without S8: odd generations are kept inverted, their live cells the board's "
               "dead ones";
    case rbDead:
        break;
    }
    return {};
}

bool TRulePhases::Inverted(int64_t Generation) const {
    switch (FBackground) {
    case rbInverted:
        return true;
    case rbAlternates:
        return (Generation & 1) != 0;
    case rbDead:
        break;
    }
    return false;
}
