#include "FieldEditing.h"

#include "ClipboardPattern.h"
#include "Common.h"

TCellGrid TurnGrid(const TCellGrid& Grid, TGridTurn Turn) {
    switch (Turn) {
    case gtClockwise:
        return RotateClockwise(Grid);
    case gtAnticlockwise:
        return RotateAnticlockwise(Grid);
    case gtFlipHorizontally:
        return FlipHorizontally(Grid);
    case gtFlipVertically:
        break;
    }
    return FlipVertically(Grid);
}

TCellRect TurnRect(const TCellRect& Rect, TGridTurn Turn) {
    if (Turn == gtFlipHorizontally || Turn == gtFlipVertically)
        return Rect;
    const int64_t width = Rect.Width();
    const int64_t height = Rect.Height();
    // The centre stays where it is, to the cell; halving towards zero brings
    // a turn and the turn back to the same place.
    const int64_t left = Rect.Left + (width - height) / 2;
    const int64_t top = Rect.Top + (height - width) / 2;
    const int64_t right = left + height - 1;
    const int64_t bottom = top + width - 1;
    if (left < INT32_MIN || top < INT32_MIN || right > INT32_MAX || bottom > INT32_MAX)
        throw TQuorvanError("The turned selection would reach beyond the edge of the board.");
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
            static_cast<int32_t>(bottom)};
}

void TFieldEditing::BeginEditStep(const TLifeUniverse& Field, int64_t Generation,
                                  const std::string& Name) {
    FHistory.BeginStep(Field, Generation, ukEdit, Name);
}

// Anything but a run changes the pattern a next run series starts from.
void TFieldEditing::EndEditStep(const TLifeUniverse& Field, int64_t Generation) {
    FHistory.EndStep(Field, Generation);
    FStartCurrent = false;
}

void TFieldEditing::BeginStroke(const TLifeUniverse& Field, int64_t Generation,
                                const std::string& Name) {
    if (!FHistory.Recording())
        BeginEditStep(Field, Generation, Name);
}

void TFieldEditing::TouchCell(const TLifeCells& Field, int64_t X, int64_t Y) {
    if (FHistory.Recording())
        FHistory.TouchCell(Field, X, Y);
}

void TFieldEditing::EndStroke(const TLifeUniverse& Field, int64_t Generation) {
    if (FHistory.Recording() && FHistory.RecordingKind() == ukEdit)
        EndEditStep(Field, Generation);
}

void TFieldEditing::BeginRun(const TLifeUniverse& Field, int64_t Generation) {
    EndStroke(Field, Generation);
    if (FHistory.Recording())
        return;
    if (!FStartCurrent) {
        FStart.Take(Field);
        FStartGeneration = Generation;
        FHasStart = true;
        FStartCurrent = true;
    }
    FHistory.BeginStep(Field, Generation, ukRun, "Run");
    FHistory.TouchAll(Field);
}

void TFieldEditing::EndRun(const TLifeUniverse& Field, int64_t Generation) {
    if (FHistory.Recording() && FHistory.RecordingKind() == ukRun)
        FHistory.EndStep(Field, Generation);
}

void TFieldEditing::WholeFieldStep(TLifeUniverse& Field, int64_t Generation,
                                   const std::string& Name,
                                   const std::function<int64_t()>& Change) {
    EndStroke(Field, Generation);
    EndRun(Field, Generation);
    BeginEditStep(Field, Generation, Name);
    FHistory.TouchAll(Field);
    int64_t after = Generation;
    try {
        after = Change();
    } catch (...) {
        // A load that failed part way is undoable too; the counter is its start's.
        EndEditStep(Field, 0);
        throw;
    }
    EndEditStep(Field, after);
}

std::string TFieldEditing::UndoName() const {
    if (FHistory.Recording() && FHistory.RecordingKind() == ukRun)
        return "Run";
    return FHistory.UndoName();
}

std::optional<int64_t> TFieldEditing::Undo(TLifeUniverse& Field) {
    const auto generation = FHistory.Undo(Field);
    FStartCurrent = FStartCurrent && !generation;
    return generation;
}

std::optional<int64_t> TFieldEditing::Redo(TLifeUniverse& Field) {
    const auto generation = FHistory.Redo(Field);
    FStartCurrent = FStartCurrent && !generation;
    return generation;
}

std::optional<int64_t> TFieldEditing::Reset(TLifeUniverse& Field, int64_t Generation) {
    if (!FHasStart)
        return std::nullopt;
    WholeFieldStep(Field, Generation, "Reset", [&] {
        FStart.Restore(Field);
        return FStartGeneration;
    });
    return FStartGeneration;
}

void TFieldEditing::SelectAll(const TLifeCells& Field) {
    TCellRect rect;
    if (LiveRect(Field, rect))
        FSelection = rect;
    else
        FSelection.reset();
}

std::string TFieldEditing::CopySelection(const TLifeUniverse& Field) const {
    if (!FSelection)
        return {};
    return GridToRle(ReadGrid(Field, *FSelection), Field.Rule());
}

std::string TFieldEditing::CutSelection(TLifeUniverse& Field, int64_t Generation) {
    std::string text = CopySelection(Field);
    ClearInsideStep(Field, Generation, "Cut");
    return text;
}

void TFieldEditing::ClearSelection(TLifeUniverse& Field, int64_t Generation) {
    ClearInsideStep(Field, Generation, "Clear");
}

void TFieldEditing::ClearInsideStep(TLifeUniverse& Field, int64_t Generation,
                                    const std::string& Name) {
    if (!FSelection)
        return;
    BeginStroke(Field, Generation, Name);
    FHistory.TouchRect(Field, *FSelection);
    ClearInside(Field, *FSelection);
    EndStroke(Field, Generation);
}

void TFieldEditing::ClearOutsideSelection(TLifeUniverse& Field, int64_t Generation) {
    if (!FSelection)
        return;
    BeginStroke(Field, Generation, "Clear Outside");
    FHistory.TouchAll(Field);
    ClearOutside(Field, *FSelection);
    EndStroke(Field, Generation);
}

void TFieldEditing::Turn(TLifeUniverse& Field, int64_t Generation, TGridTurn Turn) {
    if (FPasting) {
        FFloating = TurnGrid(FFloating, Turn);
        return;
    }
    if (!FSelection)
        return;
    const TCellRect turned = TurnRect(*FSelection, Turn);
    const TCellGrid grid = TurnGrid(ReadGrid(Field, *FSelection), Turn);
    const bool flip = Turn == gtFlipHorizontally || Turn == gtFlipVertically;
    BeginStroke(Field, Generation, flip ? "Flip" : "Rotate");
    FHistory.TouchRect(Field, *FSelection);
    FHistory.TouchRect(Field, turned);
    ClearInside(Field, *FSelection);
    WriteGrid(Field, grid, turned.Left, turned.Top, pmCopy);
    EndStroke(Field, Generation);
    FSelection = turned;
}

void TFieldEditing::StartPaste(const std::string& Text) {
    const TParsedPattern pattern = ParseClipboardPattern(Text);
    TCellGrid grid = PasteGridOf(pattern);
    // Only Copy does anything with dead cells: it clears the box they fill.
    if (grid.Empty() || (PasteMode != pmCopy && grid.LiveCount() == 0))
        throw TQuorvanError("The clipboard's pattern has no live cell to paste.");
    FFloating = std::move(grid);
    FFloatingRule = pattern.Notes.Rule;
    FTakeRule = false;
    FPasting = true;
}

void TFieldEditing::PlacePaste(TLifeUniverse& Field, int64_t Generation, int32_t X, int32_t Y) {
    if (!FPasting)
        return;
    BeginStroke(Field, Generation, "Paste");
    FHistory.TouchRect(Field, GridRect(FFloating, X, Y));
    if (FTakeRule)
        Field.SetRule(FFloatingRule);
    WriteGrid(Field, FFloating, X, Y, PasteMode);
    EndStroke(Field, Generation);
    FPasting = false;
}
