#include "LifeRule.h"

#include "PatternText.h"

TLifeRule ReadPatternRule(std::string_view Text) {
    if (Trim(Text).empty())
        return TLifeRule();
    return TLifeRule::Parse(Text);
}
