// Pattern files as people write them and as attackers would, read through the
// content detection: what each loads to, or the exact message it is refused with.
#include "PatternDetect.h"
#include "BlockUniverse.h"
#include "PatternFile.h"
#include "PatternGzip.h"
#include "PatternIo.h"
#include "RlePattern.h"

#include "PatternTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/stat.h>

namespace {

const std::string GliderRle = "x = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n";
// The file's cells are (1,0), (2,1), (0,2), (1,2) and (2,2), with y growing downwards. Centring
// moves them by half the size, rounded down: 3 / 2 = 1 to the left and 1 up, so (1,0) ends at
// (0,-1).
const TCellSet GliderCentred{{0, -1}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// One readable file and what it must load to. The file name is part of the input, since an
// extension may disagree with the content. Name ends up in the test's name, so it must be unique
// and hold letters and digits.
struct TShape {
    const char* Name;
    const char* FileName;
    std::string Content;
    TPatternFormat Format;
    TCellSet Live;
};

class RealWorldShapes : public testing::TestWithParam<TShape> {};

// Reads and places in two steps, so that the format and the warnings can be checked before the
// cells reach a field. Comparing with an empty list makes a failure print the warnings.
TEST_P(RealWorldShapes, LoadAsThePeersReadThem) {
    TTempFolder folder;
    const std::string path = folder.Write(GetParam().FileName, GetParam().Content);
    const TLoadedPattern loaded = ReadPatternFile(path, BlockTarget());
    EXPECT_EQ(loaded.Format, GetParam().Format);
    EXPECT_EQ(loaded.Warnings, std::vector<std::string>{});
    TBlockUniverse field;
    PlaceLoadedPattern(field, loaded);
    EXPECT_EQ(LiveCells(field), GetParam().Live);
}

// Where the cells land depends on the format and on position lines. With Pos=-5,7 the glider's
// top-left corner is (-5,7), so its first live cell, one column in, is (-4,7). The one-row
// plaintext OOO is centred to x = -1 to 1. Text grids start at the origin, and the empty line in
// the grid case still counts as a row, which puts its last cell at (1,2) rather than (1,1).
INSTANTIATE_TEST_SUITE_P(
    Files, RealWorldShapes,
    testing::Values(
        TShape{"BlankLinesBeforeTheHeader", "glider.rle",
               "#N Glider\n\n#O someone\n\n\nx = 3, y = 3\nbo$2bo$3o!\n", pfRle, GliderCentred},
        TShape{"PeersPosition",
               "glider.rle",
               "#CXRLE Pos=-5,7 Gen=12\n" + GliderRle,
               pfRle,
               {{-4, 7}, {-3, 8}, {-5, 9}, {-4, 9}, {-3, 9}}},
        TShape{"RuleLife", "g.rle", "x = 3, y = 3, rule = Life\nbo$2bo$3o!", pfRle, GliderCentred},
        TShape{"RuleLowerCase", "g.rle", "x = 3, y = 3, rule = b3/s23\nbo$2bo$3o!", pfRle,
               GliderCentred},
        TShape{"RuleSurvivalFirst", "g.rle", "x = 3, y = 3, rule = S23/B3\nbo$2bo$3o!", pfRle,
               GliderCentred},
        TShape{"RuleNumeric", "g.rle", "x = 3, y = 3, rule = 23/3\nbo$2bo$3o!", pfRle,
               GliderCentred},
        TShape{"RleNamedTxt", "glider.txt", GliderRle, pfRle, GliderCentred},
        TShape{"ByteOrderMarkFirst", "glider.rle", "\xEF\xBB\xBF#N Glider\r\n" + GliderRle, pfRle,
               GliderCentred},
        TShape{"RleWithoutExtension", "glider", "#C from a web page\r\n" + GliderRle, pfRle,
               GliderCentred},
        TShape{"BarePositionLine",
               "block.lif",
               "#Life 1.05\n#D a block\n#N\n#P\n**\n**\n",
               pfLife,
               {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        TShape{"Life106NamedRle",
               "cells.rle",
               "#Life 1.06\n#N\n0 0\n-1 2\n",
               pfLife,
               {{0, 0}, {-1, 2}}},
        TShape{"PlaintextNamedTxt",
               "line.txt",
               "!Name: line\n!\nOOO\n",
               pfCells,
               {{-1, 0}, {0, 0}, {1, 0}}},
        TShape{
            "TextGridWithLineFeeds", "grid.txt", "*.*\n\n.*\n", pfText, {{0, 0}, {2, 0}, {1, 2}}},
        TShape{
            "PlaintextWithoutCommentIsAGrid", "grid.txt", ".O*\n*O.\n", pfText, {{1, 0}, {0, 1}}}),
    [](const testing::TestParamInfo<TShape>& Info) { return Info.param.Name; });

// Goes both ways, and ends with an outside program unpacking the result. Without that last step a
// reader and a writer that share the same mistake would agree with each other.
TEST(CompressedFiles, ReadAndWrittenForEveryFormat) {
    TTempFolder folder;
    const TLoadedPattern rle = ReadPatternFile(
        folder.Write("glider.rle.gz", GzipData("#R 0 0\n" + GliderRle)), BlockTarget());
    EXPECT_EQ(rle.Format, pfRle);
    // The signature tells, whatever the name.
    const TLoadedPattern text =
        ReadPatternFile(folder.Write("grid.dat", GzipData("**\n*")), BlockTarget());
    TBlockUniverse field;
    PlaceLoadedPattern(field, text);
    EXPECT_EQ(LiveCells(field), (TCellSet{{0, 0}, {1, 0}, {0, 1}}));
    PlaceLoadedPattern(field, rle);
    for (const char* name : {"out.rle.gz", "out.cells.GZ", "out.txt.gz"}) {
        ASSERT_TRUE(CanSavePatternAs(name)) << name;
        SavePatternFile(field, folder.Path(name), {});
        EXPECT_TRUE(IsGzipData(ReadBack(folder.Path(name)))) << name;
        TBlockUniverse back;
        LoadPatternFile(back, folder.Path(name));
        // Both sides are shifted to a common corner first, because plaintext and text grids do not
        // store where the pattern lay.
        EXPECT_EQ(Normalised(LiveCells(back)), Normalised(LiveCells(field))) << name;
    }
    // The system's gzip reads what we write.
    const std::string command =
        "gzip -dc '" + folder.Path("out.rle.gz") + "' > '" + folder.Path("plain.rle") + "'";
    // Needs a shell and gzip on the path, and a folder path without single quotes. If the command
    // fails, the comparison below has nothing to read, hence the ASSERT.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBack(folder.Path("plain.rle")), FormatRle(field, {}));
}

// One refused file. The cases share a memory budget of 4 MB, and Message is compared in full, so a
// reworded error must be changed here too.
struct THostile {
    const char* Name;
    const char* FileName;
    // A std::string and not a C string, because some cases hold NUL bytes; those pass their length
    // explicitly, since the text would otherwise end at the first NUL.
    std::string Content;
    const char* Message; // after 'Cannot read pattern file "...": '
};

class HostileInputs : public testing::TestWithParam<THostile> {};

// A single live cell set beforehand shows that a refusal comes before the field is touched: a
// finished load would replace it, and a half-finished one could leave other cells beside it.
TEST_P(HostileInputs, AreRefusedAndChangeNothing) {
    TTempFolder folder;
    const std::string path = folder.Write(GetParam().FileName, GetParam().Content);
    TBlockUniverse field;
    field.SetCell(9, 9, 1);
    EXPECT_EQ(ErrorOf([&] { LoadPatternFile(field, path, int64_t{4} << 20); }),
              "Cannot read pattern file \"" + path + "\": " + GetParam().Message);
    EXPECT_EQ(LiveCells(field), (TCellSet{{9, 9}}));
}

// 2o126b is 128 cells wide, so the next pair starts exactly one block further on. Starting at
// (-1,-1), the pairs cover x = -1 and 0, then 127 and 128, each astride a block edge. Sixty-four
// of them touch 65 block columns and, going down likewise, 65 block rows: the 4225 blocks of the
// budget case.
std::string CornerBlocks(int Blocks) {
    // A 2 x 2 block on every corner of the field's blocks: four blocks each.
    std::string rle = "#R -1 -1\nx = 1, y = 1\n";
    for (int row = 0; row < Blocks; ++row) {
        for (int column = 0; column < Blocks; ++column)
            rle += "2o126b";
        // The single $ starts the second row of the 2 x 2 blocks; 127$ then moves on 127 rows, so
        // a band is 128 rows high: the first starts at y = -1, the next at y = 127.
        rle += "$";
        for (int column = 0; column < Blocks; ++column)
            rle += "2o126b";
        rle += "127$\n";
    }
    return rle + "!";
}

// One live cell at the top-left corner of a root of level Level.
std::string MacrocellCornerCell(int Level) {
    std::string text = "[M2]\n*$\n";
    // The leaf *$ is an 8 x 8 square, level 3, and node number 1. A line holds a level and four
    // children, north-west first, so the node of level n has number n - 2 and names n - 3 as its
    // child: 4 1 0 0 0, then 5 2 0 0 0. Zero is an empty quarter.
    for (int level = 4; level <= Level; ++level)
        text += std::to_string(level) + " " + std::to_string(level - 3) + " 0 0 0\n";
    return text;
}

// Positions are checked at the far end of a run: three cells from x = 2147483646 end at
// 2147483648, one past the largest 32-bit value. DamagedGzip has a whole header followed by a
// block whose two type bits are set, a type deflate reserves. The checks for NUL bytes and for
// emptiness apply to the unpacked data, as the compressed cases show.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileInputs,
    testing::Values(
        THostile{"MacrocellNamedRle", "big.rle", "[M2] (golly 4.2)\n#R B3/S23\n1 0 1 1 0\n",
                 "macrocell line 3: this is a macrocell file of more than two states; Quorvan "
                 "runs only two-state Conway's Life"},
        THostile{"TextNamedRle", "notes.rle", "Shopping list\nbread",
                 "no RLE header line \"x = W, y = H\" came first; line 1: unexpected "
                 "character 'S'"},
        THostile{"LetterInTheRuns", "g.rle", "x = 3, y = 1\nozo!",
                 "line 2: unexpected "
                 "character 'z'"},
        THostile{
            "BoundedGrid", "g.rle", "x = 3, y = 1, rule = B3/S23:K30*,20*\n3o!",
            "line 1: the rule \"B3/S23:K30*,20*\" is not supported: a Klein bottle twists one "
            "pair of edges, not both"
            ". Quorvan runs two-state rules of the eight-cell neighbourhood: B3/S23 and the other "
            "birth/survival rules, with Hensel letters (B2-a/S12), the H and V suffixes "
            "(B2/S34H) and MAP rules, on the unbounded board or a bounded grid (B3/S23:T30,20)"},
        THostile{
            "OtherKindOfRule", "g.rle", "x = 3, y = 1, rule = 23/3/4\n3o!",
            "line 1: the rule \"23/3/4\" is not supported: rules with more than two "
            "states (Generations) are not supported"
            ". Quorvan runs two-state rules of the eight-cell neighbourhood: B3/S23 and the other "
            "birth/survival rules, with Hensel letters (B2-a/S12), the H and V suffixes "
            "(B2/S34H) and MAP rules, on the unbounded board or a bounded grid (B3/S23:T30,20)"},
        // An MCell file would read as an empty text grid; its rule is named instead.
        THostile{"MCellGenerations", "banner.mcl",
                 "#MCell 2.0\n#GAME Generations\n#RULE 2367/3457/5\n#L 19.AA$19.ADAA\n",
                 "the rule \"2367/3457/5\" is not supported: rules with more than two states "
                 "(Generations) are not supported. Quorvan runs two-state rules of the eight-cell "
                 "neighbourhood: B3/S23 and the other birth/survival rules, with Hensel letters "
                 "(B2-a/S12), the H and V suffixes (B2/S34H) and MAP rules, on the unbounded board "
                 "or a bounded grid (B3/S23:T30,20)"},
        THostile{
            "MCellLargerThanLife", "bosco.mcl",
            "#MCell 2.0\n#GAME Larger than Life\n#RULE R5,C0,M1,S34..58,B34..45,NM\n"
            "#L .A.A\n",
            "MCell files are not read; this one holds the rule \"R5,C0,M1,S34..58,B34..45,NM\" "
            "of the family \"Larger than Life\". Quorvan reads RLE, plaintext, Life "
            "1.05/1.06, macrocell, text grids and bitmaps"},
        THostile{"MCellOfARuleQuorvanRuns", "life.mcl",
                 "#MCell 2.0\n#GAME Life\n#RULE 23/3\n#L .AA\n",
                 "MCell files are not read; this one holds the rule \"23/3\" of the family "
                 "\"Life\". Quorvan reads RLE, plaintext, Life 1.05/1.06, macrocell, text grids "
                 "and bitmaps"},
        THostile{"RuleTable", "wire.rule", "@RULE WireWorld\n@TABLE\nn_states:4\n",
                 "the rule \"WireWorld\" is not supported: it is neither a birth/survival rule "
                 "(B3/S23, 23/3) nor a MAP rule; named rules and rule tables are not supported. "
                 "Quorvan runs two-state rules of the eight-cell neighbourhood: B3/S23 and the "
                 "other birth/survival rules, with Hensel letters (B2-a/S12), the H and V "
                 "suffixes (B2/S34H) and MAP rules, on the unbounded board or a bounded grid "
                 "(B3/S23:T30,20)"},
        THostile{"RuleTableOfARuleQuorvanRuns", "life.rule", "@RULE B3/S23\n@TABLE\n# .*\n",
                 "the file is the rule table \"B3/S23\", not a pattern"},
        // A script read as a text grid would be an empty pattern, or stray cells.
        THostile{"LuaScript", "wicks.lua",
                 "-- Builds a wick\nlocal g = golly()\ng.setrule(\"B3/S135\")\nx = a.b * 2\n",
                 "the file is a Lua script, not a pattern. Quorvan reads RLE, plaintext, Life "
                 "1.05/1.06, macrocell, text grids and bitmaps"},
        THostile{"RleRowPastTheRightEdge", "g.rle", "#R 2147483647 2147483647\nx = 3, y = 1\n3o!",
                 "the pattern reaches beyond the board's 32-bit coordinates"},
        THostile{"PeersPositionPastTheEdge", "g.rle", "#CXRLE Pos=2147483646,0\nx = 3, y = 1\n3o!",
                 "the pattern reaches beyond the board's 32-bit coordinates"},
        THostile{"Life105RowPastTheRightEdge", "g.lif", "#Life 1.05\n#P 2147483647 0\n***\n",
                 "the pattern reaches beyond the board's 32-bit coordinates"},
        THostile{"BitmapNameTextContent", "p.bmp", "**\n*",
                 "Bitmap image is not valid: the file does not start with a bitmap header"},
        THostile{"LifeNameOtherContent", "p.lif", "**\n*",
                 "the first line is not \"#Life 1.05\" or \"#Life 1.06\""},
        THostile{"DamagedGzip", "p.rle.gz",
                 std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xff\xff\xff", 13),
                 "cannot decompress the file: invalid block type"},
        THostile{"CutGzip", "p.rle.gz", GzipData(GliderRle).substr(0, 20),
                 "cannot decompress the file: the compressed data is cut short"},
        THostile{"ZipArchive", "collection.zip",
                 std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + "glider.rle**\n*",
                 "the file is a ZIP archive; unpack it and open a pattern in it"},
        THostile{"CornerBlocksOverTheBudget", "corners.rle", CornerBlocks(64),
                 "the pattern needs 4225 blocks of 128 x 128 cells, about 9 MB, more than "
                 "the memory budget of 4 MB"},
        // Nothing but blanks and comments is no pattern, in any format.
        THostile{"EmptyRle", "e.rle", "", "it is empty"},
        THostile{"EmptyPlaintext", "e.cells", "", "it is empty"},
        THostile{"EmptyMacrocell", "e.mc", "", "it is empty"},
        THostile{"EmptyLife", "e.lif", "", "it is empty"},
        THostile{"EmptyTextGrid", "e.txt", " \t\r\n\n", "it is empty"},
        THostile{"EmptyBitmap", "e.bmp", "", "it is empty"},
        THostile{"EmptyCompressed", "e.rle.gz", GzipData(""), "it is empty"},
        THostile{"RleOfCommentsOnly", "c.rle", "#N nothing\n\n#C at all\n", "it is empty"},
        THostile{"PlaintextOfCommentsOnly", "c.cells", "!Name: none\n!\n", "it is empty"},
        THostile{"LifeHeaderOnly", "c.lif", "#Life 1.06\n#D no cells\n", "it is empty"},
        // Bytes of no text, or text without a cell.
        THostile{"RandomBytes", "noise.rle", std::string("\x93\x07\0\xfe\x41\x00\x12", 7),
                 "it is not a pattern file: it holds binary data (NUL bytes)"},
        THostile{"ZerosCompressed", "zeros.gz", GzipData(std::string(100000, '\0')),
                 "it is not a pattern file: it holds binary data (NUL bytes)"},
        THostile{"NulInsideAGrid", "g.txt", std::string("*.*\n\0*", 6),
                 "it is not a pattern file: it holds binary data (NUL bytes)"},
        THostile{"TextWithoutCells", "notes.txt", "Shopping list\nbread",
                 "it is not a pattern file: it holds no cells (\"*\" or \".\")"},
        THostile{"MacrocellBeyond64Bits", "far.mc", MacrocellCornerCell(69),
                 "the macrocell pattern has cells beyond the 64-bit coordinates (its root is a "
                 "square of level 69)"}),
    [](const testing::TestParamInfo<THostile>& Info) { return Info.param.Name; });

// Warnings do not stop a load: the five cells of the glider arrive in the four cases alike. The
// lists are compared in order, so when both problems occur the missing ! must be reported before
// the size.
TEST(PatternWarnings, ACutOrOversizedRleLoadsWithAWarning) {
    TTempFolder folder;
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"x = 3, y = 3\nbo$2bo$3o", {"the pattern ends without \"!\": the file may be cut short"}},
        {"x = 2, y = 3\nbo$2bo$3o!",
         {"the cells reach beyond the size the header gives (x = 2, y = 3)"}},
        {"x = 3, y = 2\nbo$2bo$3o",
         {"the pattern ends without \"!\": the file may be cut short",
          "the cells reach beyond the size the header gives (x = 3, y = 2)"}},
        {GliderRle, {}}};
    for (const auto& [content, warnings] : cases) {
        TBlockUniverse field;
        EXPECT_EQ(LoadPatternFile(field, folder.Write("p.rle", content)), warnings) << content;
        EXPECT_EQ(field.Population(), 5u) << content;
    }
}

TEST(PatternBudget, BlocksAreCountedNotTheirSpread) {
    TTempFolder folder;
    // Two cells far apart in every block row of a tall pattern: few blocks,
    // though the bounding box holds millions.
    std::string rle = "#R 0 0\nx = 1, y = 1\n";
    // A band has live cells at x = 0 and x = 1000001, then drops 128 rows to the next block row.
    // That makes 4000 * 2 = 8000 blocks in use, while the box around them spans 7813 block columns
    // by 4000 block rows, over 31 million. A budget reckoned from the box would refuse the file.
    for (int band = 0; band < 4000; ++band)
        rle += "o1000000bo128$\n";
    const TLoadedPattern loaded =
        ReadPatternFile(folder.Write("far.rle", rle + "!"), BlockTarget(), 32 << 20);
    EXPECT_EQ(loaded.Placement.Cells.LiveCount(), 8000);
    TBlockUniverse field;
    PlaceLoadedPattern(field, loaded);
    EXPECT_EQ(field.Population(), 8000u);
}

// Reads without placing, so a refusal seen through it comes from reading alone. An exception of a
// type other than TQuorvanError passes through and fails the test.
std::string LoadError(const std::string& Path, int64_t Budget) {
    try {
        ReadPatternFile(Path, BlockTarget(), Budget);
    } catch (const TQuorvanError& error) {
        return error.what();
    }
    return "no error";
}

// Each file goes on with a character no reader takes: the refusal must come
// from the check while reading, before the reader gets that far.
TEST(PatternBudget, TooWideTooTallAndTooLargeAreRefusedWhileReading) {
    TTempFolder folder;
    std::string wide = "x = 0, y = 0\n";
    // A bo pair is two cells, so MassLimit * BlockSize pairs fill 2 * MassLimit blocks and the
    // last 64 add one block of 128 cells. The row has grown past the width limit before the stray
    // character arrives.
    for (int pair = 0; pair < 2 * MassLimit * BlockSize / 2 + 64; ++pair)
        wide += "bo";
    std::string tall = "x = 0, y = 0\n";
    for (int band = 0; band < 2 * MassLimit + 1; ++band)
        tall += "o128$";
    std::string solid = "x = 0, y = 0\n";
    // 1280 cells in a row are ten blocks' width, so 1000 bands use at least 10000 blocks while
    // staying within the limits on width and height.
    for (int band = 0; band < 1000; ++band)
        solid += "1280o128$";
    const int64_t megabyte = int64_t{1} << 20;
    // The first two get 64 MB, leaving their shape as the reason for refusal; the third gets 4 MB,
    // which its blocks exceed. Its message is matched without the number that follows.
    const struct {
        std::string Text;
        int64_t Budget;
        std::string Message;
    } cases[] = {
        {wide, 64 * megabyte,
         "the pattern is too wide for the field: its row at y = 0 of the file alone needs more "
         "than 8090 blocks of 128 cells side by side"},
        {tall, 64 * megabyte,
         "the pattern is too tall for the field: it needs more than 8090 block rows of 128 "
         "cells"},
        {solid, 4 * megabyte, "the pattern needs at least "},
    };
    for (const auto& [text, budget, message] : cases) {
        const std::string compressed = folder.Write("p.rle.gz", GzipData(text + "@!"));
        const std::string error = LoadError(compressed, budget);
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(error.find("unexpected character"), std::string::npos) << error;
    }
    // The same cells in a file that ends well are refused as exactly.
    const std::string fits = folder.Write("solid.rle", solid + "!");
    EXPECT_NE(LoadError(fits, int64_t{4} << 20).find("more than the memory budget of 4 MB"),
              std::string::npos);
    EXPECT_EQ(LoadError(fits, int64_t{64} << 20), "no error");
}

TEST(PatternBudget, ManyShortRunsAreRefusedWhileReading) {
    TTempFolder folder;
    // Each live cell a run of its own: eight bytes of runs per two of file.
    std::string rle = "#R 0 0\nx = 1, y = 1\n";
    // 2000 runs in each of 100 rows are 200000 runs, and at eight bytes apiece 1600000 bytes, more
    // than the 1048576 of the smaller budget. The cells themselves cover just 32 blocks, 4000
    // columns by 100 rows, so counting blocks alone would let the file through.
    for (int row = 0; row < 100; ++row) {
        std::string line;
        for (int cell = 0; cell < 2000; ++cell)
            line += "ob";
        rle += line + "$\n";
    }
    const std::string path = folder.Write("checks.rle", rle + "!");
    const std::string refusal =
        ErrorOf([&] { ReadPatternFile(path, BlockTarget(), int64_t{1} << 20); });
    EXPECT_NE(refusal.find("runs of live cells alone take more than the memory budget of 1 MB"),
              std::string::npos)
        << refusal;
    EXPECT_EQ(ReadPatternFile(path, BlockTarget(), int64_t{64} << 20).Placement.Cells.LiveCount(),
              200000);
}

TEST(PatternStreams, FoldersAndFifosWithoutAWriter) {
    TTempFolder folder;
    // The inner handler checks the text and throws again, because EXPECT_THROW must still see the
    // exception; it also fails the test when nothing is thrown at all.
    EXPECT_THROW(
        {
            try {
                ReadWholeFile(folder.Path(""));
            } catch (const TQuorvanError& error) {
                EXPECT_STREQ(error.what(), "it is a folder, not a pattern file");
                throw;
            }
        },
        TQuorvanError);
    const std::string fifo = folder.Path("pipe.rle");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer opens it. Two seconds leave room
    // for a busy machine, yet would show a wait that far exceeds WriterWaitMs.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(fifo, {.WriterWaitMs = 50}); }),
              "it is a FIFO, and no program wrote to it within 50 ms");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // A writer that comes a little later is waited for.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The temporary stream closes at the end of this statement, which gives the reader its end
        // of file.
        std::ofstream(fifo) << GliderRle;
    });
    TBlockUniverse field;
    LoadPatternFile(field, fifo);
    writer.join();
    EXPECT_EQ(LiveCells(field), GliderCentred);
}

// Opens Fifo for writing (which waits for its reader), waits Ms, then writes
// Text and closes it.
std::thread SlowWriter(const std::string& Fifo, int Ms, const std::string& Text) {
    // The strings are captured by value because the thread goes on after this function has
    // returned. The stream's destructor closes the FIFO and so ends the reader's input. The caller
    // must join the returned thread.
    return std::thread([Fifo, Ms, Text] {
        std::ofstream file(Fifo);
        std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
        file << Text;
    });
}

TEST(PatternStreams, AWriterThatHasTheFifoOpenIsWaitedForUntilItWritesOrIsCancelled) {
    TTempFolder folder;
    const std::string fifo = folder.Path("slow.rle");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Open at once, writing only after four times the wait for a writer.
    std::thread writer = SlowWriter(fifo, 200, GliderRle);
    // The 50 ms apply to a writer opening the FIFO, not to its first byte: this writer stays quiet
    // for 200 ms and its text must still arrive whole.
    EXPECT_EQ(ReadWholeFile(fifo, {.WriterWaitMs = 50}), GliderRle);
    writer.join();
    // The one who waits may give up; asked while nothing comes.
    std::thread silent = SlowWriter(fifo, 300, "");
    int asked = 0;
    TReadWatch watch{.WriterWaitMs = 50};
    // Answers yes once and no the second time, so exactly two questions are expected: a third
    // would mean that the refusal was ignored.
    watch.KeepWaiting = [&asked] { return ++asked < 2; };
    try {
        ReadWholeFile(fifo, watch);
        ADD_FAILURE() << "no error";
    } catch (const TQuorvanError& error) {
        EXPECT_STREQ(error.what(), "reading was cancelled");
    }
    EXPECT_EQ(asked, 2);
    // The silent writer may still be sleeping after the reader has gone. It has no bytes to write,
    // so it closes without a SIGPIPE, which would end the test process.
    silent.join();
}

} // namespace
