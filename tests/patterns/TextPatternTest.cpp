#include "TextPattern.h"

#include "BlockUniverse.h"
#include "PatternTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TTextCase {
    const char* Name;
    std::string Content;
    TCellSet Live;
};

class TextGrid : public testing::TestWithParam<TTextCase> {};

TEST_P(TextGrid, PlacesTheLiveCharacters) {
    TTempFolder folder;
    TBlockUniverse field;
    LoadFromTextFile(field, folder.Write("pattern.txt", GetParam().Content), 0, 0);
    EXPECT_EQ(LiveCells(field), GetParam().Live);
    EXPECT_EQ(field.Population(), GetParam().Live.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextGrid,
    testing::Values(TTextCase{"StarDotStar", "*.*", {{0, 0}, {2, 0}}},
                    TTextCase{"LettersDoNotAdvance", "a*b*", {{0, 0}, {1, 0}}},
                    TTextCase{"TabDoesNotAdvance", "\t*\t.*", {{0, 0}, {2, 0}}},
                    TTextCase{"SpaceIsDead", " * ", {{1, 0}}},
                    TTextCase{"EmptyLineCounts", "*\r\r*", {{0, 0}, {0, 2}}},
                    TTextCase{"CarriageReturnAlone", "*\r.*\r..*", {{0, 0}, {1, 1}, {2, 2}}},
                    TTextCase{"CarriageReturnLineFeed", "*\r\n.*\r\n..*", {{0, 0}, {1, 1}, {2, 2}}},
                    TTextCase{"LineFeedAlone", "*\n.*\n..*", {{0, 0}, {1, 1}, {2, 2}}},
                    TTextCase{"LineFeedAfterCrLfIsAnotherLine", "*\r\n\n*", {{0, 0}, {0, 2}}},
                    TTextCase{"LineFeedThenCarriageReturnAreTwo", "*\n\r*", {{0, 0}, {0, 2}}},
                    TTextCase{"EmptyLinesOfLineFeeds", "\n\n*", {{0, 2}}},
                    TTextCase{"ByteTwentySixEnds", std::string("*.\x1a*", 4), {{0, 0}}},
                    TTextCase{"ByteTwentySixInLineEnd", std::string("*\r\x1a\n*", 5), {{0, 0}}},
                    TTextCase{"LastLineWithoutEnd", "..\r\n..*", {{2, 1}}},
                    TTextCase{"TrailingLineEndAddsNothing", "*\r\n", {{0, 0}}},
                    TTextCase{"EmptyFile", "", {}},
                    TTextCase{"BinaryBytes",
                              std::string("\x7f"
                                          "ELF\x02\x01\x01\x00 *\r\n\x00\xff*",
                                          15),
                              {{1, 0}, {0, 1}}}),
    [](const testing::TestParamInfo<TTextCase>& Info) { return Info.param.Name; });

// Dead characters are no runs: the engine is handed the live cell alone
// (that a dead run takes no block is the block engine's own test).
TEST(TextGridReader, DeadCharactersAreNoRuns) {
    const TPatternCells cells = ParseTextPattern("  ..  \n" + std::string(1000, '.') + "*");
    EXPECT_EQ(cells.Runs().size(), 1u);
    TTempFolder folder;
    TBlockUniverse field;
    LoadFromTextFile(field, folder.Write("dead.txt", "  ..  \n" + std::string(1000, '.') + "*"), 0,
                     0);
    EXPECT_EQ(LiveCells(field), (TCellSet{{1000, 1}}));
}

TEST(TextGridReader, PlacesFromTheGivenPositionAndClearsFirst) {
    TTempFolder folder;
    TBlockUniverse field;
    field.SetCell(1000, 1000, 1);
    LoadFromTextFile(field, folder.Write("offset.txt", ".*\r*"), 5, -3);
    EXPECT_EQ(LiveCells(field), (TCellSet{{6, -3}, {5, -2}}));
}

TEST(TextGridReader, ReadsLongLinesWhole) {
    TTempFolder folder;
    TBlockUniverse field;
    LoadFromTextFile(field, folder.Write("long.txt", std::string(1000, '*')), 0, 0);
    EXPECT_EQ(field.Population(), 1000u);
    TCellSet expected;
    for (int x = 0; x < 1000; ++x)
        expected.emplace(x, 0);
    EXPECT_EQ(LiveCells(field), expected);
}

// The counters are 32-bit: lines past 32767 characters and files past 32767
// lines do not wrap back onto the start.
TEST(TextGridReader, CountsBeyondSixteenBits) {
    TTempFolder folder;
    TBlockUniverse field;
    const std::string content = std::string(40000, '.') + "*" + std::string(40000, '\r') + "*";
    LoadFromTextFile(field, folder.Write("wide.txt", content), 0, 0);
    EXPECT_EQ(LiveCells(field), (TCellSet{{40000, 0}, {0, 40000}}));
}

// Cells placed past the board's edge are refused, never wrapped onto the
// opposite edge; the cells before stay.
TEST(TextGridReader, PositionsPastTheBoardEdgeAreRefused) {
    TTempFolder folder;
    TBlockUniverse field;
    LoadFromTextFile(field, folder.Write("edge.txt", "**"), 2147483646, 0);
    EXPECT_EQ(LiveCells(field), (TCellSet{{2147483646, 0}, {2147483647, 0}}));
    const std::string path = folder.Write("past.txt", "**");
    EXPECT_EQ(ErrorOf([&] { LoadFromTextFile(field, path, 2147483647, 0); }),
              "Cannot read pattern file \"" + path +
                  "\": the pattern reaches beyond the board's 32-bit coordinates");
    EXPECT_EQ(LiveCells(field), (TCellSet{{2147483646, 0}, {2147483647, 0}}));
}

TEST(TextGridReader, MissingFileNamesTheFile) {
    TTempFolder folder;
    TBlockUniverse field;
    field.SetCell(0, 0, 1);
    const std::string path = folder.Path("absent.txt");
    EXPECT_EQ(ErrorOf([&] { LoadFromTextFile(field, path, 0, 0); }),
              "Cannot read pattern file \"" + path + "\": No such file or directory");
    // A failed read leaves the field as it was.
    EXPECT_EQ(LiveCells(field), (TCellSet{{0, 0}}));
}

TEST(TextGridReader, RefusesMoreBlockRowsThanTheFieldHolds) {
    TTempFolder folder;
    TBlockUniverse field;
    std::string content;
    for (int band = 0; band < MassLimit + 1; ++band)
        content += "*" + std::string(BlockSize, '\r');
    const std::string path = folder.Write("tall.txt", content);
    EXPECT_EQ(ErrorOf([&] { LoadFromTextFile(field, path, 0, 0); }),
              "Cannot read pattern file \"" + path +
                  "\": the pattern is too tall for the field: it needs 8091 block rows of "
                  "128 cells, at most 8090 fit");
    EXPECT_EQ(field.Population(), 0u);
}

TEST(TextGridReader, RefusesALineWiderThanTheFieldHolds) {
    TTempFolder folder;
    TBlockUniverse field;
    const std::string content(MassLimit * BlockSize + 1, '*');
    EXPECT_THROW(LoadFromTextFile(field, folder.Write("wide.txt", content), 0, 0), TQuorvanError);
    EXPECT_EQ(field.Population(), 0u);
}

TEST(TextGridWriter, WritesStarsAndDotsWithCarriageReturnLineFeed) {
    TBlockUniverse field;
    for (const auto& [x, y] : TCellSet{{11, -5}, {13, -5}, {12, -3}})
        field.SetCell(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
    field.SetCell(20, -4, 0); // a dead cell widens nothing
    EXPECT_EQ(FormatTextPattern(field), "*.*\r\n\r\n.*\r\n");
}

TEST(TextGridWriter, EmptyFieldWritesNothing) {
    TBlockUniverse field;
    EXPECT_EQ(FormatTextPattern(field), "");
}

TEST(TextGridWriter, ReadsBackToTheSameCells) {
    TTempFolder folder;
    TBlockUniverse field;
    const TCellSet cells{{0, 0}, {130, 0}, {5, 1}, {0, 300}, {129, 299}};
    for (const auto& [x, y] : cells)
        field.SetCell(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
    TBlockUniverse readBack;
    LoadFromTextFile(readBack, folder.Write("back.txt", FormatTextPattern(field)), 0, 0);
    EXPECT_EQ(LiveCells(readBack), cells);
}

} // namespace
