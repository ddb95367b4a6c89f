#include "Apgcode.h"

#include "AnalysisSupport.h"
#include "LifeRuleTable.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

namespace {

class ApgcodeTest : public testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
};

TEST_F(ApgcodeTest, WritesStripsOfFiveRowsWithRunsOfEmptyColumns) {
    struct TCase {
        const char* Picture;
        const char* Code;
    };
    const TCase cases[] = {
        {"oo$oo", "33"},
        {"o.o", "101"},
        {"o..o", "1w1"},
        {"o...o", "1x1"},
        {"o....o", "1y01"},
        {"o39.o", "1yz1"},
        {"o40.o", "1yz01"},
        // Six rows: the sixth starts a second strip.
        {"o$.$.$.$.$o", "1z1"},
        {"o$$$$$$$$$$o", "1zz1"},
        // The second strip is narrower: its empty columns at the end go.
        {"oo$$$$$o", "11z1"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WechslerCode(DrawnRuns(c.Picture)), c.Code) << c.Picture;
}

TEST_F(ApgcodeTest, TheCensusTakesTheShortestThenTheFirstCode) {
    // A glider's phases and orientations give "153" as the least.
    for (int orientation = 0; orientation < 8; ++orientation)
        EXPECT_EQ(CanonicalWechslerCode({DrawnRuns(".o.$..o$ooo", orientation)}), "153")
            << orientation;
    // Another phase alone has its own least code; with it, the phases' least.
    EXPECT_EQ(CanonicalWechslerCode({DrawnRuns("o.o$.oo$.o.")}), "163");
    EXPECT_EQ(CanonicalWechslerCode({DrawnRuns("o.o$.oo$.o."), DrawnRuns(".o.$..o$ooo")}), "153");
    // An upright blinker is shorter lying down.
    EXPECT_EQ(CanonicalWechslerCode({DrawnRuns("o$o$o")}), "7");
}

TEST_F(ApgcodeTest, PrefixesTheKindWithPopulationOrPeriod) {
    EXPECT_EQ(Apgcode(okStillLife, 1, {DrawnRuns("oo$oo")}), "xs4_33");
    EXPECT_EQ(Apgcode(okOscillator, 2, {DrawnRuns("ooo"), DrawnRuns("o$o$o")}), "xp2_7");
    EXPECT_EQ(Apgcode(okSpaceship, 4, {DrawnRuns(".o.$..o$ooo")}), "xq4_153");
    EXPECT_EQ(Apgcode(okStillLife, 1, {TCellRuns()}), std::nullopt);
}

TEST_F(ApgcodeTest, NamesRulesAsTheCensusDoes) {
    EXPECT_EQ(CensusRuleName(TLifeRule()), std::nullopt);
    EXPECT_EQ(CensusRuleName(TLifeRule::Parse("B36/S23")), "b36s23");
    EXPECT_EQ(CensusRuleName(TLifeRule::Parse("23/36")), "b36s23");
    EXPECT_EQ(CensusRuleName(TLifeRule::Parse("B2-a/S12")), "b2-as12");
    EXPECT_EQ(CensusRuleName(TLifeRule::Parse("B2/S34H")), "b2s34h");
    EXPECT_EQ(CensusRuleName(TLifeRule::Parse("B2/S34V")), std::nullopt);
}

} // namespace
