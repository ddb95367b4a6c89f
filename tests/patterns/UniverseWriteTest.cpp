// Writers from either engine: a pattern HashLife holds, larger than the
// block field can take, written in every format that can hold it, read back
// and compared run for run; formats that cannot hold it refuse before
// writing, the old file kept.
#include "BlockUniverse.h"
#include "CellsPattern.h"
#include "HashLifeConvert.h"
#include "HashLifeUniverse.h"
#include "MacrocellPattern.h"
#include "PatternFile.h"
#include "RlePattern.h"
#include "TempFolder.h"
#include "TextPattern.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

using TRun = std::tuple<int64_t, int64_t, int64_t>; // Y, X, Length

std::vector<TRun> RunsOf(const TLifeCells& Cells) {
    std::vector<TRun> runs;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) { runs.emplace_back(Y, X, Length); });
    return runs;
}

std::string FileText(const std::string& Path) {
    std::ifstream file(Path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The same cells, the same runs, the same population and box.
void ExpectSameCells(const TLifeCells& Actual, const TLifeCells& Expected) {
    EXPECT_EQ(Actual.Population(), Expected.Population());
    TCellArea actual{};
    TCellArea expected{};
    ASSERT_EQ(Actual.BoundingBox(actual), Expected.BoundingBox(expected));
    EXPECT_EQ(std::tie(actual.Left, actual.Top, actual.Right, actual.Bottom),
              std::tie(expected.Left, expected.Top, expected.Right, expected.Bottom));
    EXPECT_TRUE(RunsOf(Actual) == RunsOf(Expected));
}

constexpr const char* GosperGun = "x = 36, y = 9, rule = B3/S23\n"
                                  "24bo$22bobo$12b2o6b2o12b2o$11bo3bo4b2o12b2o$2o8bo5bo3b2o$2o8bo3b"
                                  "ob2o4bobo$\n10bo5bo7bo$11bo3bo$12b2o!\n";

class WritersFromEitherEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
    TTempFolder FFolder;
};

TEST_F(WritersFromEitherEngine, AGunAfterTenMillionGenerationsRoundTripsAsRleAndMacrocell) {
    THashLifeUniverse gun;
    PlaceRuns(gun, ParseRle(GosperGun).Cells, 0, 0);
    ASSERT_EQ(gun.Step(10000000), 10000000);
    // Its glider stream spans more block rows than the block field has lines.
    TBlockUniverse field;
    EXPECT_THROW(PlaceCells(field, LiveCellsOf(gun), 0, 0), TRoomLimitError);

    const std::string rlePath = FFolder.Path("gun.rle");
    SavePatternFile(gun, rlePath, {.Name = "Gun", .Generation = gun.Generation()});
    const TRlePattern rle = ParseRle(FileText(rlePath));
    ASSERT_TRUE(rle.HasPosition);
    EXPECT_EQ(rle.Notes.Generation, 10000000);
    std::vector<TRun> runs;
    for (const TCellRun& run : rle.Cells.Runs())
        runs.emplace_back(rle.Y + run.Y, rle.X + run.X, run.Length);
    EXPECT_TRUE(runs == RunsOf(gun));
    EXPECT_EQ(rle.Cells.LiveCount(), static_cast<int64_t>(gun.Population()));

    const std::string mcPath = FFolder.Path("gun.mc.gz");
    SavePatternFile(gun, mcPath, {});
    THashLifeUniverse fromMacrocell;
    ReadMacrocell(ReadPatternBytes(mcPath), fromMacrocell);
    ExpectSameCells(fromMacrocell, gun);
    // The writer shifts the tree to write it and back: the gun is as it was.
    EXPECT_TRUE(RunsOf(gun) == runs);
}

TEST_F(WritersFromEitherEngine, AGridTooLargeOrCellsPastTheBoardAreRefusedAndTheOldFileStays) {
    THashLifeUniverse gun;
    PlaceRuns(gun, ParseRle(GosperGun).Cells, 0, 0);
    gun.Step(1000000);
    THashLifeUniverse far;
    far.SetCell(int64_t{1} << 40, 0, true);
    struct TCase {
        const char* Name;
        TLifeCells& Cells;
        const char* Says;
    };
    const TCase cases[] = {
        {"gun.cells", gun, "as a grid of characters the pattern would take"},
        {"gun.txt", gun, "save it as RLE"},
        {"far.rle", far, "save it as a macrocell file"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string path = FFolder.Write(test.Name, "old content");
        try {
            SavePatternFile(test.Cells, path, {});
            ADD_FAILURE() << "written";
        } catch (const TQuorvanError& error) {
            EXPECT_NE(std::string(error.what()).find(test.Says), std::string::npos) << error.what();
        }
        EXPECT_EQ(FileText(path), "old content");
    }
}

// A column of cells one per block row, taller than the block field's lines:
// small as a grid, so the grid formats hold it.
TEST_F(WritersFromEitherEngine, GridsHoldAHashLifePatternTheBlockFieldCannot) {
    THashLifeUniverse column;
    constexpr int64_t Cells = 9000;
    for (int64_t cell = 0; cell < Cells; ++cell)
        column.SetCell(cell % 3, cell * 128, true);
    TBlockUniverse field;
    EXPECT_THROW(PlaceCells(field, LiveCellsOf(column), 0, 0), TRoomLimitError);
    for (const char* name : {"column.cells", "column.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = FFolder.Path(name);
        SavePatternFile(column, path, {});
        const std::string text = FileText(path);
        const TPatternCells cells =
            std::string(name).ends_with(".txt") ? ParseTextPattern(text) : ParseCells(text);
        THashLifeUniverse back;
        PlaceRuns(back, cells, 0, 0);
        ExpectSameCells(back, column);
    }
}

// The block engine's writes go the same way: its text is the one HashLife
// writes for the same cells.
TEST_F(WritersFromEitherEngine, BothEnginesWriteTheSameText) {
    THashLifeUniverse hash;
    TBlockUniverse block;
    const TPatternCells gun = ParseRle(GosperGun).Cells;
    PlaceRuns(hash, gun, -40, 1000);
    PlaceRuns(block, gun, -40, 1000);
    hash.Step(300);
    block.Step(300);
    const TPatternNotes notes{.Name = "Gun", .Comments = {"a comment"}, .Generation = 300};
    EXPECT_EQ(FormatRle(hash, notes), FormatRle(block, notes));
    EXPECT_EQ(FormatCells(hash, notes), FormatCells(block, notes));
    EXPECT_EQ(FormatTextPattern(hash), FormatTextPattern(block));
    THashLifeUniverse fromBlock;
    CellsToUniverse(block, fromBlock);
    EXPECT_EQ(FormatMacrocell(hash, notes), FormatMacrocell(fromBlock, notes));
}

} // namespace
