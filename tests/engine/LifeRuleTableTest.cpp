#include "LifeRuleTable.h"
#include "Common.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace {

// Each spelling with the name bgolly writes for it.
TEST(LifeRuleTable, NamesEachSpellingAsBgollyDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"B3/S23", "B3/S23"},
        {"b3/s23", "B3/S23"},
        {"b3s23", "B3/S23"},
        {"23/3", "B3/S23"},
        {"S23/B3", "B3/S23"},
        {" B3 / S32 ", "B3/S23"},
        {"Life", "B3/S23"},
        {"B33/S", "B3/S"},
        {"B/S", "B/S"},
        {"/", "B/S"},
        {"B234", "B234/S"},
        {"s23", "B/S23"},
        {"B36/S23", "B36/S23"},
        {"B1357/S1357", "B1357/S1357"},
        {"B0123478/S34678", "B0123478/S34678"},
        {"B3/S012345678", "B3/S012345678"},
        {"b2-a/s12", "B2-a/S12"},
        {"B2e3i/S23", "B2e3i/S23"},
        {"B3/S23-a", "B3/S23-a"},
        {"B2ce/S", "B2ce/S"},
        {"B2cekain/S", "B2/S"},
        {"B2aceikn3/S", "B23/S"},
        {"B2-ace/S", "B2ikn/S"},
        {"B2-ikn3/S", "B2ace3/S"},
        {"B3aijnqry/S", "B3-cek/S"},
        {"B3ekaijr/S", "B3-cnqy/S"},
        {"B3cekaiyqjr/S", "B3-n/S"},
        {"B2-cekai/S", "B2n/S"},
        {"B4-cekaiyq/S", "B4jnrtwz/S"},
        {"B4cekaiyqjr/S", "B4-ntwz/S"},
        {"B4cekainyqjrtwz/S", "B4/S"},
        {"B6ceki/S", "B6-an/S"},
        {"B4cekainy/S", "B4aceikny/S"},
        {"B4aijknqr/S", "B4aijknqr/S"},
        {"B4-ackntz/S4eijqrwy", "B4eijqrwy/S4eijqrwy"},
        {"B4cekainyq/S", "B4-jrtwz/S"},
        {"B3cekain/S", "B3-jqry/S"},
        {"B3cekai/S", "B3aceik/S"},
        {"B3/S2-i34q", "B3/S2-i34q"},
        {"B3_S23-a4ei6", "B3/S23-a4ei6"},
        {"B2ce3-ck/S12", "B2ce3-ck/S12"},
        {"B2/S34H", "B2/S34H"},
        {"b3/s23h", "B3/S23H"},
        {"B2/S013V", "B2/S013V"},
        {"B3S23V", "B3/S23V"},
        {"MAPARYXfhZofugWaH7oaIDogBZofuhogOiAaIDogIAAgAAWaH7oaIDogGiA6ICAAIAAaIDogIAAgACAAIAAAAAAAA"
         "==",
         "MAPARYXfhZofugWaH7oaIDogBZofuhogOiAaIDogIAAgAAWaH7oaIDogGiA6ICAAIAAaIDogIAAgACAAIAAAAAAA"
         "A"},
        // Bounded grids; the shifts and sizes bgolly reduces are reduced alike.
        {"B3/S23:T100,100", "B3/S23:T100,100"},
        {"b3s23:t10,20", "B3/S23:T10,20"},
        {"B36/S23:t10,10", "B36/S23:T10,10"},
        {"B2/S34H:T10,10", "B2/S34H:T10,10"},
        {"B2-a/S12:P10,10", "B2-a/S12:P10,10"},
        {"B3/S23:T030,20", "B3/S23:T30,20"},
        {"B3/S23:T30", "B3/S23:T30,30"},
        {"B3/S23:P30", "B3/S23:P30,30"},
        {"B3/S23:T30+2", "B3/S23:T30+2,30"},
        {"B3/S23:P30,0", "B3/S23:P30,0"},
        {"B3/S23:T0,20", "B3/S23:T0,20"},
        {"B3/S23:T,20", "B3/S23:T0,20"},
        {"B3/S23:T0,0", "B3/S23"},
        {"B3/S23:P0,0", "B3/S23"},
        {"B3/S23:T0", "B3/S23"},
        {"B3/S23:", "B3/S23"},
        {"B3/S23:T30+2,20", "B3/S23:T30+2,20"},
        {"B3/S23:T30,20-3", "B3/S23:T30,20-3"},
        {"B3/S23:T30+32,20", "B3/S23:T30+2,20"},
        {"B3/S23:T30-32,20", "B3/S23:T30-2,20"},
        {"B3/S23:T30+30,20", "B3/S23:T30,20"},
        {"B3/S23:T30-0,20", "B3/S23:T30,20"},
        {"B3/S23:T30,20-21", "B3/S23:T30,20-1"},
        {"b0123478/s34678:t30,20", "B0123478/S34678:T30,20"},
        {"B3/S23:K30*,20", "B3/S23:K30*,20"},
        {"B3/S23:K30,20*", "B3/S23:K30,20*"},
        {"B3/S23:K30,20", "B3/S23:K30,20*"},
        {"B3/S23:K30*+1,20", "B3/S23:K30*+1,20"},
        {"B3/S23:K30*+3,20", "B3/S23:K30*+1,20"},
        {"B3/S23:K30*-1,20", "B3/S23:K30*+1,20"},
        {"B3/S23:K31*+1,20", "B3/S23:K31*,20"},
        {"B3/S23:K30,20*+5", "B3/S23:K30,20*+1"},
        {"B3/S23:C30,20", "B3/S23:C30,20"},
        {"B3/S23:S30", "B3/S23:S30"},
        {"B3/S23:T2000000000,5", "B3/S23:T2000000000,5"},
        {"Life:T10,10", "B3/S23:T10,10"},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(TLifeRule::Parse(text).Name(), name) << text;
}

// A table the way the rule is defined: counts, and the cell itself.
TEST(LifeRuleTable, TablesFollowTheCountsAndTheShapes) {
    const TLifeRule conway = TLifeRule::Parse("B3/S23");
    EXPECT_TRUE(conway.IsConway());
    EXPECT_EQ(conway, TLifeRule());
    const TLifeRule highLife = TLifeRule::Parse("B36/S23");
    EXPECT_FALSE(highLife.IsConway());
    for (uint32_t index = 0; index < 512; ++index) {
        const bool alive = (index & RuleCentreBit) != 0;
        const int count = std::popcount(index & ~RuleCentreBit);
        EXPECT_EQ(highLife.Next(index), alive ? count == 2 || count == 3 : count == 3 || count == 6)
            << index;
    }
    // MAP of Conway's table is Conway's rule under another name.
    const TLifeRule map = TLifeRule::Parse("MAPARYXfhZofugWaH7oaIDogBZofuhogOiAaIDogIAAgAAWaH7oaIDo"
                                           "gGiA6ICAAIAAaIDogIAAgACAAIAAAAAAAA");
    EXPECT_TRUE(map.IsConway());
    EXPECT_EQ(TLifeRule::FromTable(highLife.Table()).Table(), highLife.Table());
    EXPECT_EQ(TLifeRule::Parse(TLifeRule::FromTable(highLife.Table()).Name()).Table(),
              highLife.Table());

    // 2a: two neighbours side by side, an edge and a corner (north-west, north).
    const TLifeRule twoA = TLifeRule::Parse("B2a/S");
    EXPECT_TRUE(twoA.Next(0b110'000'000));
    EXPECT_TRUE(twoA.Next(0b000'001'001));  // east, south-east
    EXPECT_FALSE(twoA.Next(0b101'000'000)); // 2c
    EXPECT_FALSE(twoA.Next(0b110'010'000)); // alive
    // The hexagonal neighbourhood leaves north-east and south-west out.
    const TLifeRule hex = TLifeRule::Parse("B1/SH");
    EXPECT_TRUE(hex.Next(0b100'000'000));
    EXPECT_FALSE(hex.Next(0b001'000'000));
    EXPECT_FALSE(hex.Next(0b000'000'100));
    EXPECT_TRUE(hex.Next(0b000'000'001));
    const TLifeRule vonNeumann = TLifeRule::Parse("B1/SV");
    EXPECT_TRUE(vonNeumann.Next(0b010'000'000));
    EXPECT_FALSE(vonNeumann.Next(0b100'000'000));
    EXPECT_TRUE(TLifeRule::Parse("B0/S8").BirthFromEmpty());
    EXPECT_FALSE(conway.BirthFromEmpty());
}

TEST(LifeRuleTable, RefusesWithTheRuleAndTheReason) {
    const std::string supported =
        ". Quorvan runs two-state rules of the eight-cell neighbourhood: B3/S23 and the other "
        "birth/survival rules, with Hensel letters (B2-a/S12), the H and V suffixes (B2/S34H) "
        "and MAP rules, on the unbounded board or a bounded grid (B3/S23:T30,20)";
    const std::string notWritten = "it is neither a birth/survival rule (B3/S23, 23/3) nor a MAP "
                                   "rule; named rules and rule tables are not supported";
    const std::pair<const char*, std::string> cases[] = {
        {"", "the rule \"\" is not supported: it is empty"},
        {"B2/S/3", "the rule \"B2/S/3\" is not supported: rules with more than two states "
                   "(Generations) are not supported"},
        {"12/34/3", "the rule \"12/34/3\" is not supported: rules with more than two states "
                    "(Generations) are not supported"},
        {"R2,C0,M1,S2..3,B3..3,NM", "the rule \"R2,C0,M1,S2..3,B3..3,NM\" is not supported: "
                                    "Larger than Life rules, which reach beyond the eight "
                                    "neighbours, are not supported"},
        {"@RULE Foo", "the rule \"@RULE Foo\" is not supported: rule tables are not supported"},
        {"Langtons-Loops", "the rule \"Langtons-Loops\" is not supported: " + notWritten},
        {"HighLife", "the rule \"HighLife\" is not supported: " + notWritten},
        {"B3/S23/", "the rule \"B3/S23/\" is not supported: " + notWritten},
        {"B3/B3/S23", "the rule \"B3/B3/S23\" is not supported: it gives B twice"},
        {"B9/S23", "the rule \"B9/S23\" is not supported: 9 is more neighbours than a cell has"},
        {"B2/S012345678H", "the rule \"B2/S012345678H\" is not supported: 7 is more neighbours "
                           "than a hexagonal rule counts"},
        {"B2/S5V", "the rule \"B2/S5V\" is not supported: 5 is more neighbours than a von "
                   "Neumann rule counts"},
        {"B3-cnqyw/S", "the rule \"B3-cnqyw/S\" is not supported: the letter w does not go with "
                       "3 neighbours (3 takes c e k a i n y q j r)"},
        {"B1k/S", "the rule \"B1k/S\" is not supported: the letter k does not go with 1 "
                  "neighbours (1 takes c e)"},
        {"B0c/S", "the rule \"B0c/S\" is not supported: the letter c does not go with 0 "
                  "neighbours, which take none"},
        {"B2x/S", "the rule \"B2x/S\" is not supported: the letter x is no Hensel letter"},
        {"B2X/S", "the rule \"B2X/S\" is not supported: the letter X is no Hensel letter"},
        {"B3W/S", "the rule \"B3W/S\" is not supported: the letter W does not go with "
                  "3 neighbours (3 takes c e k a i n y q j r)"},
        {"B2/S34Hx", "the rule \"B2/S34Hx\" is not supported: the H suffix ends a rule, but x "
                     "follows it"},
        {"B2/S3v4", "the rule \"B2/S3v4\" is not supported: the v suffix ends a rule, but 4 "
                    "follows it"},
        {"B2/S3HV", "the rule \"B2/S3HV\" is not supported: the H suffix ends a rule, but V "
                    "follows it"},
        {"B2-/S", "the rule \"B2-/S\" is not supported: \"-\" after 2 is not followed by letters"},
        {"B2a/S3H", "the rule \"B2a/S3H\" is not supported: Hensel letters go only with the "
                    "eight-cell neighbourhood"},
        {"MAPARYX", "the rule \"MAPARYX\" is not supported: a MAP rule takes 86 base64 digits, "
                    "this one has 4"},
    };
    for (const auto& [text, message] : cases) {
        try {
            TLifeRule::Parse(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const TQuorvanError& error) {
            EXPECT_EQ(error.what(), message + supported) << text;
        }
    }
}

// What bgolly refuses of a bounded grid, each with the reason.
TEST(LifeRuleTable, RefusesBoundedGridsWithTheReason) {
    const std::string supported =
        ". Quorvan runs two-state rules of the eight-cell neighbourhood: B3/S23 and the other "
        "birth/survival rules, with Hensel letters (B2-a/S12), the H and V suffixes (B2/S34H) "
        "and MAP rules, on the unbounded board or a bounded grid (B3/S23:T30,20)";
    const std::pair<const char*, std::string> cases[] = {
        {"B3/S23:Q30,20", "the grid \"Q\" is unknown; a bounded grid is P (plane), T (torus), K "
                          "(Klein bottle), C (cross-surface) or S (sphere) with its size, as in "
                          "\":T30,20\""},
        {"B3/S23:S30,30", "a sphere takes one side, as in \":S30\""},
        {"B3/S23:T30,20,5", "\",\" does not belong in a bounded grid's size"},
        {"B3/S23:T30,20x", "\"x\" does not belong in a bounded grid's size"},
        {"B3/S23:T30++2,20", "a shift takes a number after its sign"},
        {"B3/S23:T2000000001,5", "the grid's width is more than 2000000000"},
        {"B3/S23:T5,2000000001", "the grid's height is more than 2000000000"},
        {"B3/S23:C30*,20", "\"*\" marks the twisted edges of a Klein bottle, not of a "
                           "cross-surface"},
        {"B3/S23:T30*,20", "\"*\" marks the twisted edges of a Klein bottle, not of a torus"},
        {"B3/S23:K30*,20*", "a Klein bottle twists one pair of edges, not both"},
        {"B3/S23:K30*,20+1", "a Klein bottle shifts only its twisted edges"},
        {"B3/S23:P30+1,20", "the edges of a plane cannot be shifted"},
        {"B3/S23:C30+1,20", "the edges of a cross-surface cannot be shifted"},
        {"B3/S23:S30+1", "the edges of a sphere cannot be shifted"},
        {"B3/S23:K0*,20", "the sides of a Klein bottle cannot be unbounded (0)"},
        {"B3/S23:K30*,0", "the sides of a Klein bottle cannot be unbounded (0)"},
        {"B3/S23:C0,20", "the sides of a cross-surface cannot be unbounded (0)"},
        {"B3/S23:S0", "the sides of a sphere cannot be unbounded (0)"},
        {"B3/S23:T0+1,20", "a grid with an unbounded side (0) cannot be shifted"},
        {"B3/S23:T30,0+2", "a grid with an unbounded side (0) cannot be shifted"},
        {"B3/S23:T-5,20", "a grid with an unbounded side (0) cannot be shifted"},
        {"B3/S23:T30+1,20+1", "a torus shifts one pair of edges, not both"},
        {":T10,10", "it is empty"},
    };
    for (const auto& [text, reason] : cases) {
        try {
            TLifeRule::Parse(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const TQuorvanError& error) {
            EXPECT_EQ(error.what(), "the rule \"" + std::string(text) +
                                        "\" is not supported: " + reason + supported)
                << text;
        }
    }
}

} // namespace
