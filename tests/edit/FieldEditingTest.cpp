#include "FieldEditing.h"
#include "ClipboardPattern.h"
#include "EditTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class FieldEditing : public OnEachEngine {};

} // namespace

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
TEST_P(FieldEditing, ResetReturnsToTheStartOfTheLastRunSeries) {
    const auto field = NewUniverse();
    const TCellSet start = RandomSoup(9, 0, 0, 40, 40, 0.4);
    FillCells(*field, start);
    TFieldEditing editing;
    EXPECT_FALSE(editing.CanReset());
    for (int run = 0; run < 2; ++run) {
        editing.BeginRun(*field, field->Generation());
        field->Step(3);
        editing.EndRun(*field, field->Generation());
    }
    const int64_t generation = field->Generation();
    editing.BeginStroke(*field, generation, "Drawing");
    editing.TouchCell(*field, 100, 100);
    field->SetCell(100, 100, true);
    editing.EndStroke(*field, generation);
    const TCellSet edited = CellsOf(*field);

    EXPECT_EQ(editing.Reset(*field, generation), 0);
    EXPECT_TRUE(SameCells(CellsOf(*field), start));
    EXPECT_EQ(editing.Undo(*field), 6);
    EXPECT_TRUE(SameCells(CellsOf(*field), edited));
}

TEST_P(FieldEditing, APasteCombinesByItsModeAndIsOneStep) {
    const auto field = NewUniverse();
    FillCells(*field, {{0, 0}, {1, 0}});
    TFieldEditing editing;
    editing.PasteMode = pmXor;
    editing.StartPaste("x = 3, y = 1\n3o!");
    EXPECT_TRUE(editing.Pasting());
    editing.Turn(*field, 0, gtClockwise); // turns the floating pattern, not the field
    EXPECT_EQ(editing.Floating().Width(), 1);
    editing.Turn(*field, 0, gtAnticlockwise);
    editing.PlacePaste(*field, 0, 1, 0);
    EXPECT_FALSE(editing.Pasting());
    EXPECT_TRUE(SameCells(CellsOf(*field), TCellSet{TCell{0, 0}, TCell{2, 0}, TCell{3, 0}}));
    editing.Undo(*field);
    EXPECT_TRUE(SameCells(CellsOf(*field), TCellSet{TCell{0, 0}, TCell{1, 0}}));
    EXPECT_THROW(editing.StartPaste("x = 2, y = 2\n!"), TQuorvanError);
    EXPECT_FALSE(editing.Pasting());
}

// Copy clears every cell of the box the header names, also where the text
// has only dead cells; Or and Xor refuse such a paste, which would do nothing.
TEST_P(FieldEditing, ACopyPasteClearsTheWholeBoxItsHeaderNames) {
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
        const auto field = NewUniverse();
        for (int64_t y = 0; y < 3; ++y)
            field->SetRun(0, y, 4, true);
        const TCellSet block = CellsOf(*field);
        TFieldEditing editing;
        for (const TPasteMode mode : {pmOr, pmXor}) {
            editing.PasteMode = mode;
            if (entry.AllDead) {
                EXPECT_THROW(editing.StartPaste(entry.Text), TQuorvanError) << entry.Text;
            }
        }
        editing.PasteMode = pmCopy;
        editing.StartPaste(entry.Text);
        editing.PlacePaste(*field, 0, 1, 1);
        EXPECT_TRUE(SameCells(CellsOf(*field), entry.After)) << entry.Text;
        editing.Undo(*field);
        EXPECT_TRUE(SameCells(CellsOf(*field), block)) << entry.Text;
    }
}

// A copied box with a glider inside lands with the glider where it was in
// the box, not moved to the paste point.
TEST_P(FieldEditing, ACopiedBoxLandsWithItsCellsWhereTheyWereInIt) {
    const auto field = NewUniverse();
    const TCellSet glider = {{3, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}};
    FillCells(*field, glider);
    TFieldEditing editing;
    editing.Select({0, 0, 7, 7});
    const std::string text = editing.CopySelection(*field);
    editing.StartPaste(text);
    EXPECT_EQ(editing.Floating().Width(), 8);
    editing.PlacePaste(*field, 0, 100, -50);
    TCellSet expected = glider;
    for (const auto& [x, y] : glider)
        expected.insert({x + 100, y - 50});
    EXPECT_TRUE(SameCells(CellsOf(*field), expected));
}

// Every command of the Edit menu, on a soup across tile edges: undone, the
// field is as before; redone, as after; and both engines end alike.
TEST(FieldEditingOnBothEngines, EachCommandUndoesAndRedoesToTheSameCells) {
    BuildKernelTables();
    const TCellRect selection{-70, -20, 90, 150};
    const struct {
        const char* Name;
        std::function<void(TFieldEditing&, TLifeUniverse&)> Do;
    } commands[] = {
        {"Drawing",
         [](TFieldEditing& Editing, TLifeUniverse& Field) {
             Editing.BeginStroke(Field, 0, "Drawing");
             for (int64_t x = -200; x < 200; x += 3) {
                 Editing.TouchCell(Field, x, x / 2);
                 Field.SetCell(x, x / 2, !Field.Cell(x, x / 2));
             }
             Editing.EndStroke(Field, 0);
         }},
        {"Cut",
         [&](TFieldEditing& Editing, TLifeUniverse& Field) { Editing.CutSelection(Field, 0); }},
        {"Clear",
         [&](TFieldEditing& Editing, TLifeUniverse& Field) { Editing.ClearSelection(Field, 0); }},
        {"Clear Outside", [&](TFieldEditing& Editing,
                              TLifeUniverse& Field) { Editing.ClearOutsideSelection(Field, 0); }},
        {"Rotate",
         [](TFieldEditing& Editing, TLifeUniverse& Field) { Editing.Turn(Field, 0, gtClockwise); }},
        {"Rotate back", [](TFieldEditing& Editing,
                           TLifeUniverse& Field) { Editing.Turn(Field, 0, gtAnticlockwise); }},
        {"Flip", [](TFieldEditing& Editing,
                    TLifeUniverse& Field) { Editing.Turn(Field, 0, gtFlipHorizontally); }},
        {"Flip down", [](TFieldEditing& Editing,
                         TLifeUniverse& Field) { Editing.Turn(Field, 0, gtFlipVertically); }},
        {"Paste Copy",
         [](TFieldEditing& Editing, TLifeUniverse& Field) {
             const std::string text = Editing.CopySelection(Field);
             Editing.PasteMode = pmCopy;
             Editing.StartPaste(text);
             Editing.PlacePaste(Field, 0, 37, 61);
         }},
        {"Paste Or",
         [](TFieldEditing& Editing, TLifeUniverse& Field) {
             Editing.PasteMode = pmOr;
             Editing.StartPaste(Editing.CopySelection(Field));
             Editing.PlacePaste(Field, 0, -101, 5);
         }},
        {"Paste Xor",
         [](TFieldEditing& Editing, TLifeUniverse& Field) {
             Editing.PasteMode = pmXor;
             Editing.StartPaste(Editing.CopySelection(Field));
             Editing.PlacePaste(Field, 0, 3, 2);
         }},
        {"Open Clipboard",
         [](TFieldEditing& Editing, TLifeUniverse& Field) {
             Editing.WholeFieldStep(Field, 0, "Open Clipboard", [&] {
                 LoadClipboardPattern(Field, "x = 3, y = 3\nbo$2bo$3o!");
                 return int64_t{0};
             });
         }},
        {"Run",
         [](TFieldEditing& Editing, TLifeUniverse& Field) {
             Editing.BeginRun(Field, 0);
             Field.Step(21);
             Editing.EndRun(Field, Field.Generation());
         }},
    };
    const TCellSet soup = RandomSoup(40, -200, -150, 400, 330, 0.35);
    for (const auto& command : commands) {
        SCOPED_TRACE(command.Name);
        TCellSet after[2];
        for (const TEngineKind kind : {ekBlock, ekHash}) {
            const auto field = MakeUniverse(kind);
            FillCells(*field, soup);
            TFieldEditing editing;
            editing.Select(selection);
            command.Do(editing, *field);
            after[kind] = CellsOf(*field);
            EXPECT_FALSE(SameCells(after[kind], soup)) << "the command changed nothing";
            ASSERT_TRUE(editing.CanUndo());
            EXPECT_EQ(editing.Undo(*field), 0);
            EXPECT_TRUE(SameCells(CellsOf(*field), soup)) << EngineName({kind, 0});
            editing.Redo(*field);
            EXPECT_TRUE(SameCells(CellsOf(*field), after[kind])) << EngineName({kind, 0});
        }
        EXPECT_TRUE(SameCells(after[ekHash], after[ekBlock]));
    }
}

INSTANTIATE_ON_BOTH_ENGINES(FieldEditing);
