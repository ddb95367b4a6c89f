/*
 * Runs the block field's generation step beside an independent cell-by-cell rule, and on patterns
 * whose later cells or populations are known. In the longer runs two fields take turns as source
 * and destination, so a result is stepped on directly and never copied back. The step needs the
 * kernel tables, which are built once before the first test. The other tests cover what surrounds
 * the rule: emptied storage, the ends of the board and refused arguments.
 */
#include "FieldTestSupport.h"
#include "InfField.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GenerationStep : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }

    // Advances Cells in Passes calls of Count generations, checking each pass
    // against the reference and the storage invariants.
    static void ExpectMatchesReference(TCellSet Cells, int16_t Count, int Passes,
                                       const std::string& Name) {
        // Pass 0 reads fields[0] and writes fields[1], pass 1 the reverse. From pass 1 on the
        // destination still holds an earlier generation, so whatever the step fails to clear shows
        // up as extra cells.
        TInfiniteLifeField fields[2];
        FillField(fields[0], Cells);
        for (int pass = 0; pass < Passes; ++pass) {
            TInfiniteLifeField& source = fields[pass % 2];
            TInfiniteLifeField& destination = fields[(pass + 1) % 2];
            destination.CalcGenerations(source, Count);
            // The reference advances its own set and takes nothing from the fields, so an error
            // cannot leak into later expectations. A fatal assertion below ends only this helper;
            // the calling test goes on.
            Cells = ReferenceSteps(Cells, Count);
            ASSERT_TRUE(SameCells(FieldCells(destination), Cells)) << Name << " pass " << pass;
            ExpectSoundStorage(destination, false);
            ASSERT_EQ(destination.CountFishes(), static_cast<int32_t>(Cells.size()));
        }
    }

    static int32_t PopulationAfter(const TCellSet& Cells, int Generations) {
        TInfiniteLifeField fields[2];
        FillField(fields[0], Cells);
        int current = 0;
        while (Generations > 0) {
            // One call accepts at most 8 generations: 1103 becomes 137 calls of 8 and one of 7.
            const int16_t count = static_cast<int16_t>(Generations < 8 ? Generations : 8);
            fields[1 - current].CalcGenerations(fields[current], count);
            current = 1 - current;
            Generations -= count;
        }
        return fields[current].CountFishes();
    }
};

const TCellSet Glider{{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};

} // namespace

TEST_F(GenerationStep, MatchesTheCellByCellRuleOnRandomSoups) {
    const int64_t top = BoardMax - 30;
    // Blocks are 128 cells square, so Left 90 with Width 100 covers columns 90 to 189 and crosses
    // the border at 128. The soups near the board's ends do not reach them: a pattern spreads at
    // most one cell per generation, and the one 40 cells from the low end runs only 4 * 8 = 32.
    const struct {
        const char* Name;
        int64_t Left;
        int64_t Top;
        int Width;
        int Height;
        int16_t Count;
        int Passes;
    } cases[] = {
        {"across a block border", 90, 10, 100, 60, 1, 40},
        {"corner of four blocks", 88, 88, 80, 80, 2, 20},
        {"negative coordinates", -180, -160, 90, 90, 3, 12},
        {"wide soup, eight at once", -200, 60, 400, 20, 8, 6},
        {"near the low end", BoardMin + 40, BoardMin + 40, 70, 70, 4, 8},
        {"near the high end", BoardMax - 100, BoardMax - 100, 60, 60, 5, 5},
        {"far column, high row", BoardMin + 130, top - 30, 50, 30, 6, 4},
        {"tall soup", 250, -200, 20, 400, 7, 4},
        {"copy", -64, -64, 128, 128, 0, 2},
    };
    uint32_t seed = 1;
    for (const auto& entry : cases)
        ExpectMatchesReference(
            RandomSoup(seed++, entry.Left, entry.Top, entry.Width, entry.Height, 0.37), entry.Count,
            entry.Passes, entry.Name);
}

TEST_F(GenerationStep, EmptyOrDyingSourcesLeaveAnEmptyDestination) {
    TInfiniteLifeField source;
    TInfiniteLifeField destination;
    destination.SetCell(1, 1, 1);
    destination.CalcGenerations(source, 1);
    EXPECT_EQ(destination.LineCount(), 0);

    source.SetCell(40, 40, 1);
    source.SetCell(500, 500, 0);
    destination.CalcGenerations(source, 1);
    EXPECT_EQ(destination.LineCount(), 0);

    // Count 0 keeps the live blocks only.
    source.SetCell(-300, 7, 1);
    destination.CalcGenerations(source, 0);
    EXPECT_TRUE(SameCells(FieldCells(destination), TCellSet{{40, 40}, {-300, 7}}));
    // (40, 40) and (-300, 7) lie in block row 0, hence one line, and in block columns 0 and -3,
    // hence two blocks. Row 3, where the dead cell (500, 500) was written, must not appear.
    EXPECT_EQ(destination.LineCount(), 1);
    EXPECT_EQ(destination.Line(0).BlockCount, 2);
}

// The row at Y 127 becomes a column from Y 126 to 128, which needs a second line. The
// two-generation call starts from the same source, so the first call must have left it unchanged.
TEST_F(GenerationStep, BlinkerAtTheCornerOfFourBlocksReturnsAfterTwo) {
    const TCellSet blinker{{127, 127}, {128, 127}, {126, 127}};
    TInfiniteLifeField source;
    TInfiniteLifeField destination;
    FillField(source, blinker);
    destination.CalcGenerations(source, 1);
    EXPECT_TRUE(SameCells(FieldCells(destination), TCellSet{{127, 126}, {127, 127}, {127, 128}}));
    EXPECT_EQ(destination.LineCount(), 2);
    destination.CalcGenerations(source, 2);
    EXPECT_TRUE(SameCells(FieldCells(destination), blinker));
}

TEST_F(GenerationStep, GliderMovesOneCellDiagonallyEveryFourGenerations) {
    // In 32 generations each glider moves 8 cells, enough to cross a block border: columns 118 to
    // 120 become 126 to 128.
    const struct {
        int64_t X;
        int64_t Y;
        int16_t Count;
    } starts[] = {{118, 118, 4}, {-131, -131, 4}, {120, 120, 8}, {-2, 250, 1}};
    for (const auto& start : starts) {
        const TCellSet origin = Shifted(Glider, start.X, start.Y);
        TInfiniteLifeField fields[2];
        FillField(fields[0], origin);
        int generation = 0;
        for (int pass = 0; pass < 32 / start.Count; ++pass) {
            fields[(pass + 1) % 2].CalcGenerations(fields[pass % 2], start.Count);
            generation += start.Count;
            // The glider has its first shape again only at multiples of four, so with Count 1 the
            // passes between are not compared.
            if (generation % 4 == 0) {
                const int64_t moved = generation / 4;
                ASSERT_TRUE(
                    SameCells(FieldCells(fields[(pass + 1) % 2]), Shifted(origin, moved, moved)))
                    << start.X << " generation " << generation;
            }
        }
    }
}

// Gliders leave their blocks to the right and to the left all along one
// block row, close together and far apart: the step must visit every block
// position they move into, wherever it lies in the row.
TEST_F(GenerationStep, GlidersLeaveTheirBlocksAnywhereAlongARow) {
    TCellSet backwards;
    for (const TCell& cell : Glider)
        backwards.insert(TCell{2 - cell.X, 2 - cell.Y});
    const struct {
        int64_t Row;
        std::vector<int64_t> Columns;
    } rows[] = {{0, {0, 62, 63, 64, 127}}, {3, {0, 300, 301}}};
    TCellSet cells;
    for (const auto& row : rows)
        for (const int64_t column : row.Columns) {
            // In 25 passes of 2 generations a glider moves about 12 cells, so one starting at
            // local column 118 enters the block to the right and a backwards one at 3 the block to
            // the left. Rows 20 and 60 keep their paths apart.
            cells.merge(Shifted(Glider, column * 128 + 118, row.Row * 128 + 20));
            cells.merge(Shifted(backwards, column * 128 + 3, row.Row * 128 + 60));
        }
    ExpectMatchesReference(cells, 2, 25, "gliders along a row");
}

TEST_F(GenerationStep, KnownMethuselahsReachTheirFinalPopulations) {
    const TCellSet rPentomino{{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}};
    const TCellSet acorn{{1, 0}, {3, 1}, {0, 2}, {1, 2}, {4, 2}, {5, 2}, {6, 2}};
    // Both totals include the gliders that have escaped, so distant cells must be kept too.
    EXPECT_EQ(PopulationAfter(rPentomino, 1103), 116);
    EXPECT_EQ(PopulationAfter(Shifted(acorn, -70, 60), 5206), 633);
}

TEST_F(GenerationStep, CellsBeyondTheBoardEdgeAreDropped) {
    const TCellSet towardsHigh = Shifted(Glider, BoardMax - 12, BoardMax - 12);
    // Mirrored glider flying up and to the left.
    TCellSet towardsLow;
    for (const TCell& cell : Glider)
        towardsLow.insert(TCell{BoardMin + 10 - cell.X, BoardMin + 10 - cell.Y});
    const TCellSet vertical{{BoardMax, 500}, {BoardMax, 501}, {BoardMax, 502}};
    // Both generations run in one call, so the edge must act between them: the column loses its
    // cell above the board and the two left die. Without an edge the blinker would be back.
    const TCellSet horizontal{{-4, BoardMin}, {-3, BoardMin}, {-2, BoardMin}};

    ExpectMatchesReference(towardsHigh, 4, 16, "high corner");
    ExpectMatchesReference(towardsLow, 8, 8, "low corner");
    ExpectMatchesReference(vertical, 1, 3, "blinker on the right edge");
    ExpectMatchesReference(horizontal, 2, 2, "blinker on the top edge");
    ExpectMatchesReference(RandomSoup(99, BoardMax - 40, BoardMin, 41, 41, 0.4), 3, 10,
                           "soup in a corner");
}

TEST_F(GenerationStep, RefusesBadArgumentsWithoutTouchingTheDestination) {
    TInfiniteLifeField source;
    TInfiniteLifeField destination;
    source.SetCell(0, 0, 1);
    destination.SetCell(9, 9, 1);
    EXPECT_THROW(destination.CalcGenerations(source, 9), TQuorvanError);
    EXPECT_THROW(destination.CalcGenerations(source, -1), TQuorvanError);
    EXPECT_THROW(destination.CalcGenerations(destination, 1), TQuorvanError);
    ReleaseKernelTables();
    EXPECT_THROW(destination.CalcGenerations(source, 1), TQuorvanError);
    // The tables are built once for the whole suite, so the tests that follow depend on this
    // rebuild.
    BuildKernelTables();
    EXPECT_EQ(destination.CountFishes(), 1);
    EXPECT_TRUE(SameCells(FieldCells(destination), TCellSet{{9, 9}}));
}
