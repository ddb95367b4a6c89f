// The rule a pattern file names, read in any spelling the engines' rule type
// knows, so that a pattern runs under its own rule and a rule Quorvan does
// not run is refused with the reason. Standard library only.
#pragma once

#include "LifeRuleTable.h"

#include <string_view>

// The rule Text names, spaces around it aside; an empty text names Conway's.
// TQuorvanError naming the rule and what Quorvan runs for any other text,
// and for a rule with a space inside it, which could be read more ways than
// one.
TLifeRule ReadPatternRule(std::string_view Text);
