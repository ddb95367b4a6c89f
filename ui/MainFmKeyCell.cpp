// The keyboard cursor of the field view, for drawing without a mouse: a cell
// outlined while the field has the keyboard focus, moved by Ctrl + arrow keys
// (the plain arrows scroll a page) one cell at a time, or one square zoomed
// out; Ctrl + Shift + arrow keys select from where the selecting moves began;
// Edit > Toggle Cell (T) draws or erases the cell, or places a floating paste
// there. A move keeps the cursor in view and makes it the status bar's cell;
// a click on the field puts it where the pointer is and hides it until the
// keyboard is used again, so that it does not follow the mouse about.
#include "MainFm.h"

#include "PaintBox.h"
#include "ViewScale.h"

#include <QRect>

#include <cstdint>

namespace {

// The first cell of Cell's square at Shrink, moved by Squares squares, kept on the board.
int32_t MovedBySquares(int32_t Cell, int32_t Squares, int32_t Shrink) {
    const int64_t first = FirstCellOfUnit(int64_t{Cell} >> Shrink, Shrink);
    return ClampToBoard(first + (int64_t{Squares} << Shrink));
}

} // namespace

bool TMainForm::KeyCellInView() const {
    const int64_t left = FView->PixelOfColumn(FKeyCellX);
    const int64_t top = FView->PixelOfRow(FKeyCellY);
    const int32_t size = FView->FUnitPixels;
    return left >= 0 && top >= 0 && left + size <= FView->FAreaWidth &&
           top + size <= FView->FAreaHeight;
}

// Just outside the cell's pixels, as the selection's outline is.
void TMainForm::ShowKeyCell() {
    if (FKeyCellShown == 0 || !KeyCellInView()) {
        PaintBoxField->SetKeyCellRect({});
        return;
    }
    const auto left = static_cast<int>(FView->PixelOfColumn(FKeyCellX));
    const auto top = static_cast<int>(FView->PixelOfRow(FKeyCellY));
    const int32_t size = FView->FUnitPixels;
    PaintBoxField->SetKeyCellRect(QRect(left - 1, top - 1, size + 2, size + 2));
}

void TMainForm::FieldFocused(bool ByKeyboard) {
    if (ByKeyboard)
        FKeyCellShown = 1;
    FView->CalcViewGeometry(FPlace.OriginX, FPlace.OriginY, FPlace.Zoom);
    if (!KeyCellInView()) {
        FKeyCellX = FPlace.OriginX;
        FKeyCellY = FPlace.OriginY;
    }
    ShowKeyCell();
}

void TMainForm::MoveKeyCell(int32_t Across, int32_t Down, bool Select) {
    FKeyCellShown = 1;
    FView->CalcViewGeometry(FPlace.OriginX, FPlace.OriginY, FPlace.Zoom);
    // A cursor left behind by scrolling comes back to the middle first.
    if (!KeyCellInView()) {
        FKeyCellX = FPlace.OriginX;
        FKeyCellY = FPlace.OriginY;
        Across = 0;
        Down = 0;
    }
    if (Select && FKeySelecting == 0) {
        FKeyAnchorX = FKeyCellX;
        FKeyAnchorY = FKeyCellY;
    }
    FKeySelecting = Select ? 1 : 0;
    const int32_t shrink = FView->FShrink;
    const int32_t x = MovedBySquares(FKeyCellX, Across, shrink);
    const int32_t y = MovedBySquares(FKeyCellY, Down, shrink);
    const int64_t scrollX = int64_t{x} - FKeyCellX;
    const int64_t scrollY = int64_t{y} - FKeyCellY;
    FKeyCellX = x;
    FKeyCellY = y;
    // Past the view's edge the view follows the cursor by as much as it moved.
    if (!KeyCellInView())
        SetView(FPlace.Zoom, ClampToBoard(FPlace.OriginX + scrollX),
                ClampToBoard(FPlace.OriginY + scrollY));
    FCursorX = FKeyCellX;
    FCursorY = FKeyCellY;
    if (Select) {
        FEditing.CancelPaste();
        FEditing.Select(SquaresBetween(FKeyAnchorX, FKeyAnchorY, FKeyCellX, FKeyCellY));
        UpdateEditMenu();
    }
    RepaintAll();
}

// Zoomed out a pixel stands for many cells: the cursor draws nothing there,
// as the mouse does not. A stroke of the mouse in progress is left alone.
void TMainForm::ToggleKeyCell() {
    if (FDrawing != 0 || FErasing != 0)
        return;
    FKeyCellShown = 1;
    FView->CalcViewGeometry(FPlace.OriginX, FPlace.OriginY, FPlace.Zoom);
    if (!KeyCellInView()) {
        FieldFocused(true);
        RepaintAll();
        return;
    }
    FCursorX = FKeyCellX;
    FCursorY = FKeyCellY;
    if (FEditing.Pasting()) {
        EditStep([this] {
            FEditing.PlacePaste(*FField, FGeneration, FKeyCellX, FKeyCellY);
            FStepBack.Forget();
        });
        return;
    }
    // Beyond a bounded grid's edge there is no cell to toggle.
    const TCellArea board = FField->Board();
    if (FPlace.Zoom < MinZoom || FKeyCellX < board.Left || FKeyCellX > board.Right ||
        FKeyCellY < board.Top || FKeyCellY > board.Bottom)
        return;
    const bool live = !FField->Cell(FKeyCellX, FKeyCellY);
    EditStep([&] {
        FEditing.BeginStroke(*FField, FGeneration, "Toggle Cell");
        FStepBack.Forget();
        FEditing.TouchCell(*FField, FKeyCellX, FKeyCellY);
        FField->SetCell(FKeyCellX, FKeyCellY, live);
        FEditing.EndStroke(*FField, FGeneration);
    });
}
