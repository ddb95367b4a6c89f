// Both engines against a naive stepper that looks every cell's
// neighbourhood up in the rule's 512-entry table, for random rules of each
// kind and random soups.
#include "BlockUniverse.h"
#include "EngineRun.h"
#include "FieldCells.h"
#include "HashLifeConvert.h"
#include "HashLifeUniverse.h"
#include "LifeFastKernel.h"
#include "LifeRuleTable.h"
#include "RuleCircuit.h"
#include "RulePhases.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using TCells = std::set<std::pair<int64_t, int64_t>>;

// A square of Side cells around (0, 0), every cell beyond it the
// background's; wide enough that nothing reaches its edge in the
// generations a test runs. Background: the cells given are the dead ones of
// a live board.
class TReferenceGrid {
public:
    TReferenceGrid(int64_t Side, const TCells& Cells, bool Background = false)
        : FSide(Side), FCells(Side * Side, Background ? 1 : 0), FBackground(Background ? 1 : 0) {
        for (const auto& [x, y] : Cells)
            FCells[Index(x, y)] ^= 1;
    }

    void Step(const TLifeRule& Rule) {
        std::vector<uint8_t> next(FCells.size());
        for (int64_t y = 0; y < FSide; ++y)
            for (int64_t x = 0; x < FSide; ++x) {
                uint32_t neighbourhood = 0;
                for (int64_t dy = -1; dy <= 1; ++dy)
                    for (int64_t dx = -1; dx <= 1; ++dx)
                        neighbourhood = neighbourhood << 1 | At(x + dx, y + dy);
                next[y * FSide + x] = Rule.Next(neighbourhood) ? 1 : 0;
            }
        FCells.swap(next);
        FBackground = Rule.Next(FBackground != 0 ? 511 : 0) ? 1 : 0;
    }

    // The live cells, or with Inverted the dead ones; either way the
    // background beyond the square must be the other state.
    TCells Cells(bool Inverted = false) const {
        EXPECT_EQ(FBackground != 0, Inverted);
        TCells cells;
        for (int64_t index = 0; index < FSide * FSide; ++index)
            if ((FCells[index] != 0) != Inverted)
                cells.emplace(index % FSide - FSide / 2, index / FSide - FSide / 2);
        return cells;
    }

private:
    int64_t Index(int64_t X, int64_t Y) const { return (Y + FSide / 2) * FSide + X + FSide / 2; }
    uint8_t At(int64_t X, int64_t Y) const {
        if (X < 0 || Y < 0 || X >= FSide || Y >= FSide)
            return FBackground;
        return FCells[Y * FSide + X];
    }

    int64_t FSide;
    std::vector<uint8_t> FCells;
    uint8_t FBackground;
};

TCells UniverseCells(const TLifeUniverse& Universe) {
    TCells cells;
    Universe.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        for (int64_t offset = 0; offset < Length; ++offset)
            cells.emplace(X + offset, Y);
    });
    return cells;
}

// A random half of the counts, each with all its letters, some of them, or
// all but some.
std::string RandomCounts(std::mt19937& Random, int First, int Last, bool Letters) {
    static const std::string letters[9] = {
        "", "ce", "cekain", "cekainyqjr", "cekainyqjrtwz", "cekainyqjr", "cekain", "ce", ""};
    std::string counts;
    for (int count = First; count <= Last; ++count) {
        if (Random() % 2 == 0)
            continue;
        counts += static_cast<char>('0' + count);
        if (!Letters || letters[count].empty() || Random() % 3 == 0)
            continue;
        if (Random() % 2 == 0)
            counts += '-';
        for (const char letter : letters[count])
            if (Random() % 2 == 0)
                counts += letter;
        if (counts.back() == '-')
            counts += letters[count][0];
    }
    return counts;
}

enum TRuleKind { rkTotalistic, rkIsotropic, rkHexagonal, rkVonNeumann, rkMap };

// A random rule of Kind under which empty space stays empty.
TLifeRule RandomRule(std::mt19937& Random, TRuleKind Kind) {
    if (Kind == rkMap) {
        std::bitset<512> table;
        for (size_t index = 1; index < 512; ++index)
            table.set(index, Random() % 2 == 0);
        return TLifeRule::FromTable(table);
    }
    const int most = Kind == rkHexagonal ? 6 : Kind == rkVonNeumann ? 4 : 8;
    const bool letters = Kind == rkIsotropic;
    const char* suffix = Kind == rkHexagonal ? "H" : Kind == rkVonNeumann ? "V" : "";
    return TLifeRule::Parse("B" + RandomCounts(Random, 1, most, letters) + "/S" +
                            RandomCounts(Random, 0, most, letters) + suffix);
}

TCells RandomSoup(std::mt19937& Random, int64_t Side) {
    TCells cells;
    for (int64_t y = 0; y < Side; ++y)
        for (int64_t x = 0; x < Side; ++x)
            if (Random() % 2 == 0)
                cells.emplace(x - Side / 2, y - Side / 2);
    return cells;
}

class RuleEngines : public ::testing::TestWithParam<TRuleKind> {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
};

// Runs Soup (within Side x Side around the origin) under Rule in both
// engines and the reference grid, in uneven steps so that passes and
// HashLife steps of several sizes run, and compares the cells.
void ExpectEnginesFollowTable(const TLifeRule& Rule, const TCells& Soup, int64_t Side) {
    constexpr int64_t Generations = 37;
    TReferenceGrid grid(Side + 2 * Generations + 8, Soup);
    TBlockUniverse block(8);
    TBlockUniverse singles(1);
    THashLifeUniverse hash;
    for (TLifeUniverse* universe : std::initializer_list<TLifeUniverse*>{&block, &singles, &hash}) {
        universe->SetRule(Rule);
        for (const auto& [x, y] : Soup)
            universe->SetCell(x, y, true);
    }
    for (const int64_t step : {1, 5, 8, 23}) {
        for (int64_t generation = 0; generation < step; ++generation)
            grid.Step(Rule);
        block.Step(step);
        singles.Step(step);
        hash.Step(step);
    }
    const TCells expected = grid.Cells();
    EXPECT_EQ(UniverseCells(block), expected) << Rule.Name();
    EXPECT_EQ(UniverseCells(singles), expected) << Rule.Name();
    EXPECT_EQ(UniverseCells(hash), expected) << Rule.Name();
}

TEST_P(RuleEngines, BothEnginesRunRandomRulesAsTheTableSays) {
    std::mt19937 random(1234 + static_cast<unsigned>(GetParam()));
    constexpr int64_t Soup = 40;
    for (int trial = 0; trial < 6; ++trial) {
        const TLifeRule rule = RandomRule(random, GetParam());
        ExpectEnginesFollowTable(rule, RandomSoup(random, Soup), Soup);
    }
}

// The outer-totalistic rules that are stepped by code compiled for each
// (the named ones users run most) and, beside them, rules of counts 0 and 8
// and their neighbours, which the steps fold in a case of their own; and the
// named isotropic rules, whose circuits ask the count first.
class NamedRuleEngines : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
};

TEST_F(NamedRuleEngines, NamedAndEdgeCountRulesRunAsTheTableSays) {
    std::mt19937 random(99);
    for (const char* name : {"B36/S23", "B3678/S34678", "B2/S", "B3/S012345678", "B368/S245",
                             "B36/S125", "B1357/S1357", "B3/S12345", "B34/S34", "B38/S08", "B18/S7",
                             "B3/S8", "B78/S1", "B2-a/S12", "B3/S23-a", "B2e3i/S23"})
        ExpectEnginesFollowTable(TLifeRule::Parse(name), RandomSoup(random, 40), 40);
}

INSTANTIATE_TEST_SUITE_P(, RuleEngines,
                         ::testing::Values(rkTotalistic, rkIsotropic, rkHexagonal, rkVonNeumann,
                                           rkMap));

// The word step in plain 64-bit words agrees with the AVX2 one, which the
// engines use and the test above checks, for both kinds of circuit.
TEST(RuleKernel, PlainAndVectorStepsAgree) {
    std::mt19937_64 random(5);
    constexpr uint64_t LaneMask[4] = {0xFF, ~0ull, ~0ull, 0xFF00000000000000ull};
    std::vector<std::pair<TLifeRule, bool>> rules;
    for (const TRuleKind kind : {rkTotalistic, rkIsotropic, rkMap}) {
        std::mt19937 ruleRandom(static_cast<unsigned>(kind));
        rules.emplace_back(RandomRule(ruleRandom, kind), kind == rkTotalistic);
    }
    // A rule of counts and a rule of shapes compiled in.
    rules.emplace_back(TLifeRule::Parse("B36/S23"), true);
    rules.emplace_back(TLifeRule::Parse("B2-a/S12"), false);
    for (const auto& [rule, counted] : rules) {
        const TRuleCircuit circuit(rule);
        EXPECT_EQ(circuit.Counted(), counted);
        alignas(32) TWordRow plain[64];
        alignas(32) TWordRow vector[64];
        for (TWordRow& row : plain)
            for (int lane = 0; lane < 4; ++lane)
                row.Lane[lane] = random() & LaneMask[lane];
        std::memcpy(vector, plain, sizeof plain);
        AdvanceWordRowsByRule(plain, 64, FindRowSpan(plain, 64), 5, circuit, false);
        AdvanceWordRowsByRule(vector, 64, FindRowSpan(vector, 64), 5, circuit, true);
        EXPECT_EQ(std::memcmp(plain, vector, sizeof plain), 0) << circuit.Rule().Name();
    }
}

// A rule change forgets what was memoised under the old one: the same
// pattern then runs as a fresh universe under the new rule would.
TEST(RuleChange, ForgetsTheResultsOfTheOldRule) {
    BuildKernelTables();
    const TLifeRule highLife = TLifeRule::Parse("B36/S23");
    std::mt19937 random(99);
    const TCells soup = RandomSoup(random, 30);
    for (const bool hashLife : {false, true}) {
        std::unique_ptr<TLifeUniverse> changed, fresh;
        if (hashLife) {
            changed = std::make_unique<THashLifeUniverse>();
            fresh = std::make_unique<THashLifeUniverse>();
        } else {
            changed = std::make_unique<TBlockUniverse>();
            fresh = std::make_unique<TBlockUniverse>();
        }
        fresh->SetRule(highLife);
        for (const auto& [x, y] : soup)
            fresh->SetCell(x, y, true);
        // Conway's results of this very soup first, then the same steps under HighLife.
        for (const TLifeRule& rule : {TLifeRule(), highLife}) {
            changed->Clear();
            changed->SetRule(rule);
            for (const auto& [x, y] : soup)
                changed->SetCell(x, y, true);
            changed->Step(64);
        }
        fresh->Step(64);
        EXPECT_EQ(UniverseCells(*changed), UniverseCells(*fresh)) << hashLife;
        EXPECT_EQ(changed->Rule().Name(), "B36/S23");
    }
}

// Rules under which empty space comes alive, with S8 (the background stays
// live) and without (it flips each generation), in each notation; a random
// MAP rule of each kind.
std::vector<TLifeRule> BirthFromEmptyRules() {
    std::vector<TLifeRule> rules;
    for (const char* name : {"B0123478/S34678", "B0/S8", "B01/S78", "B0125/S0128", "B03/S23",
                             "B0/S", "B0123/S012345", "B02-a3i/S1e23-k", "B01/S0H", "B0134/S1V"})
        rules.push_back(TLifeRule::Parse(name));
    std::mt19937 random(77);
    for (const bool liveStaysLive : {true, false}) {
        std::bitset<512> table;
        for (size_t index = 1; index < 511; ++index)
            table.set(index, random() % 2 == 0);
        table.set(0);
        table.set(511, liveStaysLive);
        rules.push_back(TLifeRule::FromTable(table));
    }
    return rules;
}

// The cells each engine keeps, generation after generation, are the
// reference board's: its live cells, or its dead ones where the rule's
// phases keep that generation inverted.
TEST(BirthFromEmpty, BothEnginesKeepTheBoardOrItsInverseAsTheRulePhasesSay) {
    BuildKernelTables();
    std::mt19937 random(4321);
    constexpr int64_t Soup = 24;
    for (const TLifeRule& rule : BirthFromEmptyRules()) {
        const TRulePhases phases(rule);
        EXPECT_NE(phases.Background(), rbDead) << rule.Name();
        EXPECT_FALSE(phases.From(false).BirthFromEmpty() || phases.From(true).BirthFromEmpty());
        const TCells soup = RandomSoup(random, Soup);
        TReferenceGrid grid(Soup + 2 * 40 + 8, soup, phases.Inverted(0));
        TBlockUniverse block(8);
        TBlockUniverse singles(1);
        THashLifeUniverse hash;
        const std::initializer_list<TLifeUniverse*> universes{&block, &singles, &hash};
        for (TLifeUniverse* universe : universes) {
            universe->SetRule(rule);
            for (const auto& [x, y] : soup)
                universe->SetCell(x, y, true);
        }
        int64_t generation = 0;
        for (const int64_t step : {1, 2, 1, 4, 5, 8, 3, 16}) {
            for (int64_t done = 0; done < step; ++done)
                grid.Step(rule);
            generation += step;
            const TCells expected = grid.Cells(phases.Inverted(generation));
            for (TLifeUniverse* universe : universes) {
                EXPECT_EQ(universe->Step(step), step);
                EXPECT_EQ(UniverseCells(*universe), expected)
                    << rule.Name() << " generation " << generation
                    << (universe == &hash ? " HashLife" : " block");
                EXPECT_EQ(universe->Population(), expected.size());
            }
        }
    }
}

// The run switches engines at odd generations too: the parity goes with
// the cells through both conversions, and the counter of a universe given
// cells of another generation sets their parity.
TEST(BirthFromEmpty, ConversionsAndRunsKeepTheGenerationsParity) {
    BuildKernelTables();
    std::mt19937 random(8);
    const TLifeRule rule = TLifeRule::Parse("B03/S23");
    const TCells soup = RandomSoup(random, 20);
    TReferenceGrid grid(20 + 2 * 30 + 8, soup);
    TEngineRun run(laBlock, 8);
    run.SetRule(rule);
    for (const auto& [x, y] : soup)
        run.Field().SetCell(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
    run.Run(3);
    THashLifeUniverse& universe = run.ResultUniverse();
    EXPECT_TRUE(universe.OddGeneration());
    universe.Advance(6);
    for (int generation = 0; generation < 9; ++generation)
        grid.Step(rule);
    EXPECT_EQ(UniverseCells(universe), grid.Cells(true));

    TInfiniteLifeField field;
    UniverseToField(universe, field);
    EXPECT_TRUE(field.OddGeneration());
    TBlockUniverse block;
    block.SetRule(rule);
    CellsToUniverse(TFieldCells(field), universe);
    for (const auto& [x, y] : grid.Cells(true))
        block.SetCell(x, y, true);
    block.SetGeneration(9);
    block.Step(5);
    universe.Step(5);
    for (int generation = 0; generation < 5; ++generation)
        grid.Step(rule);
    EXPECT_EQ(UniverseCells(block), grid.Cells());
    EXPECT_EQ(UniverseCells(universe), grid.Cells());
}

} // namespace
