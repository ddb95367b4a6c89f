// Recognises Conway's rule in the spellings pattern files use, so that a
// pattern made for another rule is refused instead of run under the wrong one.
// Standard library only.
#pragma once

#include <string_view>

// True for B3/S23 written as "B3/S23", "b3/s23", "B3S23", "S23/B3", "23/3"
// (survival/birth), with the digits in any order and spaces anywhere, and
// for its name "Life" in any case.
bool IsConwayRule(std::string_view Rule);

// Raises TQuorvanError naming Rule unless IsConwayRule(Rule) or Rule is
// blank (no rule given: Conway's); a bounded-grid suffix (":T100,100") gets a
// message of its own.
void RequireConwayRule(std::string_view Rule);
