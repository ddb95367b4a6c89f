/*
 * Pins down which rule spellings count as Conway's Life and which message a refused one produces.
 * The yes-or-no check is tested on both sides first, then the throwing variant by its full text.
 */
#include "LifeRule.h"

#include "Common.h"

#include <gtest/gtest.h>

namespace {

TEST(LifeRule, RecognisesConwaysRuleInItsSpellings) {
    for (const char* rule :
         {"B3/S23", "b3/s23", "B3S23", "S23/B3", "s23b3", "23/3", "32/3", " B3 / S23 ", "B3/S32", "Life", "life", "LIFE"})
        EXPECT_TRUE(IsConwayRule(rule)) << rule;
}

TEST(LifeRule, RefusesEveryOtherRule) {
    // Without letters the survival digits come first, so 23/3 is Conway's rule but 3/23 is not. A
    // missing half, a repeated digit or part, and a grid suffix after a colon also refuse.
    for (const char* rule :
         {"B36/S23", "B3/S236", "B3/S2", "23/36", "3/23", "B3", "S23", "", "B3/S23/", "B3/B3/S23",
          "B33/S23", "B3/S23:T100,100", "B9/S23", "Life:T10,10", "HighLife", "23", "/"})
        EXPECT_FALSE(IsConwayRule(rule)) << rule;
}

TEST(LifeRule, NamesTheRuleOrTheBoundedGridItRefuses) {
    // The rule is judged before the suffix: B36/S23:T9,9 is reported as a foreign rule, not as a
    // bounded grid.
    const std::pair<const char*, const char*> cases[] = {
        {"B36/S23", "the pattern is made for the rule \"B36/S23\"; Quorvan runs only Conway's Life "
                    "(B3/S23)"},
        {"B3/S23:T100,100", "the pattern is made for a bounded grid (\"B3/S23:T100,100\"); "
                            "Quorvan's board has no edges"},
        {"life:P20,30", "the pattern is made for a bounded grid (\"life:P20,30\"); Quorvan's "
                        "board has no edges"},
        {"B36/S23:T9,9", "the pattern is made for the rule \"B36/S23:T9,9\"; Quorvan runs only "
                         "Conway's Life (B3/S23)"}};
    for (const auto& [rule, message] : cases) {
        try {
            RequireConwayRule(rule);
            // ADD_FAILURE lets the loop go on, so one accepted rule does not hide the remaining
            // cases.
            ADD_FAILURE() << "no error for " << rule;
        } catch (const TQuorvanError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

} // namespace
