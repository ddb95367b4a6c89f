#include "LifeRule.h"

#include "BlockUniverse.h"
#include "Common.h"
#include "PatternFile.h"
#include "PatternTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(LifeRule, ReadsTheRuleAFileNames) {
    EXPECT_TRUE(ReadPatternRule("").IsConway());
    EXPECT_TRUE(ReadPatternRule("  ").IsConway());
    EXPECT_TRUE(ReadPatternRule("23/3").IsConway());
    EXPECT_EQ(ReadPatternRule("b36/s23").Name(), "B36/S23");
    EXPECT_EQ(ReadPatternRule("B2-a/S12").Name(), "B2-a/S12");
    EXPECT_EQ(ReadPatternRule("s34678/b0123478").Name(), "B0123478/S34678");
}

TEST(LifeRule, RefusesRulesQuorvanDoesNotRun) {
    const std::pair<const char*, const char*> cases[] = {
        {"B3/S23:S30+1", "the rule \"B3/S23:S30+1\" is not supported: the edges of a sphere "
                         "cannot be shifted. Quorvan runs"},
        {"LifeHistory:T30,20", "the rule \"LifeHistory:T30,20\" is not supported: it is neither "
                               "a birth/survival rule"},
        {"B2/S/3", "the rule \"B2/S/3\" is not supported: rules with more than two states "
                   "(Generations) are not supported. Quorvan runs"}};
    for (const auto& [rule, message] : cases) {
        try {
            ReadPatternRule(rule);
            ADD_FAILURE() << "no error for " << rule;
        } catch (const TQuorvanError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
        }
    }
}

// A file on a bounded grid is placed as bgolly places it, by its header's
// box (its top-left cell at minus half the box), since that decides what
// meets the grid's edge; on the unbounded board its live cells are centred.
// Run under another rule's grid, a file that names none lies as read, its
// first row and column at 0, as bgolly takes the rule it is told after
// reading; the grid a file names places it whatever rule runs it.
TEST(LifeRule, ABoundedGridPlacesTheFileByItsHeadersBox) {
    struct TCase {
        const char* Name;
        const char* Text;
        const char* RunsUnder; // empty: the file's own rule
        std::pair<int32_t, int32_t> Cell;
    };
    const TCase cases[] = {
        {"grid.rle", "x = 7, y = 3, rule = B3/S23:P7,3\n4bo!\n", "", {1, -1}},
        {"grid.rle", "x = 7, y = 3, rule = B3/S23\n4bo!\n", "", {0, 0}},
        {"grid.rle", "x = 12, y = 10, rule = B3/S23:S12\n$$2bo!\n", "", {-4, -3}},
        {"grid.rle", "x = 12, y = 10, rule = B3/S23:T0,10\n$$2bo!\n", "", {-4, -3}},
        {"grid.rle", "x = 7, y = 3, rule = B3/S23\n$4bo!\n", "B3/S23:T20,10", {4, 1}},
        {"grid.rle", "x = 7, y = 3\n$4bo!\n", "B36/S23:P9,0", {4, 1}},
        {"grid.rle", "x = 7, y = 3, rule = B3/S23:P7,3\n4bo!\n", "B3/S23:T20,10", {1, -1}},
        {"grid.rle", "x = 7, y = 3, rule = B3/S23:P7,3\n4bo!\n", "B3/S23", {1, -1}},
        {"grid.rle", "#CXRLE Pos=-5,7\nx = 7, y = 3\n4bo!\n", "B3/S23:T20,20", {-1, 7}},
        {"grid.rle", "x = 7, y = 3\n4bo!\n", "B3/S23", {0, 0}},
        {"grid.cells", "!Name: one\n..\n...O\n", "B3/S23:K10,10*", {3, 1}},
        {"grid.cells", "!Name: one\n..\n...O\n", "", {0, 0}},
    };
    TTempFolder folder;
    for (const TCase& check : cases) {
        TBlockUniverse field;
        const std::string text = check.Text;
        std::optional<TLifeRule> runsUnder;
        if (*check.RunsUnder != 0)
            runsUnder = ReadPatternRule(check.RunsUnder);
        const TLoadedPattern loaded = ReadPatternData(text, folder.Path(check.Name), BlockTarget(),
                                                      DefaultMemoryBudget(), runsUnder);
        PlaceLoadedPattern(field, loaded);
        EXPECT_EQ(LiveCells(field), (TCellSet{{check.Cell.first, check.Cell.second}}))
            << text << " under " << check.RunsUnder;
    }
}

// Cells that a file puts beyond the edge of the grid it runs on are left
// out, and a warning counts them.
TEST(LifeRule, CellsBeyondTheGridAreLeftOutWithAWarning) {
    struct TCase {
        const char* Text;
        const char* RunsUnder; // empty: the file's own rule
        const char* Warning;   // empty: none
    };
    const TCase cases[] = {
        {"x = 10, y = 1, rule = B3/S23:T4,4\n10o!\n", "",
         "6 live cells lie beyond the edge of the grid of B3/S23:T4,4 and are left out"},
        {"x = 3, y = 3, rule = B3/S23:P3,2\n3o$3o$3o!\n", "",
         "3 live cells lie beyond the edge of the grid of B3/S23:P3,2 and are left out"},
        {"x = 1, y = 5\n4$o!\n", "B3/S23:T0,4",
         "1 live cell lies beyond the edge of the grid of B3/S23:T0,4 and is left out"},
        {"x = 9, y = 1\n8bo!\n", "B3/S23:T0,4", ""},
        {"x = 3, y = 1, rule = B3/S23:T10,10\n3o!\n", "", ""},
        {"x = 3, y = 1, rule = B3/S23:T10,10\n3o!\n", "B3/S23", ""},
    };
    TTempFolder folder;
    for (const TCase& check : cases) {
        std::optional<TLifeRule> runsUnder;
        if (*check.RunsUnder != 0)
            runsUnder = ReadPatternRule(check.RunsUnder);
        const TLoadedPattern loaded = ReadPatternData(
            check.Text, folder.Path("grid.rle"), BlockTarget(), DefaultMemoryBudget(), runsUnder);
        const std::vector<std::string> expected = *check.Warning != 0
                                                      ? std::vector<std::string>{check.Warning}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(loaded.Warnings, expected) << check.Text << " under " << check.RunsUnder;
    }
}

// Each format that has a place for the rule reads it; the writers give it back.
TEST(LifeRule, TravelsWithThePatternThroughTheFilesThatCarryIt) {
    const std::pair<const char*, const char*> files[] = {
        {"header.rle", "x = 3, y = 1, rule = b2-a/s12\n3o!\n"},
        {"hash.rle", "#r 12/2-a\nx = 3, y = 1\n3o!\n"},
        {"life.lif", "#Life 1.05\n#R 12/2-a\n#P 0 0\n***\n"},
        {"macro.mc", "[M2]\n#R B2-a/S12\n$$$$$$$***$\n"}};
    TTempFolder folder;
    for (const auto& [name, text] : files) {
        const TLoadedPattern loaded = ReadPatternFile(folder.Write(name, text), BlockTarget());
        EXPECT_EQ(loaded.Notes.Rule.Name(), "B2-a/S12") << name;
    }
    TBlockUniverse field;
    field.SetCell(0, 0, 1);
    TPatternNotes notes;
    notes.Rule = ReadPatternRule("B36/S23");
    for (const char* name : {"out.rle", "out.mc"}) {
        SavePatternFile(field, folder.Path(name), notes);
        EXPECT_EQ(ReadPatternFile(folder.Path(name), BlockTarget()).Notes.Rule.Name(), "B36/S23")
            << name;
    }
    // A bounded grid goes with the rule, in each of them.
    const std::pair<const char*, const char*> bounded[] = {
        {"header.rle", "x = 3, y = 1, rule = b2-a/s12:k10*+3,8\n3o!\n"},
        {"hash.rle", "#r 12/2-a:K10*+1,8\nx = 3, y = 1\n3o!\n"},
        {"life.lif", "#Life 1.05\n#R 12/2-a:K10*+1,8\n#P 0 0\n***\n"},
        {"macro.mc", "[M2]\n#R B2-a/S12:K10*+1,8\n$$$$$$$***$\n"}};
    for (const auto& [name, text] : bounded) {
        const TLoadedPattern loaded = ReadPatternFile(folder.Write(name, text), BlockTarget());
        EXPECT_EQ(loaded.Notes.Rule.Name(), "B2-a/S12:K10*+1,8") << name;
    }
    notes.Rule = ReadPatternRule("B36/S23:T30-2,20");
    field.SetRule(notes.Rule);
    for (const char* name : {"torus.rle", "torus.mc"}) {
        SavePatternFile(field, folder.Path(name), notes);
        EXPECT_EQ(ReadPatternFile(folder.Path(name), BlockTarget()).Notes.Rule.Name(),
                  "B36/S23:T30-2,20")
            << name;
    }
    EXPECT_EQ(RuleLossWarning(pfCells, notes.Rule),
              "the format has no place for the rule B36/S23:T30-2,20: the file reads as Conway's "
              "Life (B3/S23)");
    notes.Rule = ReadPatternRule("B36/S23");
    EXPECT_EQ(RuleLossWarning(pfCells, notes.Rule),
              "the format has no place for the rule B36/S23: the file reads as Conway's Life "
              "(B3/S23)");
    EXPECT_EQ(RuleLossWarning(pfText, notes.Rule), RuleLossWarning(pfCells, notes.Rule));
    EXPECT_FALSE(RuleLossWarning(pfRle, notes.Rule));
    EXPECT_FALSE(RuleLossWarning(pfCells, TLifeRule()));
}

} // namespace
