// The main window's Edit menu: undo and redo (a pen stroke, a command, a run
// series each one step), Reset to the starting pattern, the selection made
// with Shift + left drag, Copy, Cut and Paste through the system clipboard
// as RLE text, and turning or flipping the selection or the floating paste.
// The work is TFieldEditing's; the handlers here turn events into its calls,
// draw the outlines and show messages.
#include "MainFm.h"

#include "ClipboardPattern.h"
#include "ErrorBox.h"
#include "MsgBox.h"
#include "PaintBox.h"
#include "QtCanvas.h"
#include "ShrunkGrid.h"
#include "ViewScale.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

const char* const PasteCaption = "Paste";

QAction* AddEditItem(QMenu* Menu, const char* Caption, const QKeySequence& Shortcut = {}) {
    QAction* item = Menu->addAction(Caption);
    if (!Shortcut.isEmpty())
        item->setShortcut(Shortcut);
    return item;
}

// Draws the outline of the cells Rect just outside them, cut to the field
// area; zoomed out, around the pixels of their squares.
void DrawCellOutline(QPainter& Painter, const TViewInfiniteLifeField& Field, const TCellRect& Rect,
                     int32_t Zoom, const QColor& Color) {
    const int64_t left = Field.PixelOfColumn(Rect.Left) - 1;
    const int64_t top = Field.PixelOfRow(Rect.Top) - 1;
    const int64_t right = Field.PixelOfColumn(Rect.Right) + PixelsPerUnit(Zoom);
    const int64_t bottom = Field.PixelOfRow(Rect.Bottom) + PixelsPerUnit(Zoom);
    const int64_t areaRight = Field.FAreaWidth;
    const int64_t areaBottom = Field.FAreaHeight;
    if (right < 0 || bottom < 0 || left >= areaRight || top >= areaBottom)
        return;
    Painter.setClipRect(0, 0, Field.FAreaWidth, Field.FAreaHeight);
    Painter.setPen(QPen(Color, 1));
    Painter.setBrush(Qt::NoBrush);
    auto clamp = [](int64_t Value, int64_t Limit) {
        return static_cast<int>(std::clamp<int64_t>(Value, -2, Limit + 1));
    };
    const QRect outline(QPoint(clamp(left, areaRight), clamp(top, areaBottom)),
                        QPoint(clamp(right, areaRight), clamp(bottom, areaBottom)));
    // A 1-pixel pen draws a rectangle one pixel wider and taller than the QRect.
    Painter.drawRect(outline.adjusted(0, 0, -1, -1));
    // A tint over the inside, light enough to see the cells through.
    QColor tint = Color;
    tint.setAlpha(40);
    Painter.fillRect(outline.adjusted(1, 1, -1, -1), tint);
}

// Zoomed out: each pixel of the field area whose square holds a live cell
// of the floating paste, a pixel row's runs at a time.
void DrawFloatingSquares(QPainter& Painter, const TViewInfiniteLifeField& Field,
                         const TCellGrid& Grid, int32_t X, int32_t Y, const QColor& Color) {
    const int32_t shrink = Field.FShrink;
    const int64_t firstRow = std::max<int64_t>(0, (int64_t{Y} >> shrink) - Field.FTopUnit);
    const int64_t endRow = std::min<int64_t>(
        Field.FAreaHeight, ((int64_t{Y} + Grid.Height() - 1) >> shrink) - Field.FTopUnit + 1);
    std::vector<uint8_t> lit;
    std::vector<uint8_t> scratch;
    for (int64_t row = firstRow; row < endRow; ++row) {
        LitSquares(Grid, {X, Y, shrink, Field.FTopUnit + row, Field.FLeftUnit, Field.FAreaWidth},
                   lit, scratch);
        const auto pixelRow = static_cast<int>(row);
        for (int column = 0; column < Field.FAreaWidth;) {
            if (lit[static_cast<size_t>(column)] == 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < Field.FAreaWidth && lit[static_cast<size_t>(column)] != 0)
                ++column;
            Painter.fillRect(first, pixelRow, column - first, 1, Color);
        }
    }
}

// The floating paste's live cells with its top-left cell on (X, Y), those in
// the field area only, so that the user sees what a click would place.
void DrawFloatingCells(QPainter& Painter, const TViewInfiniteLifeField& Field,
                       const TCellGrid& Grid, int32_t X, int32_t Y, int32_t Zoom,
                       const QColor& Color) {
    Painter.setClipRect(0, 0, Field.FAreaWidth, Field.FAreaHeight);
    if (Field.FShrink != 0) {
        DrawFloatingSquares(Painter, Field, Grid, X, Y, Color);
        return;
    }
    // The cells of the view's units, the partly shown last column and row included.
    const auto firstCell = [&](int64_t Unit) { return FirstCellOfUnit(Unit, Field.FShrink); };
    const int64_t firstRow = std::max<int64_t>(0, firstCell(Field.FTopUnit) - Y);
    const int64_t lastRow = std::min<int64_t>(
        Grid.Height() - 1, firstCell(Field.FTopUnit + Field.FCellsDown + 1) - 1 - Y);
    const int64_t firstColumn = std::max<int64_t>(0, firstCell(Field.FLeftUnit) - X);
    const int64_t lastColumn = std::min<int64_t>(
        Grid.Width() - 1, firstCell(Field.FLeftUnit + Field.FCellsAcross + 1) - 1 - X);
    const int32_t size = PixelsPerUnit(Zoom);
    for (int64_t row = firstRow; row <= lastRow; ++row)
        for (int64_t column = firstColumn; column <= lastColumn; ++column)
            if (Grid.Cell(static_cast<int32_t>(column), static_cast<int32_t>(row)))
                Painter.fillRect(static_cast<int>(Field.PixelOfColumn(X + column)),
                                 static_cast<int>(Field.PixelOfRow(Y + row)), size, size, Color);
}

} // namespace

// The cells of the view's squares from the one of cell (X1, Y1) to the one of
// (X2, Y2): zoomed out, a selection holds every cell its outline shows. The
// cells need not be their squares' first: the wheel may have zoomed out since
// the drag began.
TCellRect TMainForm::SquaresBetween(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
    const int32_t shrink = FView->FShrink;
    const auto firstCell = [&](int32_t Cell) {
        return FirstCellOfUnit(int64_t{Cell} >> shrink, shrink);
    };
    const auto lastCell = [&](int32_t Cell) {
        return ClampToBoard(firstCell(Cell) + (int64_t{1} << shrink) - 1);
    };
    return {ClampToBoard(firstCell(std::min(X1, X2))), ClampToBoard(firstCell(std::min(Y1, Y2))),
            lastCell(std::max(X1, X2)), lastCell(std::max(Y1, Y2))};
}

void TMainForm::CreateEditMenu() {
    FileOpenClipboard = new QAction("Open C&lipboard", this);
    MenuFile->insertAction(FileSaveAs, FileOpenClipboard);

    MenuEdit = menuBar()->addMenu("&Edit");
    EditUndo = AddEditItem(MenuEdit, "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditRedo = AddEditItem(MenuEdit, "&Redo");
    EditRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    EditReset = AddEditItem(MenuEdit, "R&eset", QKeySequence(Qt::CTRL | Qt::Key_R));
    MenuEdit->addSeparator();
    EditCut = AddEditItem(MenuEdit, "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy = AddEditItem(MenuEdit, "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste = AddEditItem(MenuEdit, "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    EditPasteMode = MenuEdit->addMenu("Paste &Mode");
    auto* modes = new QActionGroup(this);
    PasteModeCopy = EditPasteMode->addAction("&Copy");
    PasteModeOr = EditPasteMode->addAction("&Or");
    PasteModeXor = EditPasteMode->addAction("&Xor");
    for (QAction* mode : {PasteModeCopy, PasteModeOr, PasteModeXor}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    PasteModeOr->setChecked(true);
    EditClear = AddEditItem(MenuEdit, "C&lear", QKeySequence(Qt::Key_Delete));
    EditClearOutside = AddEditItem(MenuEdit, "Clear &Outside");
    MenuEdit->addSeparator();
    EditSelectAll = AddEditItem(MenuEdit, "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A));
    EditDeselect = AddEditItem(MenuEdit, "&Deselect", QKeySequence(Qt::Key_Escape));
    MenuEdit->addSeparator();
    EditRotateClockwise = AddEditItem(MenuEdit, "Rotate Clock&wise", QKeySequence(Qt::Key_Greater));
    EditRotateAnticlockwise =
        AddEditItem(MenuEdit, "Rotate Anticloc&kwise", QKeySequence(Qt::Key_Less));
    EditFlipHorizontally = AddEditItem(MenuEdit, "Flip &Horizontally", QKeySequence(Qt::Key_H));
    EditFlipVertically = AddEditItem(MenuEdit, "Flip &Vertically", QKeySequence(Qt::Key_V));
    MenuEdit->addSeparator();
    EditToggleCell = AddEditItem(MenuEdit, "&Toggle Cell", QKeySequence(Qt::Key_T));
    // The Edit menu stands between File and View.
    menuBar()->insertMenu(MenuView->menuAction(), MenuEdit);
}

void TMainForm::ConnectEditCommands() {
    const std::pair<QAction*, void (TMainForm::*)()> commands[] = {
        {FileOpenClipboard, &TMainForm::OpenClipboard},
        {EditUndo, &TMainForm::UndoEdit},
        {EditRedo, &TMainForm::RedoEdit},
        {EditReset, &TMainForm::ResetPattern},
        {EditCut, &TMainForm::CutSelection},
        {EditCopy, &TMainForm::CopySelection},
        {EditPaste, &TMainForm::PasteClipboard},
        {EditClear, &TMainForm::ClearSelection},
        {EditClearOutside, &TMainForm::ClearOutsideSelection},
        {EditSelectAll, &TMainForm::SelectAll},
        {EditDeselect, &TMainForm::SelectNone},
        {EditToggleCell, &TMainForm::ToggleKeyCell},
    };
    for (const auto& [action, command] : commands)
        connect(action, &QAction::triggered, this, [this, action, command] {
            RunGuarded(CommandNameOf(action), [this, command] { (this->*command)(); });
        });
    const std::pair<QAction*, TGridTurn> turns[] = {
        {EditRotateClockwise, gtClockwise},
        {EditRotateAnticlockwise, gtAnticlockwise},
        {EditFlipHorizontally, gtFlipHorizontally},
        {EditFlipVertically, gtFlipVertically},
    };
    for (const auto& [action, turn] : turns)
        connect(action, &QAction::triggered, this, [this, action, turn] {
            RunGuarded(CommandNameOf(action), [this, turn] { TurnSelection(turn); });
        });
    const std::pair<QAction*, TPasteMode> modes[] = {
        {PasteModeCopy, pmCopy}, {PasteModeOr, pmOr}, {PasteModeXor, pmXor}};
    for (const auto& [action, mode] : modes)
        connect(action, &QAction::triggered, this, [this, mode] { SetPasteMode(mode); });
    UpdateEditMenu();
}

void TMainForm::UpdateEditMenu() {
    if (EditUndo == nullptr)
        return;
    const bool selected = FEditing.Selection().has_value();
    const bool turnable = selected || FEditing.Pasting();
    ShowUndoItems();
    EditReset->setEnabled(FEditing.CanReset());
    ViewStepBack->setEnabled(FRunLoop->Running() || CanStepBack());
    EditCut->setEnabled(selected);
    EditCopy->setEnabled(selected);
    EditClear->setEnabled(selected);
    EditClearOutside->setEnabled(selected);
    EditDeselect->setEnabled(turnable);
    for (QAction* turn :
         {EditRotateClockwise, EditRotateAnticlockwise, EditFlipHorizontally, EditFlipVertically})
        turn->setEnabled(turnable);
}

// Undo and Redo name what they would take back or do again; a newest step
// too large to keep is named in the greyed Undo, so that its loss is seen
// when it happens and not only when an Undo does nothing.
void TMainForm::ShowUndoItems() {
    const std::string undo = FEditing.UndoName();
    const std::string& unkept = FEditing.History().Unkept();
    QString undoText = "&Undo";
    if (!undo.empty())
        undoText += " " + QString::fromStdString(undo);
    else if (!unkept.empty())
        undoText = UnkeptStepText(unkept);
    EditUndo->setText(undoText);
    EditUndo->setEnabled(!undo.empty());
    const std::string redo = FEditing.RedoName();
    EditRedo->setText(redo.empty() ? QString("&Redo") : "&Redo " + QString::fromStdString(redo));
    EditRedo->setEnabled(!redo.empty());
    for (QAction* item : {EditUndo, EditRedo})
        item->setToolTip(QString(item->text()).remove('&'));
}

QString TMainForm::UnkeptStepText(const std::string& Step) const {
    return "Cannot undo: " + QString::fromStdString(Step) + " needs more than the " +
           QString::number(FEditing.History().BudgetBytes() >> 20) + " MB undo keeps";
}

// Stops a run now: its time counts, and its undo step ends with it.
void TMainForm::FinishRun() {
    if (!FRunLoop->Running())
        return;
    StopRun();
    FRunLoop->Finish();
    FEditing.EndRun(*FField, FGeneration);
}

// A command that changes the field: drawn and the menu brought up to date
// afterwards, also when it fails part way.
void TMainForm::EditStep(const std::function<void()>& Step) {
    try {
        Step();
    } catch (...) {
        ShowFileInTitle(FPatternFile);
        UpdateEditMenu();
        RepaintAll();
        throw;
    }
    // The title names the rule, which an Undo or Redo may have put back.
    ShowFileInTitle(FPatternFile);
    UpdateEditMenu();
    RepaintAll();
}

void TMainForm::UndoEdit() {
    const bool running = FRunLoop->Running();
    FinishRun();
    FEditing.CancelPaste();
    // The run that Undo ended was too large to keep: say so rather than do nothing.
    const std::string& unkept = FEditing.History().Unkept();
    if (running && !FEditing.CanUndo() && !unkept.empty()) {
        UpdateEditMenu();
        RepaintAll();
        ShowMessageBox(UnkeptStepText(unkept) + "; the field stays as it is", "Undo", mbIconStop);
        return;
    }
    EditStep([this] {
        if (const auto generation = FEditing.Undo(*FField))
            FGeneration = static_cast<decltype(FGeneration)>(*generation);
    });
}

void TMainForm::RedoEdit() {
    FinishRun();
    FEditing.CancelPaste();
    EditStep([this] {
        if (const auto generation = FEditing.Redo(*FField))
            FGeneration = static_cast<decltype(FGeneration)>(*generation);
    });
}

// Back at the start, the time counts from there as after Clear: the status
// bar's time and speed belong to the runs since.
void TMainForm::ResetPattern() {
    FinishRun();
    EditStep([this] {
        const auto generation = FEditing.Reset(*FField, FGeneration);
        if (!generation)
            return;
        FGeneration = static_cast<decltype(FGeneration)>(*generation);
        FRunLoop->SetCalcTime(0);
    });
}

void TMainForm::SelectAll() {
    FEditing.CancelPaste();
    FEditing.SelectAll(*FField);
    UpdateEditMenu();
    RepaintAll();
}

void TMainForm::SelectCells(const TCellRect& Rect) {
    FEditing.Select(Rect);
    UpdateEditMenu();
    RepaintAll();
}

void TMainForm::SelectNone() {
    FEditing.CancelPaste();
    FEditing.SelectNone();
    FSelecting = 0;
    FKeySelecting = 0;
    UpdateEditMenu();
    RepaintAll();
}

void TMainForm::CopySelection() {
    const std::string text = FEditing.CopySelection(*FField);
    if (!text.empty())
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

// Copied first: a selection too large to copy is not cleared either.
void TMainForm::CutSelection() {
    std::string text;
    EditStep([&] { text = FEditing.CutSelection(*FField, FGeneration); });
    if (!text.empty())
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void TMainForm::ClearSelection() {
    EditStep([this] { FEditing.ClearSelection(*FField, FGeneration); });
}

void TMainForm::ClearOutsideSelection() {
    EditStep([this] { FEditing.ClearOutsideSelection(*FField, FGeneration); });
}

void TMainForm::PasteClipboard() {
    PasteText(QGuiApplication::clipboard()->text());
}

// A pattern that names a rule of its own is asked about: the field may take
// it with the paste (one Undo takes back both) or keep its own. A text that
// names none, or Conway's, which is what a text without a rule reads as,
// keeps the field's rule without asking.
void TMainForm::PasteText(const QString& Text) {
    try {
        FEditing.StartPaste(Text.toStdString());
    } catch (const TQuorvanError& error) {
        ShowMessageBox(QString::fromUtf8(error.what()), PasteCaption, mbIconStop);
        return;
    }
    const TLifeRule& rule = FEditing.FloatingRule();
    if (!rule.IsConway() && rule.Table() != FField->Rule().Table()) {
        const QString name = QString::fromStdString(rule.Name());
        const int16_t answer = ShowMessageBox(
            "The pattern on the clipboard runs under " + name + ", the field under " +
                QString::fromStdString(FField->Rule().Name()) + ". Switch the field to " + name +
                " when the pattern is placed? Undo takes back both.",
            PasteCaption, mbYesNo | mbIconQuestion);
        FEditing.TakeRuleWithPaste(answer == idYes);
    }
    UpdateEditMenu();
    RepaintAll();
}

// The clipboard's pattern as a file would load: the field cleared and the
// run state reset; text that is no pattern is reported and changes nothing.
void TMainForm::OpenClipboard() {
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    TLifeRule rule;
    try {
        rule = ParseClipboardPattern(text).Notes.Rule;
    } catch (const TQuorvanError& error) {
        ShowMessageBox(QString::fromUtf8(error.what()), "Open Clipboard", mbIconStop);
        return;
    }
    FEditing.CancelPaste();
    FEditing.SelectNone();
    EditStep([&] {
        FEditing.WholeFieldStep(*FField, FGeneration, "Open Clipboard", [&] {
            ResetRunState();
            // The text's rule (Conway's where it names none), as Open takes a file's.
            UseRule(rule);
            LoadClipboardPattern(*FField, text);
            return int64_t{0};
        });
    });
    FitOpenedPattern();
}

void TMainForm::TurnSelection(TGridTurn Turn) {
    EditStep([&] { FEditing.Turn(*FField, FGeneration, Turn); });
}

void TMainForm::SetPasteMode(TPasteMode Mode) {
    FEditing.PasteMode = Mode;
}

// ---- The mouse ----

bool TMainForm::EditMouseDown(Qt::MouseButton Button, bool Inside) {
    if (FEditing.Pasting()) {
        if (Button == Qt::LeftButton && Inside) {
            // As after drawing, stepping back would run the old cells (and rule) again.
            EditStep([this] {
                FEditing.PlacePaste(*FField, FGeneration, FCursorX, FCursorY);
                FStepBack.Forget();
            });
        } else if (Button == Qt::RightButton) {
            FEditing.CancelPaste();
            UpdateEditMenu();
            RepaintAll();
        }
        return true;
    }
    if (!Inside || FDrawing != 0 || FErasing != 0)
        return false;
    const bool shift = PaintBoxField->PressModifiers().testFlag(Qt::ShiftModifier);
    if (Button == Qt::LeftButton && shift) {
        FSelecting = 1;
        FSelectX = FCursorX;
        FSelectY = FCursorY;
        FEditing.Select(SquaresBetween(FSelectX, FSelectY, FCursorX, FCursorY));
        UpdateEditMenu();
        RepaintAll();
        return true;
    }
    // A plain click removes the selection and draws nothing.
    if (FEditing.Selection() && (Button == Qt::LeftButton || Button == Qt::RightButton)) {
        SelectNone();
        return true;
    }
    return false;
}

bool TMainForm::EditMouseMove() {
    if (FSelecting != 0) {
        FEditing.Select(SquaresBetween(FSelectX, FSelectY, FCursorX, FCursorY));
        RepaintAll();
        return true;
    }
    if (FEditing.Pasting() && FDrawing == 0 && FErasing == 0) {
        PaintBoxFieldPaint();
        return true;
    }
    return false;
}

void TMainForm::EditMouseUp(Qt::MouseButton Button) {
    if (Button == Qt::LeftButton)
        FSelecting = 0;
    if (FDrawing == 0 && FErasing == 0) {
        FEditing.EndStroke(*FField, FGeneration);
        UpdateEditMenu();
    }
}

void TMainForm::DrawEditMarks() {
    const auto& selection = FEditing.Selection();
    if (!selection && !FEditing.Pasting())
        return;
    QPainter painter(&PaintBoxField->Image());
    if (selection)
        DrawCellOutline(painter, *FView, *selection, FPlace.Zoom, QColor(0, 90, 220));
    if (FEditing.Pasting()) {
        const QColor red(220, 40, 40);
        DrawFloatingCells(painter, *FView, FEditing.Floating(), FCursorX, FCursorY, FPlace.Zoom,
                          red);
        DrawCellOutline(painter, *FView, GridRect(FEditing.Floating(), FCursorX, FCursorY),
                        FPlace.Zoom, red);
    }
}
