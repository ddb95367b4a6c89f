// What the window's Edit menu does to its field, without the window: the
// undo history with its steps (strokes, runs, commands), the starting pattern
// that Reset goes back to, the selection, and the floating paste with its
// mode. The window passes its current field and generation counter in and
// takes the counter back; it draws, shows messages and talks to the
// clipboard itself. Standard library only.
#pragma once

#include "CellGrid.h"
#include "CellTiles.h"
#include "FieldGrid.h"
#include "UndoHistory.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

enum TGridTurn : uint8_t { gtClockwise, gtAnticlockwise, gtFlipHorizontally, gtFlipVertically };

// The grid turned or flipped.
TCellGrid TurnGrid(const TCellGrid& Grid, TGridTurn Turn);
// Where a rectangle turned about its centre lies (flips keep it);
// TQuorvanError when that would leave the board.
TCellRect TurnRect(const TCellRect& Rect, TGridTurn Turn);

class TFieldEditing {
public:
    explicit TFieldEditing(int64_t UndoBudget = DefaultUndoBudget) : FHistory(UndoBudget) {}

    // A pen stroke: Begin at the button press, Touch each cell before it is
    // set, End at the release. During a run the stroke is part of the run's
    // step. Name is the step's ("Drawing"), for the Undo item to say.
    void BeginStroke(const TLifeUniverse& Field, int64_t Generation, const std::string& Name);
    void TouchCell(const TLifeCells& Field, int64_t X, int64_t Y);
    void EndStroke(const TLifeUniverse& Field, int64_t Generation);
    // A run or a single step: from its start to its stop. A run series
    // begun after an edit, load or clear first keeps the starting pattern.
    void BeginRun(const TLifeUniverse& Field, int64_t Generation);
    void EndRun(const TLifeUniverse& Field, int64_t Generation);
    // One step named Name around Change, which may change any cell and
    // returns the new generation counter (Clear, Open); the step is kept also
    // when Change throws.
    void WholeFieldStep(TLifeUniverse& Field, int64_t Generation, const std::string& Name,
                        const std::function<int64_t()>& Change);

    bool CanUndo() const { return FHistory.CanUndo(); }
    bool CanRedo() const { return FHistory.CanRedo(); }
    // What Undo and Redo would take back or do again: a step's name, "Run"
    // during a run (an Undo then ends it first), empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const { return FHistory.RedoName(); }
    // The generation counter to show afterwards; nothing when there was nothing to do.
    std::optional<int64_t> Undo(TLifeUniverse& Field);
    std::optional<int64_t> Redo(TLifeUniverse& Field);
    bool CanReset() const { return FHasStart; }
    // Whether the field is still the run series' own: nothing but runs changed it since it began.
    bool InRunSeries() const { return FHasStart && FStartCurrent; }
    // Back to the starting pattern and its generation, as one step.
    std::optional<int64_t> Reset(TLifeUniverse& Field, int64_t Generation);

    // The selection: a rectangle of cells, or none.
    const std::optional<TCellRect>& Selection() const { return FSelection; }
    void Select(const TCellRect& Rect) { FSelection = Rect; }
    void SelectNone() { FSelection.reset(); }
    // The live cells' bounding box; none selected when no cell lives.
    void SelectAll(const TLifeCells& Field);
    // The selection as RLE clipboard text naming the field's rule (none
    // selected: empty).
    std::string CopySelection(const TLifeUniverse& Field) const;
    // Copy, then clear the selection; one step.
    std::string CutSelection(TLifeUniverse& Field, int64_t Generation);
    void ClearSelection(TLifeUniverse& Field, int64_t Generation);
    void ClearOutsideSelection(TLifeUniverse& Field, int64_t Generation);
    // Turns the floating paste when there is one, else the selection's
    // cells about its centre (one step); the selection follows.
    void Turn(TLifeUniverse& Field, int64_t Generation, TGridTurn Turn);

    // The floating paste: the pattern of clipboard Text, ready to be placed
    // (TQuorvanError with the reason for text that is no pattern; nothing changes then).
    void StartPaste(const std::string& Text);
    bool Pasting() const { return FPasting; }
    const TCellGrid& Floating() const { return FFloating; }
    // The rule the pasted text names (Conway's where it names none), and
    // whether the field takes it with the paste.
    const TLifeRule& FloatingRule() const { return FFloatingRule; }
    void TakeRuleWithPaste(bool Take) { FTakeRule = Take; }
    void CancelPaste() { FPasting = false; }
    // Puts the floating paste's top-left cell on (X, Y) in the paste mode,
    // with its rule where TakeRuleWithPaste said so; one step.
    void PlacePaste(TLifeUniverse& Field, int64_t Generation, int32_t X, int32_t Y);
    TPasteMode PasteMode = pmOr;

    const TUndoHistory& History() const { return FHistory; }

private:
    void EndEditStep(const TLifeUniverse& Field, int64_t Generation);
    void BeginEditStep(const TLifeUniverse& Field, int64_t Generation, const std::string& Name);
    void ClearInsideStep(TLifeUniverse& Field, int64_t Generation, const std::string& Name);

    TUndoHistory FHistory;
    // The pattern the current run series began from; retaken when a run
    // begins after anything else changed the field.
    TCellsSnapshot FStart;
    int64_t FStartGeneration = 0;
    bool FHasStart = false;
    bool FStartCurrent = false;
    std::optional<TCellRect> FSelection;
    TCellGrid FFloating;
    TLifeRule FFloatingRule;
    bool FTakeRule = false;
    bool FPasting = false;
};
