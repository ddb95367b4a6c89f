/*
 * Checks the reader of two Life text formats: 1.05, with blocks of rows placed by #P lines, and
 * 1.06, with one coordinate pair per line. Cells stay at the coordinates the file gives, without
 * centring. Valid texts go through a block field or straight to ParseLife, while malformed ones go
 * through a helper that turns the exception into its message.
 */
#include "LifePattern.h"

#include "PatternTestSupport.h"

#include <gtest/gtest.h>

namespace {

TCellSet LoadLife(const std::string& Content) {
    TTempFolder folder;
    TBlockUniverse field;
    LoadFromLifeFile(field, folder.Write("pattern.lif", Content));
    return LiveCells(field);
}

std::string LoadError(const std::string& Content) {
    TTempFolder folder;
    TBlockUniverse field;
    try {
        LoadFromLifeFile(field, folder.Write("bad.life", Content));
    } catch (const TQuorvanError& error) {
        return error.what();
    }
    // A text that loads by mistake yields this string, which holds none of the expected fragments,
    // so the find() checks then fail.
    return "no error";
}

TEST(LifeReader, Version105PlacesEachBlockAtItsPosition) {
    // Each row of a block starts at the block's x: after #P -1 -1, ".*" gives (0, -1) and "*.*"
    // gives (-1, 0) and (1, 0).
    EXPECT_EQ(LoadLife("#Life 1.05\r\n#D Two blocks\r\n#N\r\n#P -1 -1\r\n.*\r\n*.*\r\n"
                       "#P 10 20\r\n**\r\n"),
              (TCellSet{{0, -1}, {-1, 0}, {1, 0}, {10, 20}, {11, 20}}));
}

TEST(LifeReader, Version106ReadsOneCellPerLine) {
    EXPECT_EQ(LoadLife("#Life 1.06\n0 -1\n1 0\n-1 1\n  0 1 \n1 1\n1 1\n\n"),
              (TCellSet{{0, -1}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}));
}

TEST(LifeReader, CellsInAnyOrderBecomeRunsRowByRow) {
    // A row of 100 cells listed backwards, each twice, and one above it.
    std::string text = "#Life 1.06\n";
    for (int x = 99; x >= 0; --x)
        text += std::to_string(x) + " 5\n" + std::to_string(x) + " 5\n";
    text += "50 -3\n";
    const TPatternCells cells = ParseLife(text);
    EXPECT_TRUE(cells.SortedByRow());
    ASSERT_EQ(cells.Runs().size(), 2u);
    EXPECT_EQ(cells.Runs()[0].X, 50);
    EXPECT_EQ(cells.Runs()[0].Y, -3);
    EXPECT_EQ(cells.Runs()[1].X, 0);
    EXPECT_EQ(cells.Runs()[1].Length, 100);
    // The 200 lines name only 100 different cells, so with (50, -3) the count is 101.
    EXPECT_EQ(cells.LiveCount(), 101);
}

TEST(LifeReader, ReadsTheRuleAndRefusesOnesItDoesNotRun) {
    EXPECT_EQ(LoadLife("#Life 1.05\n#R 23/3\n#P 0 0\n*\n"), (TCellSet{{0, 0}}));
    TLifeRule rule;
    // Survival comes before birth in this notation, so 23/36 is S23 and B36.
    ParseLife("#Life 1.06\n#R 23/36\n0 0\n", &rule);
    EXPECT_EQ(rule.Name(), "B36/S23");
    EXPECT_NE(LoadError("#Life 1.05\n#R 12/34/3\n#P 0 0\n*\n").find("\"12/34/3\" is not supported"),
              std::string::npos);
    ParseLife("#Life 1.06\n#R 8/0\n0 0\n", &rule);
    EXPECT_EQ(rule.Name(), "B0/S8");
}

TEST(LifeReader, ReportsMalformedFiles) {
    EXPECT_NE(LoadError("x = 3, y = 3\nbo$2bo$3o!").find("is not \"#Life 1.05\" or"),
              std::string::npos);
    EXPECT_NE(LoadError("#Life 1.06\n0 0\n1 one\n").find("line 3: \"1 one\" is not a cell"),
              std::string::npos);
    EXPECT_NE(LoadError("#Life 1.06\n5000000000 0\n").find("line 2"), std::string::npos);
    EXPECT_NE(LoadError("#Life 1.05\n#P 0\n").find("#P x y"), std::string::npos);
    EXPECT_NE(LoadError("#Life 1.05\n#P 0 0\n*o*\n").find("line 3: unexpected character 'o'"),
              std::string::npos);
}

} // namespace
