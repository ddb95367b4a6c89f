#include "UndoHistory.h"
#include "EditTestSupport.h"
#include "FieldGrid.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A run as the window records one: the whole field touched, then stepped.
void RecordRun(TUndoHistory& History, TLifeUniverse& Field, int64_t Generations) {
    History.BeginStep(Field, Field.Generation(), ukRun, "Run");
    History.TouchAll(Field);
    Field.Step(Generations);
    History.EndStep(Field, Field.Generation());
}

// A stroke: the cells of a line set one by one, each touched first.
void Stroke(TUndoHistory& History, TLifeUniverse& Field, int64_t X, int64_t Y, int64_t Length,
            bool Live) {
    History.BeginStep(Field, 0, ukEdit, "Drawing");
    for (int64_t index = 0; index < Length; ++index) {
        History.TouchCell(Field, X + index, Y);
        Field.SetCell(X + index, Y, Live);
    }
    History.EndStep(Field, 0);
}

int64_t LiveTiles(const TLifeCells& Cells) {
    int64_t count = 0;
    Cells.VisitSquaresWithin(TileLevel, Cells.Board(), [&](int64_t, int64_t) { ++count; });
    return count;
}

class UndoHistory : public OnEachEngine {};

} // namespace

TEST_P(UndoHistory, AStrokeIsOneStepAndKeepsOnlyTheTilesItCrossed) {
    const auto field = NewUniverse();
    const TCellSet soup = RandomSoup(1, -300, -300, 600, 600, 0.3);
    FillCells(*field, soup);
    TUndoHistory history;
    Stroke(history, *field, 100, 5, 60, true);
    Stroke(history, *field, 120, 5, 10, false);
    const TCellSet drawn = CellsOf(*field);
    EXPECT_EQ(history.StepCount(), 2u);
    // Each stroke crossed two tiles, each kept before and after.
    EXPECT_LT(history.MemoryBytes(), 8 * int64_t{TileBytes} + 1024);

    EXPECT_EQ(history.Undo(*field), 0);
    EXPECT_EQ(history.Undo(*field), 0);
    EXPECT_TRUE(SameCells(CellsOf(*field), soup));
    EXPECT_FALSE(history.Undo(*field).has_value());
    history.Redo(*field);
    history.Redo(*field);
    EXPECT_TRUE(SameCells(CellsOf(*field), drawn));
    EXPECT_FALSE(history.Redo(*field).has_value());
}

TEST_P(UndoHistory, AStepThatChangedNothingIsNotKept) {
    const auto field = NewUniverse();
    field->SetCell(3, 3, true);
    TUndoHistory history;
    Stroke(history, *field, 3, 3, 1, true);
    Stroke(history, *field, 50, 50, 4, false);
    EXPECT_EQ(history.StepCount(), 0u);
    EXPECT_FALSE(history.CanUndo());
}

// Cells written where no cell lived: undoing removes them again, and
// touching the rectangle read only the tiles that held a live cell.
TEST_P(UndoHistory, ARectangleStepUndoesTilesThatCameAliveInsideIt) {
    const auto field = NewUniverse();
    const TCellSet soup = RandomSoup(2, 0, 0, 100, 100, 0.3);
    FillCells(*field, soup);
    TCellGrid grid(300, 200);
    for (int32_t y = 0; y < 200; y += 3)
        for (int32_t x = 0; x < 300; x += 2)
            grid.SetCell(x, y, true);
    TUndoHistory history;
    history.BeginStep(*field, 7, ukEdit, "Paste");
    const TCellRect rect = GridRect(grid, 50, 1000);
    history.TouchRect(*field, rect);
    WriteGrid(*field, grid, 50, 1000, pmCopy);
    history.EndStep(*field, 7);
    const TCellSet pasted = CellsOf(*field);

    EXPECT_EQ(history.Undo(*field), 7);
    EXPECT_TRUE(SameCells(CellsOf(*field), soup));
    EXPECT_EQ(history.Redo(*field), 7);
    EXPECT_TRUE(SameCells(CellsOf(*field), pasted));
}

// A rectangle that ends inside a tile: the tile's cells outside it are kept too.
TEST_P(UndoHistory, ARectangleStepKeepsTheWholeTilesItMeets) {
    const auto field = NewUniverse();
    const TCellSet soup = RandomSoup(12, -140, -140, 280, 280, 0.3);
    FillCells(*field, soup);
    TUndoHistory history;
    history.BeginStep(*field, 0, ukEdit, "Clear");
    const TCellRect rect{-5, -130, 3, 130};
    history.TouchRect(*field, rect);
    ClearInside(*field, rect);
    // A cell set in a touched tile outside the rectangle, as a turn's target may.
    field->SetCell(-100, -100, !soup.contains({-100, -100}));
    history.EndStep(*field, 0);
    history.Undo(*field);
    EXPECT_TRUE(SameCells(CellsOf(*field), soup));
}

// Runs and single steps in a row are one step: undoing it returns the
// field and the generation to where the first began, for the price of the
// tiles at its start and its end.
TEST_P(UndoHistory, ARunSeriesIsOneStepBackToItsStart) {
    const auto field = NewUniverse();
    const TCellSet soup = RandomSoup(3, 0, 0, 512, 512, 0.35);
    FillCells(*field, soup);
    const int64_t startTiles = LiveTiles(*field);
    TUndoHistory history;
    RecordRun(history, *field, 12);
    RecordRun(history, *field, 1);
    RecordRun(history, *field, 14);
    EXPECT_EQ(history.StepCount(), 1u);
    EXPECT_EQ(field->Generation(), 27);
    EXPECT_LE(history.MemoryBytes(),
              (startTiles + LiveTiles(*field)) * int64_t{TileBytes + 128} + 4096);

    const TCellSet end = CellsOf(*field);
    EXPECT_EQ(history.Undo(*field), 0);
    EXPECT_TRUE(SameCells(CellsOf(*field), soup));
    EXPECT_EQ(history.Redo(*field), 27);
    EXPECT_TRUE(SameCells(CellsOf(*field), end));
}

// A run's state after is read only when the run is undone; the edits made
// after it, undone first, leave the field as the run left it, also where
// they brought cells into tiles the run never reached, and Redo brings
// back the run's end and the edits in order.
TEST_P(UndoHistory, ARunIsUndoneAfterTheEditsThatFollowedIt) {
    const auto field = NewUniverse();
    const TCellSet soup = RandomSoup(5, 0, 0, 300, 300, 0.35);
    FillCells(*field, soup);
    TUndoHistory history;
    RecordRun(history, *field, 9);
    const TCellSet afterRun = CellsOf(*field);
    Stroke(history, *field, 2000, 2000, 40, true);
    // Erases across the run's cells, in tiles it changed.
    Stroke(history, *field, 0, 150, 300, false);
    const TCellSet edited = CellsOf(*field);
    ASSERT_EQ(history.StepCount(), 3u);

    history.Undo(*field);
    history.Undo(*field);
    EXPECT_TRUE(SameCells(CellsOf(*field), afterRun));
    EXPECT_EQ(history.Undo(*field), 0);
    EXPECT_TRUE(SameCells(CellsOf(*field), soup));
    EXPECT_EQ(history.Redo(*field), 9);
    EXPECT_TRUE(SameCells(CellsOf(*field), afterRun));
    history.Redo(*field);
    history.Redo(*field);
    EXPECT_TRUE(SameCells(CellsOf(*field), edited));
}

// A run of still lifes changes the generation alone: it is kept, and costs
// next to nothing, even where the budget could not hold its tiles twice.
TEST_P(UndoHistory, ARunThatChangedNoCellFitsABudgetItsTilesWouldPass) {
    const auto field = NewUniverse();
    // A block in each of 16 tiles: room for their cells once, not twice.
    for (int64_t tile = 0; tile < 16; ++tile)
        FillCells(*field, {{tile * TileSide, 0}, {tile * TileSide + 1, 0},
                           {tile * TileSide, 1}, {tile * TileSide + 1, 1}});
    TUndoHistory history(20 * int64_t{TileBytes});
    RecordRun(history, *field, 5);
    EXPECT_EQ(history.Unkept(), "");
    ASSERT_EQ(history.StepCount(), 1u);
    EXPECT_LT(history.MemoryBytes(), int64_t{TileBytes});
    EXPECT_EQ(history.Undo(*field), 0);
    EXPECT_EQ(field->Population(), 64u);
}

TEST_P(UndoHistory, AnEditBetweenRunsStartsANewSeries) {
    const auto field = NewUniverse();
    FillCells(*field, RandomSoup(4, 0, 0, 64, 64, 0.4));
    TUndoHistory history;
    RecordRun(history, *field, 6);
    const TCellSet afterFirst = CellsOf(*field);
    Stroke(history, *field, -40, -40, 5, true);
    RecordRun(history, *field, 2);
    EXPECT_EQ(history.StepCount(), 3u);
    EXPECT_EQ(history.Undo(*field), 6);
    history.Undo(*field);
    EXPECT_TRUE(SameCells(CellsOf(*field), afterFirst));
    // After an undo the next run starts a series of its own too.
    field->SetGeneration(6);
    RecordRun(history, *field, 1);
    EXPECT_EQ(history.StepCount(), 2u);
    EXPECT_EQ(history.Undo(*field), 6);
}

TEST_P(UndoHistory, AnEditAfterUndoDropsTheStepsThatCouldBeRedone) {
    const auto field = NewUniverse();
    TUndoHistory history;
    Stroke(history, *field, 0, 0, 3, true);
    Stroke(history, *field, 0, 1, 3, true);
    history.Undo(*field);
    EXPECT_TRUE(history.CanRedo());
    Stroke(history, *field, 0, 2, 3, true);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.StepCount(), 2u);
    history.Undo(*field);
    history.Undo(*field);
    EXPECT_EQ(field->Population(), 0u);
    history.Redo(*field);
    history.Redo(*field);
    TCellSet expected;
    for (int64_t x = 0; x < 3; ++x) {
        expected.insert(TCell{x, 0});
        expected.insert(TCell{x, 2});
    }
    EXPECT_TRUE(SameCells(CellsOf(*field), expected));
}

TEST_P(UndoHistory, DropsTheOldestStepsBeyondItsBudget) {
    // Room for three and a half one-tile strokes (each keeps one tile's cells).
    int64_t strokeBytes = 0;
    {
        TUndoHistory one;
        const auto field = NewUniverse();
        Stroke(one, *field, 0, 0, 2, true);
        strokeBytes = one.MemoryBytes();
    }
    EXPECT_GE(strokeBytes, int64_t{TileBytes});
    TUndoHistory history(3 * strokeBytes + strokeBytes / 2);
    const auto field = NewUniverse();
    for (int64_t stroke = 0; stroke < 5; ++stroke)
        Stroke(history, *field, stroke * TileSide, 0, 2, true);
    EXPECT_EQ(history.StepCount(), 3u);
    EXPECT_EQ(history.MemoryBytes(), 3 * strokeBytes);
    while (history.CanUndo())
        history.Undo(*field);
    // The two oldest strokes stay: their steps were dropped.
    EXPECT_EQ(field->Population(), 4u);

    // A step larger than the whole budget cannot be kept, nor can any before
    // it; the history names it until it keeps another.
    EXPECT_EQ(history.Unkept(), "");
    Stroke(history, *field, 0, 300, 4 * TileSide, true);
    EXPECT_EQ(history.StepCount(), 0u);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Unkept(), "Drawing");
    Stroke(history, *field, 0, 600, 2, true);
    EXPECT_EQ(history.Unkept(), "");
    EXPECT_EQ(history.UndoName(), "Drawing");
}

// Undo and Redo name the steps they would take back and do again.
TEST_P(UndoHistory, NamesTheStepsUndoAndRedoWouldTake) {
    const auto field = NewUniverse();
    TUndoHistory history;
    EXPECT_EQ(history.UndoName(), "");
    EXPECT_EQ(history.RedoName(), "");
    const char* const names[] = {"Paste", "Rotate", "Clear"};
    for (int64_t index = 0; index < 3; ++index) {
        history.BeginStep(*field, 0, ukEdit, names[index]);
        history.TouchCell(*field, index, 0);
        field->SetCell(index, 0, true);
        history.EndStep(*field, 0);
    }
    EXPECT_EQ(history.UndoName(), "Clear");
    history.Undo(*field);
    history.Undo(*field);
    EXPECT_EQ(history.UndoName(), "Paste");
    EXPECT_EQ(history.RedoName(), "Rotate");
    history.Redo(*field);
    EXPECT_EQ(history.RedoName(), "Clear");
    // While a step is recorded there is nothing to undo or redo yet.
    history.BeginStep(*field, 0, ukRun, "Run");
    EXPECT_EQ(history.UndoName(), "");
    EXPECT_EQ(history.RedoName(), "");
}

// Opening a file of another rule is one step: undone, the field has its old
// cells and rule again, and a step from it runs that rule.
TEST_P(UndoHistory, AStepThatChangedTheRuleUndoesIt) {
    const auto field = NewUniverse();
    // (0, 0) has six live neighbours: born under B36, not under B3.
    const TCellSet six{{-1, -1}, {0, -1}, {1, -1}, {-1, 1}, {0, 1}, {1, 1}};
    FillCells(*field, six);
    TUndoHistory history;
    history.BeginStep(*field, 0, ukEdit, "Open");
    history.TouchAll(*field);
    field->SetRule(TLifeRule::Parse("B36/S23"));
    history.EndStep(*field, 0);
    ASSERT_EQ(history.StepCount(), 1u);
    ASSERT_TRUE(history.Undo(*field));
    EXPECT_TRUE(field->Rule().IsConway());
    field->Step(1);
    EXPECT_FALSE(field->Cell(0, 0));
    ASSERT_TRUE(history.Redo(*field));
    EXPECT_EQ(field->Rule().Name(), "B36/S23");
}

INSTANTIATE_ON_BOTH_ENGINES(UndoHistory);
