#include "UndoHistory.h"
#include "FieldGrid.h"
#include "FieldTestSupport.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// The window's pair of fields: a run computes into the other and exchanges them.
struct TRunFields {
    std::unique_ptr<TInfiniteLifeField> Field = std::make_unique<TInfiniteLifeField>();
    std::unique_ptr<TInfiniteLifeField> Next = std::make_unique<TInfiniteLifeField>();
    int64_t Generation = 0;

    void Run(TUndoHistory& History, int16_t Batches, int16_t Count) {
        History.BeginStep(*Field, Generation, ukRun, "Run");
        History.TouchAll(*Field);
        for (int16_t batch = 0; batch < Batches; ++batch) {
            Next->CalcGenerations(*Field, Count);
            std::swap(Field, Next);
            Generation += Count;
        }
        History.EndStep(*Field, Generation);
    }
};

// A stroke: the cells of a line set one by one, each touched first.
void Stroke(TUndoHistory& History, TInfiniteLifeField& Field, int32_t X, int32_t Y, int32_t Length,
            uint8_t Value) {
    History.BeginStep(Field, 0, ukEdit, "Drawing");
    for (int32_t index = 0; index < Length; ++index) {
        History.TouchCell(Field, X + index, Y);
        Field.SetCell(X + index, Y, Value);
    }
    History.EndStep(Field, 0);
}

class UndoHistory : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
};

} // namespace

TEST_F(UndoHistory, AStrokeIsOneStepAndKeepsOnlyTheBlocksItCrossed) {
    TInfiniteLifeField field;
    const TCellSet soup = RandomSoup(1, -300, -300, 600, 600, 0.3);
    FillField(field, soup);
    TUndoHistory history;
    Stroke(history, field, 100, 5, 60, 1);
    Stroke(history, field, 120, 5, 10, 0);
    const TCellSet drawn = FieldCells(field);
    EXPECT_EQ(history.StepCount(), 2u);
    // Each stroke crossed two blocks, each kept before and after.
    EXPECT_LT(history.MemoryBytes(), 8 * int64_t{BlockBitsBytes} + 1024);

    EXPECT_EQ(history.Undo(field), 0);
    EXPECT_EQ(history.Undo(field), 0);
    EXPECT_TRUE(SameCells(FieldCells(field), soup));
    EXPECT_FALSE(history.Undo(field).has_value());
    history.Redo(field);
    history.Redo(field);
    EXPECT_TRUE(SameCells(FieldCells(field), drawn));
    EXPECT_FALSE(history.Redo(field).has_value());
}

TEST_F(UndoHistory, AStepThatChangedNothingIsNotKept) {
    TInfiniteLifeField field;
    field.SetCell(3, 3, 1);
    TUndoHistory history;
    Stroke(history, field, 3, 3, 1, 1);
    Stroke(history, field, 50, 50, 4, 0);
    EXPECT_EQ(history.StepCount(), 0u);
    EXPECT_FALSE(history.CanUndo());
}

// Cells written where no block was: undoing removes them again.
TEST_F(UndoHistory, ARectangleStepUndoesBlocksMadeInsideIt) {
    TInfiniteLifeField field;
    const TCellSet soup = RandomSoup(2, 0, 0, 100, 100, 0.3);
    FillField(field, soup);
    TCellGrid grid(300, 200);
    for (int32_t y = 0; y < 200; y += 3)
        for (int32_t x = 0; x < 300; x += 2)
            grid.SetCell(x, y, true);
    TUndoHistory history;
    history.BeginStep(field, 7, ukEdit, "Paste");
    const TCellRect rect = GridRect(grid, 50, 1000);
    history.TouchRect(field, rect);
    WriteGrid(field, grid, 50, 1000, pmCopy);
    history.EndStep(field, 7);
    const TCellSet pasted = FieldCells(field);

    EXPECT_EQ(history.Undo(field), 7);
    EXPECT_TRUE(SameCells(FieldCells(field), soup));
    EXPECT_EQ(history.Redo(field), 7);
    EXPECT_TRUE(SameCells(FieldCells(field), pasted));
}

// Runs and single steps in a row are one step: undoing it returns the
// field and the generation to where the first began, for a price of a few
// times the field's own memory.
TEST_F(UndoHistory, ARunSeriesIsOneStepBackToItsStart) {
    TRunFields run;
    const TCellSet soup = RandomSoup(3, 0, 0, 512, 512, 0.35);
    FillField(*run.Field, soup);
    TUndoHistory history;
    run.Run(history, 3, 4);
    run.Run(history, 1, 1);
    run.Run(history, 2, 7);
    EXPECT_EQ(history.StepCount(), 1u);
    EXPECT_EQ(run.Generation, 27);
    EXPECT_LE(history.MemoryBytes(), 3 * run.Field->MemoryBytes());

    const TCellSet end = FieldCells(*run.Field);
    EXPECT_EQ(history.Undo(*run.Field), 0);
    EXPECT_TRUE(SameCells(FieldCells(*run.Field), soup));
    EXPECT_EQ(history.Redo(*run.Field), 27);
    EXPECT_TRUE(SameCells(FieldCells(*run.Field), end));
}

TEST_F(UndoHistory, AnEditBetweenRunsStartsANewSeries) {
    TRunFields run;
    FillField(*run.Field, RandomSoup(4, 0, 0, 64, 64, 0.4));
    TUndoHistory history;
    run.Run(history, 2, 3);
    const TCellSet afterFirst = FieldCells(*run.Field);
    Stroke(history, *run.Field, -40, -40, 5, 1);
    run.Run(history, 1, 2);
    EXPECT_EQ(history.StepCount(), 3u);
    EXPECT_EQ(history.Undo(*run.Field), 6);
    history.Undo(*run.Field);
    EXPECT_TRUE(SameCells(FieldCells(*run.Field), afterFirst));
    // After an undo the next run starts a series of its own too.
    run.Generation = 6;
    run.Run(history, 1, 1);
    EXPECT_EQ(history.StepCount(), 2u);
    EXPECT_EQ(history.Undo(*run.Field), 6);
}

TEST_F(UndoHistory, AnEditAfterUndoDropsTheStepsThatCouldBeRedone) {
    TInfiniteLifeField field;
    TUndoHistory history;
    Stroke(history, field, 0, 0, 3, 1);
    Stroke(history, field, 0, 1, 3, 1);
    history.Undo(field);
    EXPECT_TRUE(history.CanRedo());
    Stroke(history, field, 0, 2, 3, 1);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.StepCount(), 2u);
    history.Undo(field);
    history.Undo(field);
    EXPECT_EQ(field.CountFishes(), 0);
    history.Redo(field);
    history.Redo(field);
    TCellSet expected;
    for (int64_t x = 0; x < 3; ++x) {
        expected.insert(TCell{x, 0});
        expected.insert(TCell{x, 2});
    }
    EXPECT_TRUE(SameCells(FieldCells(field), expected));
}

TEST_F(UndoHistory, DropsTheOldestStepsBeyondItsBudget) {
    // Room for about three one-block strokes (each keeps one block's cells).
    TUndoHistory history(3 * int64_t{BlockBitsBytes} + 1024);
    TInfiniteLifeField field;
    for (int32_t stroke = 0; stroke < 5; ++stroke)
        Stroke(history, field, stroke * BlockSize, 0, 2, 1);
    EXPECT_EQ(history.StepCount(), 3u);
    EXPECT_LE(history.MemoryBytes(), 3 * int64_t{BlockBitsBytes} + 1024);
    while (history.CanUndo())
        history.Undo(field);
    // The two oldest strokes stay: their steps were dropped.
    EXPECT_EQ(field.CountFishes(), 4);

    // A step larger than the whole budget cannot be kept, nor can any before
    // it; the history names it until it keeps another.
    EXPECT_EQ(history.Unkept(), "");
    Stroke(history, field, 0, 300, 4 * BlockSize, 1);
    EXPECT_EQ(history.StepCount(), 0u);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Unkept(), "Drawing");
    Stroke(history, field, 0, 600, 2, 1);
    EXPECT_EQ(history.Unkept(), "");
    EXPECT_EQ(history.UndoName(), "Drawing");
}

// Undo and Redo name the steps they would take back and do again.
TEST_F(UndoHistory, NamesTheStepsUndoAndRedoWouldTake) {
    TInfiniteLifeField field;
    TUndoHistory history;
    EXPECT_EQ(history.UndoName(), "");
    EXPECT_EQ(history.RedoName(), "");
    const char* const names[] = {"Paste", "Rotate", "Clear"};
    for (int32_t index = 0; index < 3; ++index) {
        history.BeginStep(field, 0, ukEdit, names[index]);
        history.TouchCell(field, index, 0);
        field.SetCell(index, 0, 1);
        history.EndStep(field, 0);
    }
    EXPECT_EQ(history.UndoName(), "Clear");
    history.Undo(field);
    history.Undo(field);
    EXPECT_EQ(history.UndoName(), "Paste");
    EXPECT_EQ(history.RedoName(), "Rotate");
    history.Redo(field);
    EXPECT_EQ(history.RedoName(), "Clear");
    // While a step is recorded there is nothing to undo or redo yet.
    history.BeginStep(field, 0, ukRun, "Run");
    EXPECT_EQ(history.UndoName(), "");
    EXPECT_EQ(history.RedoName(), "");
}

// Opening a file of another rule is one step: undone, the field has its old
// cells and rule again, and a pass from it runs that rule.
TEST_F(UndoHistory, AStepThatChangedTheRuleUndoesIt) {
    TInfiniteLifeField field;
    TInfiniteLifeField next;
    TUndoHistory history;
    history.BeginStep(field, 0, ukEdit, "Open");
    history.TouchAll(field);
    field.SetRule(TLifeRule::Parse("B36/S23"));
    history.EndStep(field, 0);
    ASSERT_EQ(history.StepCount(), 1u);
    ASSERT_TRUE(history.Undo(field));
    EXPECT_TRUE(field.Rule().IsConway());
    next.SetRule(TLifeRule::Parse("B36/S23"));
    next.CalcGenerations(field, 1);
    EXPECT_TRUE(next.Rule().IsConway());
    ASSERT_TRUE(history.Redo(field));
    EXPECT_EQ(field.Rule().Name(), "B36/S23");
}
