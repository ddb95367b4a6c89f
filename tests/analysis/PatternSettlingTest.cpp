#include "PatternSettling.h"

#include "AnalysisSupport.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

namespace {

class PatternSettlingTest : public testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
};

std::optional<TSettling> Settling(const char* Picture, int64_t Limit,
                                  const TLifeRule& Rule = TLifeRule()) {
    const auto universe = Drawn(Picture);
    universe->SetRule(Rule);
    return FindSettling(*universe, Limit);
}

void ExpectSettles(const char* Picture, int64_t Generation, int64_t Period) {
    const std::optional<TSettling> settled = Settling(Picture, 5000);
    ASSERT_TRUE(settled) << Picture;
    EXPECT_EQ(settled->Generation, Generation) << Picture;
    EXPECT_EQ(settled->Period, Period) << Picture;
}

TEST_F(PatternSettlingTest, OscillatorsAndStillLifesHaveSettledFromTheStart) {
    ExpectSettles("2o$2o", 0, 1);
    ExpectSettles("3o", 0, 2);
    ExpectSettles("2bo4bo$2ob4ob2o$2bo4bo", 0, 15);
    // A lone glider is the pattern, not debris: it repeats moved.
    ExpectSettles("bo$2bo$3o", 0, 4);
}

TEST_F(PatternSettlingTest, GlidersThatFlyOffCountAsSettled) {
    // The R-pentomino, as Life users know it.
    ExpectSettles("b2o$2o$bo", 1103, 2);
    // A glider flying away from a block.
    ExpectSettles("bo$o$3o$$$$$$$$$10b2o$10b2o", 0, 1);
    // A pattern that dies settles into nothing.
    ExpectSettles("6bob$2o6b$bo3b3o", 130, 1);
}

TEST_F(PatternSettlingTest, AGliderComingBackIsNotFlyingOff) {
    // Heading for the block, it hits it and both are gone in a few generations;
    // the block alone at first does not count as settled.
    const std::optional<TSettling> settled = Settling("bo$2bo$3o$$$$$$$$$10b2o$10b2o", 5000);
    ASSERT_TRUE(settled);
    EXPECT_GT(settled->Generation, 20);
}

TEST_F(PatternSettlingTest, AGunDoesNotSettleButGrows) {
    const auto gun = Drawn("24bo$22bobo$12b2o6b2o12b2o$11bo3bo4b2o12b2o$2o8bo5bo3b2o$"
                           "2o8bo3bob2o4bobo$10bo5bo7bo$11bo3bo$12b2o");
    TSettleWatch watch(gun->Rule());
    for (int generation = 0; generation < 300; ++generation, gun->Step(1))
        ASSERT_FALSE(watch.Observe(generation, TCellRuns::Of(*gun)));
    ASSERT_TRUE(watch.Growth());
    EXPECT_EQ(watch.Growth()->Cells, 5);
    EXPECT_EQ(watch.Growth()->Period, 30);
}

TEST_F(PatternSettlingTest, FindsNothingWithinTooFewGenerationsOrUnderAnotherRule) {
    EXPECT_FALSE(Settling("b2o$2o$bo", 1000));
    // Under another rule, gliders are no ships and a flying one keeps the
    // pattern changing.
    EXPECT_FALSE(Settling("bo$o$3o$$$$$$$$$10b2o$10b2o", 300, TLifeRule::Parse("B36/S23")));
}

TEST_F(PatternSettlingTest, LeavesOnlyTheShipsThatHaveFlownOff) {
    // A glider beyond the block's right edge moving right and down: gone.
    // One moving left towards it stays; so does a ship with nothing else.
    uint64_t flown = 0;
    const TCellRuns away = WithoutEscapingShips(DrawnRuns("2o8bo$2o9bo$9b3o"), flown);
    EXPECT_EQ(away.Population(), 4u);
    EXPECT_EQ(flown, 1u);
    const TCellRuns towards = WithoutEscapingShips(DrawnRuns("2o8bo$2o7bo$9b3o"), flown);
    EXPECT_EQ(towards.Population(), 9u);
    EXPECT_EQ(flown, 0u);
    EXPECT_EQ(WithoutEscapingShips(DrawnRuns("bo$2bo$3o"), flown).Population(), 5u);
    // A lightweight spaceship flying off to the left, a glider too close to
    // the block to count.
    const TCellRuns two =
        WithoutEscapingShips(DrawnRuns("bo2bo5b2o2bo$o8b2o3bo$o3bo8b3o$4o"), flown);
    EXPECT_EQ(two.Population(), 9u);
    EXPECT_EQ(flown, 1u);
}

} // namespace
