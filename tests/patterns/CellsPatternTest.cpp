/*
 * Checks the reader and writer of plain-text cell grids, mostly through a block field and files in
 * a temporary folder. Reading puts the middle of the live cells at (0, 0), so expected coordinates
 * are relative to that. Writing starts at the top-left of the live cells, so a file written from a
 * centred field loads back onto the same coordinates.
 */
#include "CellsPattern.h"

#include "BlockUniverse.h"
#include "PatternTestSupport.h"

#include <gtest/gtest.h>

namespace {

TCellSet LoadCells(const std::string& Content) {
    TTempFolder folder;
    TBlockUniverse field;
    LoadFromCellsFile(field, folder.Write("pattern.cells", Content));
    return LiveCells(field);
}

TEST(CellsReader, CentresTheLiveCells) {
    EXPECT_EQ(LoadCells("!Name: Glider\n!\n.O.\n..O\nOOO\n"),
              (TCellSet{{0, -1}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}));
}

TEST(CellsReader, StarsLineEndsBlankRowsAndTrailingBlanks) {
    // The blank line still counts as a row: the last cell is in row 2, so the height is 3 and
    // centring by -1 gives y = -1 and 1.
    const TCellSet expected{{-1, -1}, {1, -1}, {0, 1}};
    EXPECT_EQ(LoadCells("*.O\r\n\r\n.O.  \r\n"), expected);
    EXPECT_EQ(LoadCells("*.O\r\rOO"), (TCellSet{{-1, -1}, {1, -1}, {-1, 1}, {0, 1}}));
}

TEST(CellsReader, ReportsAForeignCharacterWithItsLine) {
    TTempFolder folder;
    TBlockUniverse field;
    const std::string path = folder.Write("bad.cells", "!comment\n.O.\n.X.\n");
    EXPECT_EQ(ErrorOf([&] { LoadFromCellsFile(field, path); }),
              "Cannot read pattern file \"" + path + "\": line 3: unexpected character 'X'");
    EXPECT_EQ(field.Population(), 0u);
}

TEST(CellsWriter, WritesTheNameFirstThenTheNotesAndTheRows) {
    TBlockUniverse field;
    // The box starts at x = -1, y = 4, so (0, 6) becomes column 1 of the third row. Row 5 is an
    // empty line, and dead cells after a row's last live one are not written.
    for (const auto& [x, y] : TCellSet{{-1, 4}, {1, 4}, {0, 6}})
        field.SetCell(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
    EXPECT_EQ(FormatCells(field, TPatternNotes{.Name = "Odd", .Generation = 9}),
              "!Name: Odd\nO.O\n\n.O\n");
    EXPECT_EQ(FormatCells(field, TPatternNotes{.Name = "Odd",
                                               .Author = "Someone",
                                               .Comments = {"two", "", "lines"}}),
              "!Name: Odd\n!Author: Someone\n!two\n!\n!lines\nO.O\n\n.O\n");
}

TEST(CellsReader, ReadsNameAuthorAndComments) {
    TPatternNotes notes;
    const TPatternCells cells = ParseCells(
        "!Name: Blinker\r\n!Author: John Conway\n!Period 2.\n!\n! indented\nOOO\n", notes);
    EXPECT_EQ(cells.LiveCount(), 3);
    EXPECT_EQ(notes.Name, "Blinker");
    EXPECT_EQ(notes.Author, "John Conway");
    EXPECT_EQ(notes.Comments, (std::vector<std::string>{"Period 2.", "", "indented"}));
}

TEST(CellsWriter, ReadAndWrittenAgainGivesTheSameCells) {
    TTempFolder folder;
    TBlockUniverse first;
    std::string grid;
    for (int row = 0; row < 140; ++row) {
        for (int column = 0; column < 300; ++column)
            grid += (row * 31 + column * 17) % 7 < 3 ? 'O' : '.';
        grid += '\n';
    }
    LoadFromCellsFile(first, folder.Write("grid.cells", grid));
    TBlockUniverse second;
    LoadFromCellsFile(second, folder.Write("again.cells", FormatCells(first, {})));
    // Guards the comparison below, which two empty fields would also pass.
    EXPECT_GT(first.Population(), 0u);
    EXPECT_EQ(LiveCells(second), LiveCells(first));
}

TEST(CellsWriter, RefusesAGridTooLargeToWrite) {
    TBlockUniverse field;
    // Two cells and a diagonal far apart: small in blocks, huge as characters.
    for (int32_t step = 0; step < 2000; ++step)
        field.SetCell(step * 1000, step * 1000, 1);
    // The box is 1999001 cells on each side, about 4 * 10^12 characters.
    EXPECT_NE(ErrorOf([&] { FormatCells(field, {}); }).find("save it as RLE"), std::string::npos);
}

} // namespace
