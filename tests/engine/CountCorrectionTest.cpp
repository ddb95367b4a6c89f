// A rule of shapes as its count rule and the corrections: rebuilt from them,
// every rule gives its own table back, with products no cell can be taken
// from, and the named rules come out as the letters they take away or add,
// asking the count and the cell only where they must.
#include "CountCorrection.h"
#include "CountRule.h"
#include "LifeRuleTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <bitset>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Neighbours = 0x1FFu & ~RuleCentreBit;

bool TermHolds(const TCorrectionTerm& Term, uint32_t Neighbourhood) {
    const bool alive = (Neighbourhood & RuleCentreBit) != 0;
    const uint32_t live = Neighbourhood & Neighbours;
    if ((Term.AsksCount && std::popcount(live) != Term.Count) ||
        (Term.Centre >= 0 && alive != (Term.Centre == 1)))
        return false;
    for (const uint32_t cells : Term.Products)
        if ((Term.DeadCells ? ~live & cells : live & cells) == cells)
            return true;
    return false;
}

// Where the corrections disagree with the rule's table.
std::string Mismatch(const TLifeRule& Rule, const TCountCorrection& Correction) {
    for (uint32_t neighbourhood = 0; neighbourhood < 512; ++neighbourhood) {
        const bool alive = (neighbourhood & RuleCentreBit) != 0;
        const int count = std::popcount(neighbourhood & Neighbours);
        bool given = false;
        bool taken = false;
        for (const TCorrectionTerm& term : Correction.Terms)
            if (TermHolds(term, neighbourhood))
                (term.Gives ? given : taken) = true;
        const bool counted = ((Correction.CountCode >> ((alive ? 9 : 0) + count)) & 1u) != 0;
        if ((given || (counted && !taken)) != Rule.Next(neighbourhood))
            return "neighbourhood " + std::to_string(neighbourhood);
    }
    return "";
}

std::vector<TLifeRule> RulesOfEachKind() {
    std::vector<TLifeRule> rules;
    for (const char* name : {"B2-a/S12", "B3/S23-a", "B2e3i/S23", "B3/S23", "B0/S8", "B2/S34H",
                             "B2/S013V", "B3-ckn4w6e/S1c2-a5i78", "B012345678/S012345678"})
        rules.push_back(TLifeRule::Parse(name));
    std::mt19937 random(17);
    for (int trial = 0; trial < 40; ++trial) {
        std::bitset<512> table;
        for (size_t index = 0; index < 512; ++index)
            // Tables from sparse to dense, so that counts of each kind lean either way.
            table.set(index, random() % 8 < static_cast<unsigned>(trial % 8));
        rules.push_back(TLifeRule::FromTable(table));
    }
    return rules;
}

TCountCorrection Loosened(const TLifeRule& Rule) {
    TCountCorrection correction = CorrectCounts(Rule);
    LoosenCorrection(Rule, correction);
    return correction;
}

TEST(CountCorrection, RebuildsEveryRulesTableAlsoLoosened) {
    for (const TLifeRule& rule : RulesOfEachKind()) {
        EXPECT_EQ(Mismatch(rule, CorrectCounts(rule)), "") << rule.Name();
        EXPECT_EQ(Mismatch(rule, Loosened(rule)), "") << rule.Name();
    }
}

// A product with a cell fewer would hold where the rule does not differ
// from its count rule: no product names a cell it does not need.
TEST(CountCorrection, NoProductNamesACellItDoesNotNeed) {
    for (const TLifeRule& rule : RulesOfEachKind()) {
        const TCountCorrection correction = CorrectCounts(rule);
        for (size_t term = 0; term < correction.Terms.size(); ++term)
            for (size_t product = 0; product < correction.Terms[term].Products.size(); ++product) {
                const uint32_t cells = correction.Terms[term].Products[product];
                for (uint32_t cell = cells; cell != 0; cell &= cell - 1) {
                    TCountCorrection fewer = correction;
                    fewer.Terms[term].Products[product] = cells & ~(cell & -cell);
                    EXPECT_NE(Mismatch(rule, fewer), "")
                        << rule.Name() << " term " << term << " product " << product;
                }
            }
    }
}

// Each named rule's count rule, and its terms: count, whether it is asked,
// cell, whether life is given, whether the products name dead cells, how
// many products of how many cells (the letter's orientations).
struct TNamedCase {
    const char* Rule;
    uint32_t CountCode;
    struct TShape {
        int Count;
        bool AsksCount;
        int Centre;
        bool Gives, DeadCells;
        size_t Products;
        int Cells;
    };
    std::vector<TShape> Terms;
};

TEST(CountCorrection, NamedRulesCorrectTheLettersTheyTakeOrAdd) {
    const TNamedCase cases[] = {
        {"B36/S23", CountCode("36", "23"), {}},
        // 2a: a corner beside an edge, 8 ways; where the count rule gives
        // life to a dead cell beside such a pair, it has two neighbours.
        {"B2-a/S12", CountCode("2", "12"), {{2, false, 0, false, false, 8, 2}}},
        // 3a: a corner and the two edges beside it, 4 ways.
        {"B3/S23-a", CountCode("3", "23"), {{3, false, 1, false, false, 4, 3}}},
        // 2e: two edges at a right angle; 3i: a side of three, 4 ways each;
        // a live cell with them survives anyway.
        {"B2e3i/S23",
         CountCode("", "23"),
         {{2, true, -1, true, false, 4, 2}, {3, true, -1, true, false, 4, 3}}},
        // 6e: the two dead cells are edges at a right angle, named as dead.
        {"B3/S236e", CountCode("3", "23"), {{6, true, 1, true, true, 4, 2}}},
        {"B3/S235e", CountCode("3", "23"), {{5, true, 1, true, true, 4, 3}}},
        // 4a: four in a row round the ring, 8 ways, named as live ones.
        {"B34a/S23", CountCode("3", "23"), {{4, true, 0, true, false, 8, 4}}},
        // In both states the same letter: one term for either cell.
        {"B2-a/S2-a", CountCode("2", "2"), {{2, false, -1, false, false, 8, 2}}},
    };
    for (const TNamedCase& named : cases) {
        const TCountCorrection correction = Loosened(TLifeRule::Parse(named.Rule));
        EXPECT_EQ(correction.CountCode, named.CountCode) << named.Rule;
        ASSERT_EQ(correction.Terms.size(), named.Terms.size()) << named.Rule;
        for (size_t index = 0; index < named.Terms.size(); ++index) {
            const TCorrectionTerm& term = correction.Terms[index];
            const TNamedCase::TShape& shape = named.Terms[index];
            EXPECT_EQ(term.Count, shape.Count) << named.Rule;
            EXPECT_EQ(term.AsksCount, shape.AsksCount) << named.Rule;
            EXPECT_EQ(term.Centre, shape.Centre) << named.Rule;
            EXPECT_EQ(term.Gives, shape.Gives) << named.Rule;
            EXPECT_EQ(term.DeadCells, shape.DeadCells) << named.Rule;
            ASSERT_EQ(term.Products.size(), shape.Products) << named.Rule;
            for (const uint32_t cells : term.Products)
                EXPECT_EQ(std::popcount(cells), shape.Cells) << named.Rule;
        }
    }
}

} // namespace
