#include "LifeRule.h"

#include "Common.h"
#include "PatternText.h"

TLifeRule ReadPatternRule(std::string_view Text) {
    const std::string_view rule = Trim(Text);
    if (rule.empty())
        return TLifeRule();
    // A rule not run is refused for that, spaces or not.
    const TLifeRule parsed = TLifeRule::Parse(rule);
    // Other readers end the rule at the first space and run what is left of
    // it ("B3/S 23" as B3/S), which is seldom the rule meant; joining the
    // parts is a guess as well.
    if (rule.find_first_of(" \t") != std::string_view::npos)
        throw TQuorvanError("the rule " + QuoteText(rule) +
                            " has a space inside it; write the rule without spaces");
    return parsed;
}
