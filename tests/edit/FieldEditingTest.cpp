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
    editing.BeginStroke(*field, generation, "Drawing");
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

// Copy clears every cell of the box the header names, also where the text
// has only dead cells; Or and Xor refuse such a paste, which would do nothing.
TEST(FieldEditing, ACopyPasteClearsTheWholeBoxItsHeaderNames) {
    const struct {
        const char* Text;
        bool AllDead;
        TCellSet After; // of a 4 x 3 block of live cells at (0, 0), pasted at (1, 1)
    } cases[] = {
        {"x = 3, y = 2\n$bob!", false, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {2, 2}}},
        {"x = 2, y = 2\n2b$2b!",
         true,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {3, 1}, {0, 2}, {3, 2}}},
    };
    for (const auto& entry : cases) {
        TInfiniteLifeField field;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                field.SetCell(x, y, 1);
        const TCellSet block = FieldCells(field);
        TFieldEditing editing;
        for (const TPasteMode mode : {pmOr, pmXor}) {
            editing.PasteMode = mode;
            if (entry.AllDead) {
                EXPECT_THROW(editing.StartPaste(entry.Text), TQuorvanError) << entry.Text;
            }
        }
        editing.PasteMode = pmCopy;
        editing.StartPaste(entry.Text);
        editing.PlacePaste(field, 0, 1, 1);
        EXPECT_TRUE(SameCells(FieldCells(field), entry.After)) << entry.Text;
        editing.Undo(field);
        EXPECT_TRUE(SameCells(FieldCells(field), block)) << entry.Text;
    }
}

// A copied box with a glider inside lands with the glider where it was in
// the box, not moved to the paste point.
TEST(FieldEditing, ACopiedBoxLandsWithItsCellsWhereTheyWereInIt) {
    TInfiniteLifeField field;
    const TCellSet glider = {{3, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}};
    FillField(field, glider);
    TFieldEditing editing;
    editing.Select({0, 0, 7, 7});
    const std::string text = editing.CopySelection(field);
    editing.StartPaste(text);
    EXPECT_EQ(editing.Floating().Width(), 8);
    editing.PlacePaste(field, 0, 100, -50);
    TCellSet expected = glider;
    for (const auto& [x, y] : glider)
        expected.insert({x + 100, y - 50});
    EXPECT_TRUE(SameCells(FieldCells(field), expected));
}
