#include "PatternIdentify.h"

#include "AnalysisSupport.h"
#include "BlockUniverse.h"
#include "SpaceshipSpeed.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class PatternIdentifyTest : public testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
};

std::vector<std::string> Lines(const char* Picture, int64_t Limit = 1000, int Orientation = 0) {
    const auto universe = Drawn(Picture, Orientation);
    const std::optional<TIdentification> found = IdentifyPattern(*universe, Limit);
    EXPECT_TRUE(found.has_value());
    return found ? IdentificationLines(*found, universe->Rule()) : std::vector<std::string>{};
}

uint64_t PopulationAt(const char* Picture, int64_t Generation) {
    const auto universe = Drawn(Picture);
    universe->Step(Generation);
    return universe->Population();
}

std::string BoxAt(const char* Picture, int64_t Generation) {
    const auto universe = Drawn(Picture);
    universe->Step(Generation);
    const TCellRuns cells = TCellRuns::Of(*universe);
    return std::to_string(cells.Width()) + " x " + std::to_string(cells.Height());
}

struct TKnownObject {
    const char* Name;
    const char* Picture;
    std::vector<std::string> Lines;
};

const char* const Pulsar = "2b3o3b3o2$o4bobo4bo$o4bobo4bo$o4bobo4bo$2b3o3b3o2$2b3o3b3o$o4bobo4bo$"
                           "o4bobo4bo$o4bobo4bo2$2b3o3b3o";

// Figures that Life users know these objects by: populations, heat and
// the census's codes.
const TKnownObject KnownObjects[] = {
    {"block",
     "2o$2o",
     {"kind: still life", "period: 1", "displacement: 0 0", "population: min 4, max 4, mean 4",
      "bounding box: 2 x 2", "heat: 0", "apgcode: xs4_33"}},
    {"beehive",
     "b2o$o2bo$b2o",
     {"kind: still life", "period: 1", "displacement: 0 0", "population: min 6, max 6, mean 6",
      "bounding box: 4 x 3", "heat: 0", "apgcode: xs6_696"}},
    {"loaf",
     "b2o$o2bo$bobo$2bo",
     {"kind: still life", "period: 1", "displacement: 0 0", "population: min 7, max 7, mean 7",
      "bounding box: 4 x 4", "heat: 0", "apgcode: xs7_2596"}},
    {"ship tie",
     "2o$obo$b2o$3b2o$3bobo$4b2o",
     {"kind: still life", "period: 1", "displacement: 0 0", "population: min 12, max 12, mean 12",
      "bounding box: 6 x 6", "heat: 0", "apgcode: xs12_g8o653z11"}},
    {"blinker",
     "3o",
     {"kind: oscillator", "period: 2", "displacement: 0 0", "population: min 3, max 3, mean 3",
      "bounding box: 3 x 1", "heat: 4", "apgcode: xp2_7"}},
    {"toad",
     "b3o$3o",
     {"kind: oscillator", "period: 2", "displacement: 0 0", "population: min 6, max 6, mean 6",
      "bounding box: 4 x 4", "heat: 8", "apgcode: xp2_7e"}},
    {"pulsar",
     Pulsar,
     {"kind: oscillator", "period: 3", "displacement: 0 0",
      "population: min 48, max 72, mean 58.67", "bounding box: 15 x 15", "heat: 42.67",
      "apgcode: xp3_co9nas0san9oczgoldlo0oldlogz1047210127401"}},
    {"pentadecathlon",
     "2bo4bo$2ob4ob2o$2bo4bo",
     {"kind: oscillator", "period: 15", "displacement: 0 0",
      "population: min 12, max 40, mean 20.93", "bounding box: 10 x 9", "heat: 22.4",
      "apgcode: xp15_4r4z4r4"}},
    {"glider",
     "bo$2bo$3o",
     {"kind: spaceship", "period: 4", "displacement: 1 1", "speed: c/4 diagonal",
      "population: min 5, max 5, mean 5", "bounding box: 3 x 3", "heat: 4", "apgcode: xq4_153"}},
    {"lightweight spaceship",
     "bo2bo$o$o3bo$4o",
     {"kind: spaceship", "period: 4", "displacement: -2 0", "speed: c/2 orthogonal",
      "population: min 9, max 12, mean 10.5", "bounding box: 5 x 4", "heat: 11",
      "apgcode: xq4_6frc"}},
    {"middleweight spaceship",
     "3bo$bo3bo$o$o4bo$5o",
     {"kind: spaceship", "period: 4", "displacement: -2 0", "speed: c/2 orthogonal",
      "population: min 11, max 15, mean 13", "bounding box: 6 x 5", "heat: 15",
      "apgcode: xq4_27dee6"}},
};

TEST_F(PatternIdentifyTest, KnownObjectsHaveTheirFiguresAndCodes) {
    for (const TKnownObject& object : KnownObjects)
        EXPECT_EQ(Lines(object.Picture), object.Lines) << object.Name;
}

// Turned or mirrored, an object keeps its kind, period, speed, figures and
// code; only its displacement turns with it.
TEST_F(PatternIdentifyTest, EveryOrientationIsTheSameObject) {
    for (const TKnownObject& object : KnownObjects)
        for (int orientation = 1; orientation < 8; ++orientation) {
            std::vector<std::string> lines = Lines(object.Picture, 1000, orientation);
            std::vector<std::string> expected = object.Lines;
            ASSERT_EQ(lines.size(), expected.size()) << object.Name << " " << orientation;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].rfind("displacement: ", 0) == 0 ||
                    lines[i].rfind("bounding box: ", 0) == 0) {
                    // Swapped or negated, never changed in size.
                    int64_t a = 0, b = 0, c = 0, d = 0;
                    const char* format =
                        lines[i][0] == 'd' ? "displacement: %ld %ld" : "bounding box: %ld x %ld";
                    ASSERT_EQ(std::sscanf(lines[i].c_str(), format, &a, &b), 2);
                    ASSERT_EQ(std::sscanf(expected[i].c_str(), format, &c, &d), 2);
                    if (orientation & 4)
                        std::swap(c, d);
                    EXPECT_EQ(std::llabs(a), std::llabs(c)) << object.Name << " " << orientation;
                    EXPECT_EQ(std::llabs(b), std::llabs(d)) << object.Name << " " << orientation;
                    continue;
                }
                EXPECT_EQ(lines[i], expected[i]) << object.Name << " " << orientation;
            }
        }
}

TEST_F(PatternIdentifyTest, SpeedsAreWrittenAsLifeUsersDo) {
    struct TCase {
        int64_t Dx;
        int64_t Dy;
        int64_t Period;
        const char* Speed;
    };
    const TCase cases[] = {{1, 1, 4, "c/4 diagonal"},         {-1, -1, 4, "c/4 diagonal"},
                           {0, -2, 4, "c/2 orthogonal"},      {2, 0, 5, "2c/5 orthogonal"},
                           {-2, 1, 6, "(2,1)c/6 oblique"},    {1, 2, 6, "(2,1)c/6 oblique"},
                           {12, -4, 42, "(6,2)c/21 oblique"}, {3, 0, 3, "c orthogonal"},
                           {6, 6, 24, "c/4 diagonal"}};
    for (const TCase& c : cases)
        EXPECT_EQ(SpaceshipSpeed(c.Dx, c.Dy, c.Period), c.Speed) << c.Dx << " " << c.Dy;
}

TEST_F(PatternIdentifyTest, FindsAnObliqueShipUnderItsRule) {
    // The period-42 knightship of the collection bundled with Golly.
    const auto ship = Drawn("16bo$15b2o$15bo3bo$14bo2bob2o$13b2o5bo$13bo2bo2bo$7bo5b2o4bo$7bobo5b2o"
                            "$7bobo6bo4$2o$obo$b2o$17b2o5b2ob3o$16bo3bo2b2ob2obo$16b2o5b2obob2o$17b"
                            "2o3bobo$17bo2bo$18bob2o4$6b3o$6bo19bo$7bo19bobo$29b2o$22b2o2bo4bo$22b"
                            "2ob2ob2obo$22bo2bo2b3o$22b2o2b2o$23b5o");
    ship->SetRule(TLifeRule::Parse("B37/S2-i34q"));
    const auto found = IdentifyPattern(*ship, 1000);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Kind, ikSpaceship);
    EXPECT_EQ(found->Period, 42);
    EXPECT_EQ(std::llabs(found->Dx) + std::llabs(found->Dy), 16);
    const std::vector<std::string> lines = IdentificationLines(*found, ship->Rule());
    EXPECT_EQ(lines[3], "speed: (6,2)c/21 oblique");
    EXPECT_EQ(lines.back().substr(0, 10), "apgcode: x");
    EXPECT_EQ(lines.back().substr(lines.back().size() - 14), " in b37s2-i34q");
}

TEST_F(PatternIdentifyTest, APatternThatDiesSaysWhen) {
    // Diehard vanishes after 130 generations.
    EXPECT_EQ(Lines("6bob$2o6b$bo3b3o"),
              std::vector<std::string>{"kind: dies out at generation 130"});
    const auto universe = Drawn("o");
    universe->SetGeneration(40);
    const auto found = IdentifyPattern(*universe, 10);
    ASSERT_TRUE(found);
    EXPECT_EQ(IdentificationLines(*found, universe->Rule()),
              std::vector<std::string>{"kind: dies out at generation 41"});
}

TEST_F(PatternIdentifyTest, APatternThatNeverRepeatsIsReportedAtTheLimit) {
    // The Gosper gun grows by a glider every 30 generations.
    const char* gun = "24bo$22bobo$12b2o6b2o12b2o$11bo3bo4b2o12b2o$2o8bo5bo3b2o$2o8bo3bob2o4bobo$"
                      "10bo5bo7bo$11bo3bo$12b2o";
    const std::vector<std::string> lines = Lines(gun, 300);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "kind: not periodic within 300 generations");
    EXPECT_EQ(lines[1], "growth: +5 cells every 30 generations");
    EXPECT_EQ(lines[2].rfind("population: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("bounding box: ", 0), 0u);
    // A spark that grows without repeating: neither settles nor grows evenly.
    EXPECT_EQ(
        Lines("b2o$2o$bo", 500),
        (std::vector<std::string>{"kind: not periodic within 500 generations",
                                  "population: " + std::to_string(PopulationAt("b2o$2o$bo", 500)),
                                  "bounding box: " + BoxAt("b2o$2o$bo", 500)}));
}

TEST_F(PatternIdentifyTest, APatternThatSettlesLaterSaysWhere) {
    // The R-pentomino's debris settles at 1103 into period 2, its gliders
    // flying off: seen at 1105, the repeat, and not before, whether the
    // settling lies in the last stretch watched or far before the limit.
    for (const int64_t limit : {1105, 1200, 1400, 100000})
        EXPECT_EQ(Lines("b2o$2o$bo", limit)[1], "settles at generation 1103 with period 2")
            << limit;
    EXPECT_EQ(
        Lines("b2o$2o$bo", 1104),
        (std::vector<std::string>{"kind: not periodic within 1104 generations",
                                  "population: " + std::to_string(PopulationAt("b2o$2o$bo", 1104)),
                                  "bounding box: " + BoxAt("b2o$2o$bo", 1104)}));
    // A glider leaves a block behind and is gone.
    EXPECT_EQ(Lines("bo$o$3o$$$$$$$$$10b2o$10b2o", 100),
              (std::vector<std::string>{"kind: not periodic within 100 generations",
                                        "settles at generation 0 with period 1", "population: 9",
                                        "bounding box: 12 x 12"}));
}

TEST_F(PatternIdentifyTest, StopsWhenCancelledAndTellsItsProgress) {
    const auto universe = Drawn("b2o$2o$bo");
    int64_t told = 0;
    int asked = 0;
    TStepControl control;
    control.Progress = [&](int64_t Done) { told = Done; };
    control.Cancelled = [&] { return ++asked > 600; };
    EXPECT_FALSE(IdentifyPattern(*universe, 100000, control));
    EXPECT_EQ(universe->Generation(), 600);
    EXPECT_EQ(told, 512);
}

TEST_F(PatternIdentifyTest, NamesTheRuleBesideTheCodeOrLeavesTheCodeOut) {
    const auto blinker = Drawn("3o");
    const auto found = IdentifyPattern(*blinker, 10);
    ASSERT_TRUE(found);
    const std::vector<std::string> b36 = IdentificationLines(*found, TLifeRule::Parse("B36/S23"));
    EXPECT_EQ(b36.back(), "apgcode: xp2_7 in b36s23");
    const std::vector<std::string> vonNeumann =
        IdentificationLines(*found, TLifeRule::Parse("B3/S23V"));
    EXPECT_EQ(vonNeumann.back(), "heat: 4");
}

TEST_F(PatternIdentifyTest, RunsOnABoundedGridInTheBlockEngine) {
    // HashLife does not run a bounded grid: the search and its figures take
    // the block engine there, with the grid's wrap-around.
    const TLifeRule torus = TLifeRule::Parse("B3/S23:T20,20");
    TBlockUniverse blinker;
    blinker.SetRule(torus);
    for (const int64_t x : {0, 1, 2})
        blinker.SetCell(x, 5, true);
    const auto found = IdentifyPattern(blinker, 100);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Kind, ikOscillator);
    EXPECT_EQ(found->Period, 2);
    EXPECT_EQ(found->Width, 3);
    // A block and a lone cell: the cell dies, the block settles at 1.
    TBlockUniverse block;
    block.SetRule(torus);
    for (const auto& [x, y] :
         std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {9, 9}})
        block.SetCell(x, y, true);
    const auto settles = IdentifyPattern(block, 100);
    ASSERT_TRUE(settles && settles->Settles);
    EXPECT_EQ(settles->Settles->Generation, 1);
    EXPECT_EQ(settles->Population, 4u);
}

} // namespace
