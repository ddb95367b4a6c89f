// Macrocell files: read as the peer writes them, written so that they read
// back in place, and refused clearly when they are not two-state Conway.
#include "MacrocellPattern.h"
#include "PatternFile.h"
#include "PatternTestSupport.h"
#include "TempFolder.h"
#include "UniverseFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

// Lists the live cells of a universe from its 8 x 8 leaves. The highest bit is the leaf's top-left
// cell and the bits go on row by row: bit = 10 tests bit position 53 and stands for (X + 2, Y +
// 1).
TCellSet UniverseCells(const THashLifeUniverse& Universe) {
    TCellSet cells;
    Universe.VisitLeaves([&](int64_t X, int64_t Y, uint64_t Bits) {
        for (int bit = 0; bit < 64; ++bit)
            if (Bits >> (63 - bit) & 1)
                cells.insert({X + bit % 8, Y + bit / 8});
    });
    return cells;
}

size_t LineCount(const std::string& Text) {
    return static_cast<size_t>(std::count(Text.begin(), Text.end(), '\n'));
}

TEST(Macrocell, ReadsFilesAsThePeerPlacesThem) {
    // What bgolly writes for a glider at (5, -3), and for single cells.
    struct TCase {
        const char* Text;
        TCellSet Cells;
        int64_t Generation;
    };
    // Leaves and nodes are numbered from 1 in file order, 0 is an empty square, and a node lists
    // its quarters as top-left, top-right, bottom-left, bottom-right. A root of level n starts at
    // x = -2^(n-1), y = -2^(n-1) + 1. In the third case the leaf's cell is at column 4, row 5; the
    // nodes above add (0, 8), (0, 0), (32, 0), (64, 64) and (128, 0), which makes (228, 77). The
    // level 8 root starts at (-128, -127), so the cell is (100, -50).
    const TCase cases[] = {
        {"[M2] (golly 3.3)\n#R B3/S23\n$$$$......*$.......*$.....***$\n4 0 1 0 0\n",
         {{6, -3}, {7, -2}, {5, -1}, {6, -1}, {7, -1}},
         0},
        {"[M2] (golly 3.3)\r\n#R B3/S23\r\n#G 12\r\n$$$$$$.......*$\r\n4 1 0 0 0\r\n",
         {{-1, -1}},
         12},
        {"[M2] (golly 3.3)\n#R B3/S23\n#C a comment\n$$$$$....*$\n4 0 0 1 0\n5 2 0 0 0\n"
         "6 0 3 0 0\n7 0 0 0 4\n8 0 5 0 0\n",
         {{100, -50}},
         0},
        {"[M2]\n", {}, 0},
    };
    for (const TCase& file : cases) {
        SCOPED_TRACE(file.Text);
        THashLifeUniverse universe;
        EXPECT_EQ(ReadMacrocell(file.Text, universe).Generation, file.Generation);
        EXPECT_EQ(UniverseCells(universe), file.Cells);
    }
}

TEST(Macrocell, WritesWhatReadsBackInPlaceSharingRepeatedSquares) {
    THashLifeUniverse universe;
    std::mt19937 random(7);
    std::bernoulli_distribution live(0.4);
    // The same soup twice, once beyond the 32-bit board, once across (0, 0).
    const int64_t corners[2][2] = {{-13, -21}, {int64_t{1} << 40, -(int64_t{1} << 36)}};
    TCellSet cells;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column)
            if (live(random))
                for (const auto& corner : corners) {
                    // The random draw is made once per position, outside this loop, so both
                    // corners get the same pattern.
                    cells.insert({corner[0] + 64 * 3 + column, corner[1] + 64 * 3 + row});
                    universe.SetCell(corner[0] + 64 * 3 + column, corner[1] + 64 * 3 + row, true);
                }
    const std::string text = FormatMacrocell(universe, AtGeneration(4321));
    // rfind with position 0 matches only at the start, so this is a test of the file's first three
    // lines.
    EXPECT_EQ(text.rfind("[M2] (Quorvan " QUORVAN_VERSION ")\n#R B3/S23\n#G 4321\n", 0), 0u);
    EXPECT_EQ(UniverseCells(universe), cells);
    THashLifeUniverse back;
    EXPECT_EQ(ReadMacrocell(text, back).Generation, 4321);
    EXPECT_EQ(UniverseCells(back), cells);
    // One copy's squares, the path down to each, and nothing more.
    THashLifeUniverse single;
    // The near copy's columns run from -13 + 192 = 179 to 242 and the far copy's lie above 2^40,
    // so x < 1000 selects the near one alone.
    for (const auto& [x, y] : cells)
        if (x < 1000)
            single.SetCell(x, y, true);
    EXPECT_LT(LineCount(text), LineCount(FormatMacrocell(single, {})) + 200);
}

TEST(Macrocell, RefusesWhatIsNotATwoStateConwayFile) {
    // Each text breaks one rule. In "4 2 0 0 0" the node would itself be number 2, and only the
    // leaf, number 1, comes before it. In "5 1 0 0 0" the child is a leaf of level 3 where a level
    // 5 node needs level 4. Eight '$' end the eight rows of a leaf, so a '*' after them falls in a
    // ninth.
    const std::pair<const char*, const char*> cases[] = {
        {"x = 3, y = 1\n3o!\n", "a macrocell file starts with a \"[M2]\" line"},
        {"[M2]\n#R B36/S23/3\n*$\n", "\"B36/S23/3\" is not supported"},
        {"[M2]\n#R 23/3\n1 0 1 1 0\n", "line 3: this is a macrocell file of more than two states"},
        {"[M2]\n*$\n4 2 0 0 0\n", "line 3: node 2 is not defined before it"},
        {"[M2]\n*$\n5 1 0 0 0\n", "line 3: node 1 is of level 3, not 4"},
        {"[M2]\n*********$\n", "line 2: a leaf holds 8 x 8 cells, this one more"},
        {"[M2]\n$$$$$$$$*\n", "line 2: a leaf holds 8 x 8 cells, this one more"},
        {"[M2]\n..o$\n", "line 2: a leaf holds only '.', '*' and '$', not 'o'"},
        {"[M2]\n*$\n4 1 0 0\n", "line 3: a node line is a level and four node numbers"},
        {"[M2]\n*$\n4 1 0 0 0 9\n", "line 3: a node line is a level and four node numbers"},
        {"[M2]\n*$\n3 1 0 0 0\n", "line 3: a node's level must be 4 to 99, not 3"},
        {"[M2]\n#G -5\n", "line 2: #G needs a generation"},
        {"[M2]\nhello\n", "line 2: neither a leaf, a node nor a # line"},
    };
    for (const auto& [text, message] : cases) {
        THashLifeUniverse universe;
        // A cell set beforehand shows that a failed read leaves the universe as it was: neither
        // emptied nor partly filled.
        universe.SetCell(3, 4, true);
        try {
            ReadMacrocell(text, universe);
            ADD_FAILURE() << "no error for " << text;
        } catch (const TQuorvanError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
        EXPECT_EQ(UniverseCells(universe), (TCellSet{{3, 4}})) << text;
    }
}

TEST(Macrocell, TheFieldsReaderTakesOnlyPatternsOnItsBoard) {
    const TParsedPattern parsed =
        ParseMacrocell("[M2]\n#R B3/S23\n$$$$......*$.......*$.....***$\n4 0 1 0 0\n");
    // The cells already carry their final coordinates, so the pattern must not be centred again.
    EXPECT_FALSE(parsed.Centred);
    EXPECT_EQ(parsed.Cells.LiveCount(), 5);
    THashLifeUniverse far;
    // x = 2^33 is fine for the universe but outside the 32-bit board, so the same text that
    // ReadMacrocell could take is refused here.
    far.SetCell(int64_t{1} << 33, 0, true);
    EXPECT_THROW(ParseMacrocell(FormatMacrocell(far, {})), TQuorvanError);
}

// A few lines describe a square of 2^20 x 2^20 live cells.
std::string FullSquare(int Level) {
    std::string text = "[M2]\n#R B3/S23\n";
    for (int row = 0; row < 8; ++row)
        text += "********$";
    text += "\n";
    // The leaf is number 1 and each line adds one node, so the node of level n is number n - 2 and
    // its four quarters are all number n - 3, the line before. Each level doubles the side: level
    // 20 takes 17 node lines and gives 2^20 x 2^20 cells.
    for (int level = 4; level <= Level; ++level) {
        const std::string below = std::to_string(level - 3);
        text +=
            std::to_string(level) + " " + below + " " + below + " " + below + " " + below + "\n";
    }
    return text;
}

TEST(Macrocell, AHugePatternInAFewLinesIsCountedAtOnceAndRefusedByTheField) {
    const std::string text = FullSquare(20);
    THashLifeUniverse universe;
    ReadMacrocell(text, universe);
    EXPECT_EQ(universe.Population(), uint64_t{1} << 40);
    // The field's reader stops at its memory budget instead of listing 2^40 cells.
    TTempFolder folder;
    const std::string path = folder.Path("full.mc");
    SavePatternFile(universe, path, {});
    TBlockUniverse field;
    EXPECT_THROW(LoadPatternFile(field, path, 4 << 20), TQuorvanError);
    EXPECT_EQ(field.Population(), 0u);
}

// One live cell in a root of level Level: at the root's top-left corner, or
// just below the middle, at (0, 1), where the file places the middle cell.
std::string OneCellUnderRoot(int Level, bool AtTheCorner) {
    // The leaf's only cell is its top-left one, and the loop keeps it in the top-left quarter at
    // each level below the root. The root line then decides: its first quarter keeps the cell at
    // the corner, its last puts it at the start of the bottom-right quarter, which is (0, 1).
    std::string text = "[M2]\n*$\n";
    for (int level = 4; level < Level; ++level)
        text += std::to_string(level) + " " + std::to_string(level - 3) + " 0 0 0\n";
    const std::string below = std::to_string(Level - 3);
    return text + std::to_string(Level) +
           (AtTheCorner ? " " + below + " 0 0 0\n" : " 0 0 0 " + below + "\n");
}

TEST(Macrocell, ARootOfAnyLevelReadsWhileItsCellsHave64BitCoordinates) {
    // A root's size alone must not cause a refusal, even at 99, the highest level the reader
    // accepts: only where the live cells land counts.
    for (const int level : {64, 69, 99}) {
        THashLifeUniverse universe;
        ReadMacrocell(OneCellUnderRoot(level, false), universe);
        EXPECT_EQ(UniverseCells(universe), (TCellSet{{0, 1}})) << level;
    }
    // Level 64 reaches x = -2^63 at its corner, one row below the top.
    THashLifeUniverse edge;
    ReadMacrocell(OneCellUnderRoot(64, true), edge);
    EXPECT_EQ(UniverseCells(edge), (TCellSet{{std::numeric_limits<int64_t>::min(),
                                              std::numeric_limits<int64_t>::min() + 1}}));
    // From level 65 on the corner is at x = -2^64 or further left, which 64 bits cannot hold. The
    // cell at (3, 4) must survive the refusal.
    for (const int level : {65, 69, 99}) {
        THashLifeUniverse universe;
        universe.SetCell(3, 4, true);
        try {
            ReadMacrocell(OneCellUnderRoot(level, true), universe);
            ADD_FAILURE() << "no error for level " << level;
        } catch (const TQuorvanError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "the macrocell pattern has cells beyond the 64-bit coordinates (its root "
                      "is a square of level " +
                          std::to_string(level) + ")");
        }
        EXPECT_EQ(UniverseCells(universe), (TCellSet{{3, 4}})) << level;
    }
}

TEST(Macrocell, FilesLoadIntoTheUniverseAndSaveFromItCompressedOrNot) {
    TTempFolder folder;
    THashLifeUniverse universe;
    universe.SetCell(int64_t{1} << 35, -7, true);
    universe.SetCell(1, 2, true);
    for (const char* name : {"far.mc", "far.mc.gz"}) {
        SavePatternFile(universe, folder.Path(name), AtGeneration(99));
        TEngineRun run(laAuto, 8);
        // This cell is not in the file, so the comparison below also proves that loading replaces
        // what the run held.
        run.SetCell(5, 5, true);
        std::vector<std::string> warnings;
        TPatternNotes notes;
        LoadPatternAnywhere(run, folder.Path(name), int64_t{1} << 30, warnings, notes);
        EXPECT_TRUE(run.InUniverse()) << name;
        EXPECT_EQ(UniverseCells(run.Universe()), UniverseCells(universe)) << name;
        EXPECT_EQ(run.Universe().Generation(), 99);
        EXPECT_EQ(notes.Generation, 99);
    }
    // Not for the block field's formats, which end at its board.
    EXPECT_THROW(SavePatternFile(universe, folder.Path("far.rle"), {}), TQuorvanError);
    // With the far cell gone, only (1, 2) is left. It fits the 32-bit board, so the same universe
    // can now be saved as RLE, and loading that file leaves the run on its block field.
    universe.SetCell(int64_t{1} << 35, -7, false);
    SavePatternFile(universe, folder.Path("near.rle"), {});
    TEngineRun run(laAuto, 8);
    std::vector<std::string> warnings;
    TPatternNotes notes;
    LoadPatternAnywhere(run, folder.Path("near.rle"), int64_t{1} << 30, warnings, notes);
    EXPECT_FALSE(run.InUniverse());
    EXPECT_EQ(run.Population(), 1u);
}

} // namespace
