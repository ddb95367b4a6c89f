#include "FieldEditing.h"
#include "FieldTestSupport.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TurnRect, KeepsTheCentreAndATurnBackReturns) {
    const struct {
        TCellRect Rect;
        TCellRect Clockwise;
    } cases[] = {
        {{0, 0, 2, 1}, {0, 0, 1, 2}},
        {{-5, -5, 4, -4}, {-1, -9, 0, 0}},
        {{7, 7, 7, 7}, {7, 7, 7, 7}},
    };
    for (const auto& entry : cases) {
        const TCellRect turned = TurnRect(entry.Rect, gtClockwise);
        EXPECT_TRUE(turned == entry.Clockwise) << entry.Rect.Left;
        EXPECT_TRUE(TurnRect(turned, gtAnticlockwise) == entry.Rect);
        EXPECT_TRUE(TurnRect(entry.Rect, gtFlipVertically) == entry.Rect);
    }
    EXPECT_THROW(TurnRect({2147483647 - 2, 0, 2147483647, 10}, gtClockwise), TQuorvanError);
}

// Reset goes back to the pattern the run series began from, also after an
// edit made since, and is a step that can be undone.
TEST(FieldEditing, ResetReturnsToTheStartOfTheLastRunSeries) {
    BuildKernelTables();
    auto field = std::make_unique<TInfiniteLifeField>();
    auto next = std::make_unique<TInfiniteLifeField>();
    const TCellSet start = RandomSoup(9, 0, 0, 40, 40, 0.4);
    FillField(*field, start);
    TFieldEditing editing;
    EXPECT_FALSE(editing.CanReset());
    int64_t generation = 0;
    for (int run = 0; run < 2; ++run) {
        editing.BeginRun(*field, generation);
        next->CalcGenerations(*field, 3);
        std::swap(field, next);
        generation += 3;
        editing.EndRun(*field, generation);
    }
    editing.BeginStroke(*field, generation);
    editing.TouchCell(*field, 100, 100);
    field->SetCell(100, 100, 1);
    editing.EndStroke(*field, generation);
    const TCellSet edited = FieldCells(*field);

    EXPECT_EQ(editing.Reset(*field, generation), 0);
    EXPECT_TRUE(SameCells(FieldCells(*field), start));
    EXPECT_EQ(editing.Undo(*field), 6);
    EXPECT_TRUE(SameCells(FieldCells(*field), edited));
}

TEST(FieldEditing, APasteCombinesByItsModeAndIsOneStep) {
    TInfiniteLifeField field;
    field.SetCell(0, 0, 1);
    field.SetCell(1, 0, 1);
    TFieldEditing editing;
    editing.PasteMode = pmXor;
    editing.StartPaste("x = 3, y = 1\n3o!");
    EXPECT_TRUE(editing.Pasting());
    editing.Turn(field, 0, gtClockwise); // turns the floating pattern, not the field
    EXPECT_EQ(editing.Floating().Width(), 1);
    editing.Turn(field, 0, gtAnticlockwise);
    editing.PlacePaste(field, 0, 1, 0);
    EXPECT_FALSE(editing.Pasting());
    EXPECT_TRUE(SameCells(FieldCells(field), TCellSet{TCell{0, 0}, TCell{2, 0}, TCell{3, 0}}));
    editing.Undo(field);
    EXPECT_TRUE(SameCells(FieldCells(field), TCellSet{TCell{0, 0}, TCell{1, 0}}));
    EXPECT_THROW(editing.StartPaste("x = 2, y = 2\n!"), TQuorvanError);
    EXPECT_FALSE(editing.Pasting());
}
