#include "ClipboardPattern.h"
#include "Common.h"
#include "EditTestSupport.h"
#include "RlePattern.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

// A glider in every format the clipboard may hold.
const char* const GliderRle = "#N Glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n";
const char* const GliderCells = "!Name: Glider\n.O.\n..O\nOOO\n";
const char* const GliderLife106 = "#Life 1.06\n1 0\n2 1\n0 2\n1 2\n2 2\n";
const char* const GliderLife105 = "#Life 1.05\n#P 0 0\n.*.\n..*\n***\n";
const char* const GliderTextGrid = " * \n  *\n***\n";

// Turns the outcome into a string, so a text that is wrongly accepted shows up as "no error" in
// the comparison. Exceptions of other types pass through and fail the test.
std::string MessageOf(std::string_view Text) {
    try {
        ParseClipboardPattern(Text);
    } catch (const TQuorvanError& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(ClipboardPattern, ReadsEachFormatByItsContent) {
    const struct {
        const char* Text;
        TPatternFormat Format;
    } cases[] = {
        {GliderRle, pfRle},
        {"x=3,y=3\r\nbo$2bo$3o!", pfRle},
        {GliderCells, pfCells},
        {"\n\n.O.\r\n..O\r\nOOO", pfCells},
        {GliderLife106, pfLife},
        {GliderLife105, pfLife},
        {GliderTextGrid, pfText},
        {".*.\n..*\n***", pfText},
        {"[M2] (a glider)\n#R B3/S23\n.*$..*$***$\n", pfMacrocell},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(ClipboardFormatOf(entry.Text), entry.Format) << entry.Text;
        const TCellGrid grid = GridOfCells(ParseClipboardPattern(entry.Text).Cells);
        // The glider by rows: x = 1 in row 0, x = 2 in row 1, and all three cells in row 2.
        EXPECT_TRUE(CellsAre(grid, 3, 3, [](int32_t x, int32_t y) {
            return y == 2 || (y == 0 && x == 1) || (y == 1 && x == 2);
        })) << entry.Text;
    }
}

TEST(ClipboardPattern, RefusesEmptyTextAndGarbageWithAMessage) {
    const struct {
        const char* Text;
        const char* MessageStart;
    } cases[] = {
        {"", "The clipboard holds no text."},
        {" \n\t\n", "The clipboard holds no text."},
        {"Hello, world", "The clipboard holds no pattern: "},
        {"x = 3, y = 3, rule = B36/S23/3\n3o!", "The clipboard holds RLE that cannot be read: "},
        {"x = 3, y = 3\n3o%!", "The clipboard holds RLE that cannot be read: "},
        {"#Life 1.06\n1 zero\n", "The clipboard holds Life 1.05/1.06 that cannot be read: "},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(MessageOf(entry.Text).rfind(entry.MessageStart, 0), 0u)
            << entry.Text << ": " << MessageOf(entry.Text);
}

// What Copy puts on the clipboard reads back through the RLE reader as the
// same cells, leading dead rows and columns included.
TEST(ClipboardPattern, CopiedRleReadsBackAsTheSameGrid) {
    const struct {
        int32_t Width;
        int32_t Height;
        double Density;
        const char* Rule; // the field's, which the header names
    } cases[] = {{1, 1, 1.0, "B3/S23"},
                 {7, 5, 0.5, "B36/S23"},
                 {200, 40, 0.3, "B3/S23"},
                 {90, 90, 0.02, "B2-a/S12"},
                 {5, 6, 0.0, "B0123478/S34678"}};
    uint32_t seed = 3;
    for (const auto& entry : cases) {
        TCellGrid grid = RandomGrid(seed++, entry.Width, entry.Height, entry.Density);
        // A dead first row and column must survive the trip.
        for (int32_t x = 0; x < entry.Width; ++x)
            grid.SetCell(x, 0, false);
        for (int32_t y = 0; y < entry.Height; ++y)
            grid.SetCell(0, y, false);
        const TLifeRule rule = TLifeRule::Parse(entry.Rule);
        const std::string text = GridToRle(grid, rule);
        EXPECT_EQ(text.rfind("x = " + std::to_string(entry.Width) + ", y = " +
                                 std::to_string(entry.Height) + ", rule = " + entry.Rule + "\n",
                             0),
                  0u);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 70u);
        const TRlePattern pattern = ParseRle(text);
        EXPECT_EQ(pattern.Notes.Rule, rule);
        EXPECT_TRUE(CellsAre(
            [&] {
                TCellGrid back(entry.Width, entry.Height);
                for (const TCellRun& run : pattern.Cells.Runs())
                    for (int32_t index = 0; index < run.Length; ++index)
                        back.SetCell(run.X + index, run.Y, run.Value != 0);
                return back;
            }(),
            entry.Width, entry.Height, [&](int32_t x, int32_t y) { return grid.Cell(x, y); }))
            << text;
    }
}

// A paste covers the box an RLE header names, its dead edges included, and
// the live cells' box where the text names none.
TEST(ClipboardPattern, APasteCoversTheBoxTheHeaderNames) {
    const auto none = [](int32_t, int32_t) { return false; };
    const struct {
        const char* Text;
        int32_t Width;
        int32_t Height;
        std::function<bool(int32_t, int32_t)> Live;
    } cases[] = {
        // A glider at (2, 2) inside an 8 x 8 box stays there.
        {"x = 8, y = 8, rule = B3/S23\n2$3bo$4bo$2b3o!", 8, 8,
         [](int32_t x, int32_t y) {
             return (y == 4 && x >= 2 && x <= 4) || (y == 2 && x == 3) || (y == 3 && x == 4);
         }},
        {"x = 3, y = 2\n$bob!", 3, 2, [](int32_t x, int32_t y) { return x == 1 && y == 1; }},
        {"x = 2, y = 2\n2b$2b!", 2, 2, none},
        // Cells beyond a header's box are pasted too: the box grows over them.
        {"x = 1, y = 1\n$3o!", 3, 2, [](int32_t, int32_t y) { return y == 1; }},
        // No header: the live cells' box, dead edges of the text left out.
        {"!plaintext\n...\n.O.\n", 1, 1, [](int32_t, int32_t) { return true; }},
        {"#Life 1.06\n-4 7\n-2 7\n", 3, 1, [](int32_t x, int32_t) { return x != 1; }},
        {"x = 0, y = 0\n!", 0, 0, none},
    };
    for (const auto& entry : cases)
        EXPECT_TRUE(CellsAre(PasteGridOf(ParseClipboardPattern(entry.Text)), entry.Width,
                             entry.Height, entry.Live))
            << entry.Text;
    EXPECT_THROW(PasteGridOf(ParseClipboardPattern("x = 40000, y = 40000\no!")), TQuorvanError);
}

// Open Clipboard places a pattern as File > Open places the same text, on
// either engine.
TEST(ClipboardPattern, LoadsWhereAFileOfTheSameTextWouldLie) {
    const struct {
        const char* Text;
        int64_t Left; // of the live cells' bounding box
        int64_t Top;
    } cases[] = {
        {"#R 10 -20\nx = 3, y = 1\n3o!", 10, -20},
        {"x = 3, y = 1\n3o!", -1, 0},
        {"!centred\nOOO\n", -1, 0},
        {"#Life 1.06\n5 7\n6 7\n7 7\n", 5, 7},
        {" ***\n", 1, 0}, // a blank makes it a text grid, read from (0, 0)
    };
    for (const TEngineKind kind : {ekBlock, ekHash})
        for (const auto& entry : cases) {
            const auto field = MakeUniverse(kind);
            field->SetCell(500, 500, true);
            LoadClipboardPattern(*field, entry.Text);
            TCellArea box{};
            ASSERT_TRUE(field->BoundingBox(box)) << entry.Text;
            EXPECT_EQ(box.Left, entry.Left) << entry.Text;
            EXPECT_EQ(box.Top, entry.Top) << entry.Text;
            EXPECT_EQ(box.Right - box.Left, 2) << entry.Text;
            EXPECT_EQ(field->Population(), 3u) << entry.Text;
        }
}

// Text that is no pattern, or a pattern placed past the block field's
// 32-bit edge, is refused before the field is cleared.
TEST(ClipboardPattern, RefusedTextLeavesTheFieldAsItWas) {
    const struct {
        TEngineKind Engine;
        const char* Text;
    } cases[] = {
        {ekBlock, "not a pattern"},
        {ekHash, "not a pattern"},
        {ekBlock, "#R 2147483646 0\nx = 3, y = 1\n3o!"},
    };
    for (const auto& entry : cases) {
        const auto field = MakeUniverse(entry.Engine);
        field->SetCell(1, 1, true);
        EXPECT_THROW(LoadClipboardPattern(*field, entry.Text), TQuorvanError) << entry.Text;
        EXPECT_EQ(field->Population(), 1u) << entry.Text;
    }
}
