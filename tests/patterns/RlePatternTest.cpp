#include "RlePattern.h"

#include "BlockUniverse.h"
#include "PatternTestSupport.h"

#include <gtest/gtest.h>

namespace {

const TCellSet GliderCentred{{0, -1}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

TCellSet LoadRle(const std::string& Content) {
    TTempFolder folder;
    TBlockUniverse field;
    LoadFromRleFile(field, folder.Write("pattern.rle", Content));
    return LiveCells(field);
}

std::string LoadError(const std::string& Content) {
    TTempFolder folder;
    TBlockUniverse field;
    field.SetCell(7, 7, 1);
    try {
        LoadFromRleFile(field, folder.Write("bad.rle", Content));
    } catch (const TQuorvanError& error) {
        EXPECT_EQ(LiveCells(field), (TCellSet{{7, 7}})) << "a failed read changes nothing";
        return error.what();
    }
    return "no error";
}

TEST(RleReader, CentresTheLiveCellsOnTheOrigin) {
    EXPECT_EQ(LoadRle("#N Glider\n#O someone\n#C a comment\nx = 3, y = 3, rule = B3/S23\n"
                      "bo$2bo$3o!\n"),
              GliderCentred);
}

TEST(RleReader, PositionLineGivesTheTopLeftCorner) {
    EXPECT_EQ(LoadRle("#R 10 -20\nx = 3, y = 3\nbo$2bo$3o!"),
              (TCellSet{{11, -20}, {12, -19}, {10, -18}, {11, -18}, {12, -18}}));
    EXPECT_EQ(LoadRle("#P -5 5\nx = 1, y = 1\no!"), (TCellSet{{-5, 5}}));
}

struct TRunCase {
    const char* Name;
    const char* Content;
    TCellSet Live; // as placed: the middle of the live cells on (0, 0)
};

class RleRuns : public testing::TestWithParam<TRunCase> {};

TEST_P(RleRuns, ReadAsWritten) {
    EXPECT_EQ(LoadRle(GetParam().Content), GetParam().Live);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RleRuns,
    testing::Values(
        TRunCase{"CountBeforeRowEnd", "x = 1, y = 5\no4$o!", {{0, -2}, {0, 2}}},
        TRunCase{
            "RunsAcrossLines", "x = 6, y = 1\n2o\n2b\n2o!", {{-3, 0}, {-2, 0}, {1, 0}, {2, 0}}},
        TRunCase{"CrLfAndBlanks", "x = 3, y = 1\r\n o  b\r\n o !\r\n", {{-1, 0}, {1, 0}}},
        TRunCase{"StateOneLetterIsLive", "x = 3, y = 1\nAbo!", {{-1, 0}, {1, 0}}},
        TRunCase{"DotIsDead", "x = 3, y = 1\no.o!", {{-1, 0}, {1, 0}}},
        TRunCase{"NothingAfterTheEnd", "x = 1, y = 1\no!\n3o$3o!", {{0, 0}}},
        TRunCase{"MissingEndStillReads", "x = 2, y = 1\n2o", {{-1, 0}, {0, 0}}},
        TRunCase{"NoHeader", "o$bo!", {{-1, -1}, {0, 0}}},
        TRunCase{"EmptyPattern", "x = 0, y = 0\n!", {}}),
    [](const testing::TestParamInfo<TRunCase>& Info) { return Info.param.Name; });

// Cells (X .. X + Length - 1, Y).
TCellSet Row(int64_t X, int64_t Y, int64_t Length) {
    TCellSet cells;
    for (int64_t x = X; x < X + Length; ++x)
        cells.emplace(x, Y);
    return cells;
}

TCellSet Joined(std::initializer_list<TCellSet> Parts) {
    TCellSet cells;
    for (const TCellSet& part : Parts)
        cells.insert(part.begin(), part.end());
    return cells;
}

// Each file starts with "#R 0 0", so the cells land where the runs say.
class RleRunsInPlace : public testing::TestWithParam<TRunCase> {};

TEST_P(RleRunsInPlace, ReadAsWritten) {
    EXPECT_EQ(LoadRle(std::string("#R 0 0\n") + GetParam().Content), GetParam().Live);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RleRunsInPlace,
    testing::Values(
        TRunCase{"RowsOfOddAndEvenRunCounts",
                 "x = 5, y = 3\n2ob2o$bo$o3bo!",
                 {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {1, 1}, {0, 2}, {4, 2}}},
        TRunCase{"CountsOfNoneOneAndTwoDigits", "0o05b10o$9bo",
                 Joined({{{0, 0}}, Row(6, 0, 10), {{9, 1}}})},
        TRunCase{"DeadRunsEndingRows", "2o3b$b2o5b$3b!", {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        TRunCase{"CountSplitByALineEnd", "x = 11, y = 1\n1\n1o!", Row(0, 0, 11)},
        TRunCase{"CountSplitByCrLfAndACommentLine", "1\r\n#C note\r\n2o$o!",
                 Joined({Row(0, 0, 12), {{0, 1}}})},
        TRunCase{"RowCountOverLines", "o1\n\n2$o!", {{0, 0}, {0, 12}}},
        TRunCase{"RowCountFirst", "2$3o!", Row(0, 2, 3)},
        TRunCase{"CrAloneEndsLines", "x = 3, y = 2\r3o$\rbo!", Joined({Row(0, 0, 3), {{1, 1}}})},
        TRunCase{"EndBeforeTheLastRun", "2o!3o$o", Row(0, 0, 2)},
        TRunCase{"EndRightAfterARowEnd", "o$!o", {{0, 0}}},
        TRunCase{"RunsAcrossBlocks", "126b3o$130bo$\n260o!",
                 Joined({Row(126, 0, 3), {{130, 1}}, Row(0, 2, 260)})},
        TRunCase{"BlankAndCommentLinesAmongRuns", "o\n\n#N name\r\n\r\n2bo!", {{0, 0}, {3, 0}}}),
    [](const testing::TestParamInfo<TRunCase>& Info) { return Info.param.Name; });

struct TErrorCase {
    const char* Name;
    const char* Content;
    const char* Message; // what follows the file name
};

class RleErrorLines : public testing::TestWithParam<TErrorCase> {};

TEST_P(RleErrorLines, NameTheLine) {
    const std::string message = LoadError(GetParam().Content);
    const std::string expected = std::string("\": ") + GetParam().Message;
    ASSERT_GE(message.size(), expected.size()) << message;
    EXPECT_EQ(message.substr(message.size() - expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RleErrorLines,
    testing::Values(
        TErrorCase{"AfterMixedLineEnds", "x = 1, y = 1\r\n\r\no\r@!",
                   "line 4: unexpected character '@'"},
        TErrorCase{"AfterCommentLines", "#C a\n#C b\nx = 1, y = 1\n#C c\no$\n\to\x7f",
                   "line 6: unexpected character byte 0x7F"},
        TErrorCase{"HashInsideALine", "x = 1, y = 1\no #C", "line 2: unexpected character '#'"},
        TErrorCase{"CountTooLargeAcrossLines", "x = 1, y = 1\no\n2147483\n648o!",
                   "line 4: a run count is too large"},
        TErrorCase{"ColumnsBeyondTheBoard", "o\n2147483647b\r\n\r\nb!",
                   "line 4: the pattern reaches beyond the board's 32-bit coordinates"},
        TErrorCase{"RowsBeyondTheBoard", "o\n2147483647$\n\n$$!",
                   "line 4: the pattern reaches beyond the board's 32-bit coordinates"}),
    [](const testing::TestParamInfo<TErrorCase>& Info) { return Info.param.Name; });

TEST(RleReader, AcceptsConwaysRuleInItsUsualSpellings) {
    for (const char* rule : {"B3/S23", "b3/s23", "23/3", "S23/B3", "B3S23", " B3/S32 "})
        EXPECT_EQ(LoadRle(std::string("x = 3, y = 3, rule = ") + rule + "\nbo$2bo$3o!"),
                  GliderCentred)
            << rule;
    EXPECT_EQ(LoadRle("#r 23/3\nx = 3, y = 3\nbo$2bo$3o!"), GliderCentred);
}

TEST(RleReader, AnEmptyRuleIsConwaysAndOtherTextIsRefusedByName) {
    EXPECT_NE(LoadError("x = 3, y = 1, rule = , x\n3o!")
                  .find("line 1: the rule \", x\" is not supported"),
              std::string::npos);
    for (const char* header :
         {"x = 3, y = 3, rule =", "x = 3, y = 3, rule = \t ", "#r\nx = 3, y = 3"})
        EXPECT_EQ(LoadRle(std::string(header) + "\nbo$2bo$3o!"), GliderCentred) << header;
}

// A space inside a rule leaves it open to more readings than one (another
// reader ends the rule at the space and runs "B3/S 23" as B3/S): refused,
// the rule named as written, from the header and from "#r" alike.
TEST(RleReader, RefusesARuleWithASpaceInsideIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"x = 3, y = 3, rule = B3/S 23", "line 1: the rule \"B3/S 23\" has a space inside it"},
        {"x = 3, y = 3, rule = B3 / S32 ", "line 1: the rule \"B3 / S32\" has a space inside it"},
        {"x = 3, y = 3, rule = B3\t/S23", "line 1: the rule \"B3?/S23\" has a space inside it"},
        {"x = 3, y = 3, rule = B3/S23:T 10,10",
         "line 1: the rule \"B3/S23:T 10,10\" has a space inside it"},
        {"#r 23 /3\nx = 3, y = 3", "the rule \"23 /3\" has a space inside it"},
    };
    for (const auto& [header, refusal] : cases) {
        const std::string message = LoadError(std::string(header) + "\nbo$2bo$3o!");
        EXPECT_NE(message.find(std::string(refusal) + "; write the rule without spaces"),
                  std::string::npos)
            << message;
    }
}

TEST(RleReader, RefusesARuleItDoesNotRunByName) {
    const std::string message = LoadError("x = 3, y = 3, rule = B3/S23/5\nbo$2bo$3o!");
    EXPECT_NE(message.find("line 1: the rule \"B3/S23/5\" is not supported: rules with more "
                           "than two states (Generations) are not supported"),
              std::string::npos)
        << message;
}

TEST(RleReader, ReportsMalformedInputWithItsLine) {
    EXPECT_NE(LoadError("x = 3, y = 3\nbo$2bo@3o!").find(": line 2: unexpected character '@'"),
              std::string::npos);
    EXPECT_NE(LoadError("x = three, y = 3\no!").find(": line 1: the header"), std::string::npos);
    EXPECT_NE(LoadError("#R ten 5\no!").find(": line 1: the position line"), std::string::npos);
    EXPECT_NE(LoadError(std::string("x = 1, y = 1\no\0o!", 17)).find("byte 0x00"),
              std::string::npos);
}

TEST(RleReader, QuotesBadLinesShortAndPrintable) {
    const std::string header = "x = " + std::string(5000, '9') + "\x01, y = 3\no!";
    EXPECT_NE(LoadError(header).find(
                  "line 1: the header \"x = 999999999999999999999999999999999999...\""),
              std::string::npos);
    EXPECT_NE(LoadError("x = 1, y = 1, rule = B3/S\x7f\n").find("rule \"B3/S?\" is"),
              std::string::npos);
}

TEST(RleReader, RefusesRunsBeyondTheField) {
    EXPECT_NE(LoadError("x = 1, y = 1\n99999999999o!").find("a run count is too large"),
              std::string::npos);
    EXPECT_NE(LoadError("x = 1, y = 1\n1035521o!").find("too wide for the field"),
              std::string::npos);
    // Far apart is fine; more distinct block rows than the field has is not.
    EXPECT_EQ(LoadRle("x = 1, y = 1\no1035520$o!").size(), 2u);
    std::string tall = "x = 1, y = 1\n";
    for (int band = 0; band <= MassLimit; ++band)
        tall += "o128$\n";
    EXPECT_NE(LoadError(tall + "!").find("8091 block rows"), std::string::npos);
    EXPECT_NE(LoadError("x = 1, y = 1\n2147483647b2147483647bo!").find("32-bit"),
              std::string::npos);
}

TEST(RleWriter, WritesNotesPositionGenerationHeaderAndRuns) {
    TBlockUniverse field;
    for (const auto& [x, y] : TCellSet{{11, -20}, {12, -19}, {10, -18}, {11, -18}, {12, -18}})
        field.SetCell(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
    EXPECT_EQ(FormatRle(field, AtGeneration(42)),
              "#CXRLE Pos=10,-20 Gen=42\n#R 10 -20\nx = 3, y = 3, rule = B3/S23\n"
              "bo$2bo$3o!\n");
    TPatternNotes notes{.Name = "Glider",
                        .Author = "Richard K. Guy",
                        .Comments = {"The smallest spaceship.", "", "  drawn"}};
    EXPECT_EQ(FormatRle(field, notes),
              "#N Glider\n#O Richard K. Guy\n#C The smallest spaceship.\n#C\n#C   drawn\n"
              "#CXRLE Pos=10,-20\n#R 10 -20\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n");
}

TEST(RleReader, ReadsTheNotesAndTheGeneration) {
    const TRlePattern pattern =
        ParseRle("#N Glider\r\n#O Richard K. Guy \n#C first\n#c   second\n"
                 "#C\n#CXRLE Pos=-3,4 Gen=123456789012\nx = 1, y = 1\no!\n");
    EXPECT_EQ(pattern.Notes.Name, "Glider");
    EXPECT_EQ(pattern.Notes.Author, "Richard K. Guy");
    EXPECT_EQ(pattern.Notes.Comments, (std::vector<std::string>{"first", "  second", ""}));
    EXPECT_EQ(pattern.Notes.Generation, 123456789012);
    EXPECT_TRUE(pattern.HasPosition);
    EXPECT_EQ(pattern.X, -3);
    EXPECT_EQ(pattern.Y, 4);
    EXPECT_EQ(ParseRle("#CXRLE Gen=5\nx = 0, y = 0\n!").Notes.Generation, 5);
    EXPECT_FALSE(ParseRle("#CXRLE Gen=5\nx = 0, y = 0\n!").HasPosition);
    for (const char* bad :
         {"#CXRLE Pos=0,0 Gen=-1\nx = 0, y = 0\n!",
          "#CXRLE Gen=9223372036854775808\nx = 0, y = 0\n!", "#CXRLE Gen=12x\nx = 0, y = 0\n!"}) {
        try {
            ParseRle(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const TQuorvanError& error) {
            EXPECT_NE(std::string(error.what()).find("line 1: the generation"), std::string::npos)
                << error.what();
        }
    }
}

TEST(RleWriter, MergesEmptyRowsAndKeepsLinesShort) {
    TBlockUniverse field;
    for (int32_t x = 0; x < 200; x += 2)
        field.SetCell(x, 0, 1);
    field.SetCell(0, 5, 1);
    const std::string text = FormatRle(field, {});
    EXPECT_NE(text.find("5$o!"), std::string::npos);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        EXPECT_LE(end - start, 70u);
        start = end + 1;
    }
}

TEST(RleWriter, EmptyFieldIsAnEmptyPattern) {
    TBlockUniverse field;
    EXPECT_EQ(FormatRle(field, AtGeneration(7)), "#CXRLE Gen=7\nx = 0, y = 0, rule = B3/S23\n!\n");
    EXPECT_EQ(FormatRle(field, {}), "x = 0, y = 0, rule = B3/S23\n!\n");
    EXPECT_EQ(LoadRle(FormatRle(field, AtGeneration(7))), TCellSet{});
}

TEST(RleWriter, ReadsBackToTheSameCells) {
    TTempFolder folder;
    TBlockUniverse field;
    TCellSet cells;
    // Runs across block borders, long runs, rows far apart, negative places.
    for (int32_t x = -300; x < 300; ++x)
        if ((x * 7) % 5 < 3)
            cells.emplace(x, -129);
    for (int32_t x = 100; x < 400; ++x)
        cells.emplace(x, 1000);
    cells.emplace(-1, 127);
    cells.emplace(5000, 128);
    for (const auto& [x, y] : cells)
        field.SetCell(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
    TBlockUniverse readBack;
    LoadFromRleFile(readBack, folder.Write("back.rle", FormatRle(field, AtGeneration(3))));
    EXPECT_EQ(LiveCells(readBack), cells);
}

TEST(RleReader, ReadAndWrittenAgainGivesTheSameCells) {
    TTempFolder folder;
    TBlockUniverse first;
    LoadFromRleFile(first, folder.Write("gun.rle", "x = 36, y = 9, rule = B3/S23\n"
                                                   "24bo$22bobo$12b2o6b2o12b2o$11bo3bo4b2o12b2o$"
                                                   "2o8bo5bo3b2o$2o8bo3bob2o4bobo$10bo5bo7bo$"
                                                   "11bo3bo$12b2o!\n"));
    EXPECT_EQ(first.Population(), 36u);
    TBlockUniverse second;
    LoadFromRleFile(second, folder.Write("again.rle", FormatRle(first, {})));
    EXPECT_EQ(LiveCells(second), LiveCells(first));
}

} // namespace
