#include "LifeRule.h"

#include <gtest/gtest.h>

namespace {

TEST(LifeRule, RecognisesConwaysRuleInItsSpellings) {
    for (const char* rule :
         {"B3/S23", "b3/s23", "B3S23", "S23/B3", "s23b3", "23/3", "32/3", " B3 / S23 ", "B3/S32"})
        EXPECT_TRUE(IsConwayRule(rule)) << rule;
}

TEST(LifeRule, RefusesEveryOtherRule) {
    for (const char* rule :
         {"B36/S23", "B3/S236", "B3/S2", "23/36", "3/23", "B3", "S23", "", "B3/S23/", "B3/B3/S23",
          "B33/S23", "B3/S23:T100,100", "B9/S23", "Life", "23", "/"})
        EXPECT_FALSE(IsConwayRule(rule)) << rule;
}

} // namespace
