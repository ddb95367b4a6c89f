// Moving the view on the real main window as users do: the wheel zooms at the
// pointer and keeps its cell there, Shift + wheel scrolls across, the middle
// button and Ctrl + left button drag the view, the arrow keys scroll a page
// while the field has the focus, Fit shows the whole pattern, Go To Cell
// centres a cell, and the status bar names the pointer's cell zoomed out.
#include "GoToCellDg.h"
#include "MainFm.h"
#include "PaintBox.h"
#include "StatusText.h"
#include "Viewport.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace WindowTest;

// Drives the real main window with made-up wheel, mouse and key events and checks where the view
// ends up. Each test gets a window of its own: init opens it at a fixed size, and cleanup closes
// it and fails the test if an error was collected. Places are given as pixels of the paint box.
// CellAt turns such a pixel into a cell with the form's present origin and zoom, so a test takes
// the cell before a move, makes the move and compares the cell found afterwards.
class TNavigationTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    using TCell = std::pair<int32_t, int32_t>;

    // Computed afresh on each call from the form's origin and zoom, so two calls around a command
    // tell whether the cell under a pixel changed. Zoomed out, a pixel stands for a square of
    // cells and the answer is the square's first cell.
    TCell CellAt(QPoint Pixel) {
        int32_t x = 0;
        int32_t y = 0;
        TViewInfiniteLifeField view = Form->View();
        view.CellAtPoint(x, y, Pixel.x(), Pixel.y(), Form->OriginX(), Form->OriginY(),
                         Form->Zoom());
        return {x, y};
    }
    // Delta is in Qt's eighths of a degree, 120 to a notch, with y for the usual wheel and x for a
    // sideways one. sendEvent returns after the event was handled, so the checks can follow
    // without waiting.
    void Wheel(QPoint Pixel, QPoint Delta, Qt::KeyboardModifiers Modifiers = {}) {
        const QPointF local(Pixel);
        QWheelEvent event(local, Form->PaintBoxField->mapToGlobal(local), QPoint(), Delta,
                          Qt::NoButton, Modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Form->PaintBoxField, &event);
    }
    // The QTest mouse functions are given the window's handle and so take window coordinates,
    // while the tests think in paint box pixels.
    QPoint InWindow(QPoint Pixel) { return Form->PaintBoxField->mapTo(Form.get(), Pixel); }
    // The origin is the exact cell and the bars hold a coarser position, so a command that moves
    // one must also move the other. This compares both bars with the position the origin calls
    // for.
    bool BarsShowTheOrigin() {
        return Form->ScrollBarH->value() == ScrollPositionOfOrigin(Form->OriginX()) &&
               Form->ScrollBarV->value() == ScrollPositionOfOrigin(Form->OriginY());
    }
    // The live cells' pixels in the drawn image at a zoomed-out scale.
    bool FishPixelAt(int32_t X, int32_t Y) {
        const TViewInfiniteLifeField& field = Form->View();
        // The shift rounds down for negative cells too: at FShrink 3, column -1126 lies in square
        // -141, not -140. Widening to 64 bits first keeps the subtraction from overflowing at the
        // board's edges.
        const int64_t column = (int64_t{X} >> field.FShrink) - field.FLeftUnit;
        const int64_t row = (int64_t{Y} >> field.FShrink) - field.FTopUnit;
        // A cell outside the drawn area counts as not shown, which the fit test relies on for a
        // pattern that is cut off. It also keeps pixel() within the image.
        if (column < 0 || column >= field.FAreaWidth || row < 0 || row >= field.FAreaHeight)
            return false;
        // The background is the complement of the text colour. The complement flips the alpha byte
        // as well, so it is set back to opaque: black text 0xff000000 gives 0x00ffffff and then
        // white, 0xffffffff.
        const QRgb background = ~Form->palette().color(QPalette::WindowText).rgb() | 0xff000000u;
        return Form->PaintBoxField->Image().pixel(static_cast<int>(column),
                                                  static_cast<int>(row)) != background;
    }

private slots:
    void init() {
        OpenWindow();
        Form->resize(700, 500);
        // The layout follows the resize with a delay. The tests use pixels far into the paint box,
        // so they must not start before it has its width.
        QTRY_VERIFY(Form->PaintBoxField->width() > 600);
    }
    void cleanup() {
        // The window closes before the check, so an error raised while closing fails the test as
        // well.
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    void wheelZoomsAtThePointerKeepingItsCell() {
        Form->SetView(1, 1000, -500);
        // A point away from the centre: a zoom about the view's centre would shift the cell here
        // and be noticed.
        const QPoint pointer(123, 77);
        const TCell cell = CellAt(pointer);
        // Ctrl + wheel is the wheel too.
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ControlModifier}}) {
            Wheel(pointer, QPoint(0, 120), modifiers);
            QCOMPARE(Form->Zoom(), int16_t{2});
            QCOMPARE(CellAt(pointer), cell);
            QCOMPARE(TCell(Form->CursorX(), Form->CursorY()), cell); // the status bar's cell
            // One notch back must undo one notch in exactly, so the second modifier starts from
            // the same view as the first.
            Wheel(pointer, QPoint(0, -120), modifiers);
            QCOMPARE(Form->Zoom(), int16_t{1});
            QCOMPARE(CellAt(pointer), cell);
        }
        QVERIFY(BarsShowTheOrigin());
        // Out past 1x: the pointer's pixel shows the square holding the cell.
        Wheel(pointer, QPoint(0, -360));
        // Three notches out of 1 give -3 because the scales run 1, -1, -2, -3 without a 0. A scale
        // of -n shows 2 to the power n cells per pixel along each axis, here 8.
        QCOMPARE(Form->Zoom(), int16_t{-3});
        QCOMPARE(Form->ComboBoxZoom->currentText(), QString("1:8"));
        const TCell square = CellAt(pointer);
        // Clearing the low three bits rounds down to a multiple of 8, for negative cells too: -13
        // becomes -16.
        QCOMPARE(square.first, cell.first & ~7);
        QCOMPARE(square.second, cell.second & ~7);
        // The bar's step grows with the scale. A position is ten cells, so 8 positions are 80
        // cells, which is 10 pixels at 1:8.
        QCOMPARE(Form->ScrollBarH->singleStep(), 8);
        QVERIFY(BarsShowTheOrigin());
        // A touchpad's small steps add up: one zoom step a notch's worth.
        for (int step = 0; step < 3; ++step) {
            // Three turns of 30 make 90, short of the 120 of a notch, so the zoom must hold still.
            // The fourth completes the notch.
            Wheel(pointer, QPoint(0, 30));
            QCOMPARE(Form->Zoom(), int16_t{-3});
        }
        Wheel(pointer, QPoint(0, 30));
        QCOMPARE(Form->Zoom(), int16_t{-2});
        // At the deepest scale the wheel goes no further.
        const int16_t deepest = Form->DeepestZoomNow();
        // Forty notches are more than the scales left, so the zoom has to stop at the deepest one
        // instead of counting on.
        Wheel(pointer, QPoint(0, -120 * 40));
        QCOMPARE(Form->Zoom(), deepest);
        QVERIFY(!Form->ViewZoomOut->isEnabled());
    }

    // The zoom list ends at the scale that shows the whole board in the field
    // area as large as it is; a zoom beyond it becomes the deepest one left.
    void zoomListFollowsTheFieldAreasSize() {
        Form->resize(320, 320);
        QTRY_VERIFY(Form->PaintBoxField->width() < 330);
        const int16_t small = Form->DeepestZoomNow();
        // The list holds the eight scales from 8 to 1 and then -1 down to the deepest. With a
        // deepest scale of -20 that would be 8 + 20 = 28 entries.
        QCOMPARE(Form->ComboBoxZoom->count(), 8 - small);
        // Standing on the deepest scale of the small window makes the next resize take away the
        // very entry in use.
        Form->SetZoom(small);
        QVERIFY(!Form->ViewZoomOut->isEnabled());
        Form->resize(1200, 1000);
        QTRY_VERIFY(Form->DeepestZoomNow() > small);
        const int16_t large = Form->DeepestZoomNow();
        QCOMPARE(Form->Zoom(), large);
        QCOMPARE(Form->ComboBoxZoom->count(), 8 - large);
        QCOMPARE(Form->ComboBoxZoom->currentIndex(), Form->ComboBoxZoom->count() - 1);
        QVERIFY(!Form->ViewZoomOut->isEnabled());
        Form->resize(320, 320);
        QTRY_COMPARE(Form->ComboBoxZoom->count(), 8 - small);
        // Growing the list again leaves the zoom alone: the window keeps the scale it was moved
        // to, which now has deeper ones below it, so Zoom Out is enabled again.
        QCOMPARE(Form->Zoom(), large);
        QVERIFY(Form->ViewZoomOut->isEnabled());
    }

    void shiftWheelScrollsAcross() {
        Form->SetView(2, 0, 0);
        QSignalSpy repaints(Form.get(), &TMainForm::Repainted);
        // The number of lines per notch is a setting of the platform, so the expected distance is
        // scaled by it: with 3 lines the origin moves 30 cells at 2x.
        const int32_t lines = QApplication::wheelScrollLines();
        Wheel(QPoint(50, 50), QPoint(0, -120), Qt::ShiftModifier);
        QCOMPARE(Form->OriginX(), 10 * lines);
        QCOMPARE(Form->OriginY(), 0);
        // As some platforms deliver it: a sideways turn.
        Wheel(QPoint(50, 50), QPoint(120, 0), Qt::ShiftModifier);
        // The sideways turn has the opposite sign and the same size, so it brings the origin back
        // to 0.
        QCOMPARE(Form->OriginX(), 0);
        QCOMPARE(Form->Zoom(), int16_t{2});
        QVERIFY(repaints.count() >= 2);
    }

    void middleAndCtrlLeftDragsMoveTheViewAndDrawNothing() {
        struct TDrag {
            Qt::MouseButton Button;
            Qt::KeyboardModifiers Modifiers;
            int16_t Zoom;
        };
        const TDrag drags[] = {{Qt::MiddleButton, {}, 1},
                               {Qt::MiddleButton, {}, 4},
                               {Qt::LeftButton, Qt::ControlModifier, 3},
                               {Qt::MiddleButton, {}, -5}};
        for (const TDrag& drag : drags) {
            // The origin is negative and no multiple of ten, so a drag that rounded the view to
            // scroll bar positions would lose the grabbed cell.
            Form->SetView(drag.Zoom, -70001, 3);
            const QPoint from(200, 150);
            const QPoint to(351, 83);
            const TCell grabbed = CellAt(from);
            QTest::mousePress(Form->windowHandle(), drag.Button, drag.Modifiers, InWindow(from));
            QTest::mouseMove(Form->windowHandle(), InWindow((from + to) / 2));
            QTest::mouseMove(Form->windowHandle(), InWindow(to));
            QTest::mouseRelease(Form->windowHandle(), drag.Button, drag.Modifiers, InWindow(to));
            // The pointer travels 151 pixels right and 67 up, which is no whole number of cells at
            // 3x or 4x. The origin moves by whole cells, so the rounding must still leave the
            // grabbed cell under the pointer.
            QCOMPARE(CellAt(to), grabbed);
            QVERIFY(BarsShowTheOrigin());
            // Ctrl + left is also the drawing button, so an empty field shows that the drag was
            // not taken for a stroke.
            QCOMPARE(Form->Field().Population(), uint64_t{0});
        }
        // Without Ctrl the left button still draws.
        Form->SetView(4, 0, 0);
        QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {}, InWindow(QPoint(200, 150)));
        QCOMPARE(Form->Field().Population(), uint64_t{1});
    }

    void arrowKeysScrollAPageWhenTheFieldHasTheFocus() {
        Form->activateWindow();
        // Keyboard focus needs an active window, and activation comes from the platform with a
        // delay.
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        Form->PaintBoxField->setFocus();
        QVERIFY(Form->PaintBoxField->hasFocus());
        struct TKey {
            int16_t Zoom;
            Qt::Key Key;
            int32_t X, Y;
        };
        // A page is 80 pixels at each of these scales: 80 cells at 1x, 40 at 2x, 10 at 8x and, at
        // 1:4, 320 cells.
        const TKey keys[] = {{1, Qt::Key_Right, 80, 0},
                             {1, Qt::Key_Down, 0, 80},
                             {2, Qt::Key_Left, -40, 0},
                             {8, Qt::Key_Up, 0, -10},
                             {-2, Qt::Key_Right, 320, 0}};
        for (const TKey& key : keys) {
            Form->SetView(key.Zoom, 0, 0);
            QTest::keyClick(Form->PaintBoxField, key.Key);
            QCOMPARE(Form->OriginX(), key.X);
            QCOMPARE(Form->OriginY(), key.Y);
        }
    }

    void fitShowsEveryLiveCellAtTheLargestZoom() {
        QSignalSpy repaints(Form.get(), &TMainForm::Repainted);
        Form->ViewFit->trigger(); // an empty field: nothing happens
        QCOMPARE(repaints.count(), 0);
        QCOMPARE(Form->Zoom(), int16_t{1});

        PutCells(*Form, {{5, 7}});
        Form->ViewFit->trigger();
        // A single cell fits at the largest scale, and the view is centred on it, so the origin
        // becomes the cell itself.
        QCOMPARE(Form->Zoom(), int16_t{8});
        QCOMPARE(Form->OriginX(), 5);
        QCOMPARE(Form->OriginY(), 7);

        // The extent of acorn at generation 5206, by key and by the toolbar button.
        const TCell corners[] = {{-1126, -1248}, {1198, 1248}, {-1126, 1248}, {1198, -1248}};
        // The corners are added to the cell at (5, 7), which is looked for again after the fit.
        for (const TCell& corner : corners)
            PutCells(*Form, {{corner.first, corner.second}});
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QTest::keyClick(Form.get(), Qt::Key_F);
        const int16_t fitted = Form->Zoom();
        // The corners span 2325 by 2497 cells. At 1:4 the height alone would take about 625
        // pixels, more than the 500 of the window.
        QVERIFY(fitted < 0);
        for (const TCell& corner : corners)
            QVERIFY(FishPixelAt(corner.first, corner.second));
        QVERIFY(FishPixelAt(5, 7));
        // One step in would cut the pattern.
        Form->SetZoom(ZoomInFrom(fitted));
        // One corner off the area is enough to show that the fitted scale was the largest
        // possible. FishPixelAt answers false for it.
        bool allShown = true;
        for (const TCell& corner : corners)
            allShown = allShown && FishPixelAt(corner.first, corner.second);
        QVERIFY(!allShown);
        Form->ButtonFit->click();
        QCOMPARE(Form->Zoom(), fitted);
        QVERIFY(BarsShowTheOrigin());
        // A selection's outline runs around the squares' pixels zoomed out too.
        Form->EditSelectAll->trigger();
        const TViewInfiniteLifeField& field = Form->View();
        const QImage& image = Form->PaintBoxField->Image();
        const int left = static_cast<int>(field.PixelOfColumn(-1126));
        const int top = static_cast<int>(field.PixelOfRow(-1248));
        const int right = static_cast<int>(field.PixelOfColumn(1198));
        // The outline's left edge is expected one pixel outside the square. The pixel two further
        // out gives the colour to tell it from.
        const QRgb outline = image.pixel(left - 1, top);
        QVERIFY(outline != image.pixel(left - 3, top));
        bool rightEdge = false;
        // The right edge may lie up to three pixels beyond the square's pixel, so it is searched
        // for by the outline's colour.
        for (int x = right + 1; x <= right + 3; ++x)
            rightEdge = rightEdge || image.pixel(x, top) == outline;
        QVERIFY(rightEdge);
        QCOMPARE(image.pixel(left, top - 1), outline);
    }

    void goToCellCentresTheCellAnywhereOnTheBoard() {
        // Set up before the key is pressed, because the modal dialog opens and closes within the
        // key's handling.
        OnModal([](QDialog& dialog) {
            auto& goTo = static_cast<TGoToCellDlg&>(dialog);
            QCOMPARE(goTo.EditX->value(), 0);
            // The two ends of the cell range. A spin box with narrower limits would clamp the
            // value, and the origin checks below would fail.
            goTo.EditX->setValue(INT32_MIN);
            goTo.EditY->setValue(2147483647);
            dialog.accept();
        });
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QTest::keyClick(Form.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(Form->OriginX(), INT32_MIN);
        QCOMPARE(Form->OriginY(), INT32_MAX);
        QCOMPARE(Form->ScrollBarH->value(), Form->ScrollBarH->minimum());
        QCOMPARE(Form->ScrollBarV->value(), Form->ScrollBarV->maximum());
        OnModal([](QDialog& dialog) {
            // A value is typed and then cancelled, so the origin staying put shows that Cancel
            // discards the edit.
            static_cast<TGoToCellDlg&>(dialog).EditX->setValue(12);
            dialog.reject();
        });
        Form->ViewGoToCell->trigger();
        QCOMPARE(Form->OriginX(), INT32_MIN);
        // Center and Clear still bring the view back to (0, 0).
        Form->ViewCenter->trigger();
        QCOMPARE(TCell(Form->OriginX(), Form->OriginY()), TCell(0, 0));
        // Moves the view off (0, 0) again, or New would have nothing to bring back.
        Form->SetView(1, 4, 4);
        Form->FileNew->trigger();
        QCOMPARE(TCell(Form->OriginX(), Form->OriginY()), TCell(0, 0));
    }

    // The board's corners lie within their scroll positions' ten cells at
    // other places than cell 0 does: one Backspace, or Clear, still centres
    // cell (0, 0) exactly.
    void centreAndClearReachCellZeroFromEveryCorner() {
        // INT32_MAX is 7 past a multiple of ten, so going back by whole scroll positions would end
        // on cell 7 instead of cell 0.
        const TCell corners[] = {{INT32_MIN, INT32_MIN},
                                 {INT32_MAX, INT32_MIN},
                                 {INT32_MIN, INT32_MAX},
                                 {INT32_MAX, INT32_MAX}};
        Form->PaintBoxField->setFocus();
        for (const bool clear : {false, true})
            for (const TCell& corner : corners) {
                OnModal([&](QDialog& dialog) {
                    auto& goTo = static_cast<TGoToCellDlg&>(dialog);
                    goTo.EditX->setValue(corner.first);
                    goTo.EditY->setValue(corner.second);
                    dialog.accept();
                });
                Form->SetZoom(8);
                Form->ViewGoToCell->trigger();
                QCOMPARE(TCell(Form->OriginX(), Form->OriginY()), corner);
                if (clear)
                    Form->FileNew->trigger();
                else
                    QTest::keyClick(Form->PaintBoxField, Qt::Key_Backspace);
                QCOMPARE(TCell(Form->OriginX(), Form->OriginY()), TCell(0, 0));
                QVERIFY(BarsShowTheOrigin());
            }
    }

    // The status bar names the cell under a pointer that stays while the view
    // moves under it, at once after each command that moves the view.
    void statusBarFollowsTheViewMovingUnderThePointer() {
        const QString file = QDir(QDir::tempPath()).filePath("quorvan-pointer-cell.rle");
        {
            // The inner scope closes the file, so its text is on disk before Open reads it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("#CXRLE Pos=500,300\nx = 3, y = 1\n3o!\n");
        }
        const QPoint pointer(150, 90);
        // Evaluated when called, after the command, so the expected text comes from the view as
        // the command left it.
        const auto coordText = [this] {
            return QString::fromStdString(StatusTexts(
                CellAt(QPoint(150, 90)).first, CellAt(QPoint(150, 90)).second, 0, 0, 0)[spCoord]);
        };
        // The commands share one window and their order matters: Open puts cells on the field that
        // Fit needs, since Fit on an empty field does nothing.
        const std::pair<const char*, std::function<void()>> commands[] = {
            {"keypad plus",
             [this] { QTest::keyClick(Form->PaintBoxField, Qt::Key_Plus, Qt::KeypadModifier); }},
            {"Go To Cell",
             [this] {
                 OnModal([](QDialog& dialog) {
                     auto& goTo = static_cast<TGoToCellDlg&>(dialog);
                     goTo.EditX->setValue(-7000);
                     goTo.EditY->setValue(3333);
                     dialog.accept();
                 });
                 Form->ViewGoToCell->trigger();
             }},
            {"Backspace", [this] { QTest::keyClick(Form->PaintBoxField, Qt::Key_Backspace); }},
            {"Open", [this, &file] { Form->OpenPatternFileNamed(file); }},
            {"Fit", [this] { QTest::keyClick(Form->PaintBoxField, Qt::Key_F); }},
            {"keypad minus",
             [this] { QTest::keyClick(Form->PaintBoxField, Qt::Key_Minus, Qt::KeypadModifier); }},
            {"Clear", [this] { Form->FileNew->trigger(); }},
        };
        for (const auto& [name, command] : commands) {
            // A dialog closing on the offscreen platform leaves no window active.
            Form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(Form.get()));
            Form->PaintBoxField->setFocus();
            // Each command starts away from (0, 0), so that Backspace and Clear have a distance to
            // move.
            Form->SetView(1, 40, 40);
            QTest::mouseMove(Window(), InWindow(pointer));
            QTRY_COMPARE(TCell(Form->CursorX(), Form->CursorY()), CellAt(pointer));
            const TCell before = CellAt(pointer);
            command();
            QVERIFY2(CellAt(pointer) != before, name); // the view did move
            // The mouse has not moved since the command, so the new cell can come only from the
            // view's own move.
            QTRY_COMPARE(TCell(Form->CursorX(), Form->CursorY()), CellAt(pointer));
            QCOMPARE(Form->PanelInfoCoord->text(), coordText());
        }
        QFile::remove(file);
    }

    // The fish count after a drag counts the drag's last segment at once.
    void fishCountFollowsTheStrokeAtOnce() {
        Form->SetZoom(4);
        QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(QPoint(40, 40)));
        QCOMPARE(Form->PanelInfoFishs->text(), QString(" Fishes:       1"));
        // One move of 36 pixels at 4x is nine cells, so the stroke has to fill the cells between:
        // the pressed one and nine more make ten.
        QTest::mouseMove(Window(), InWindow(QPoint(40 + 4 * 9, 40)));
        QCOMPARE(Form->Field().Population(), uint64_t{10});
        // Compared without waiting, so the label must be up to date when the mouse move returns.
        QCOMPARE(Form->PanelInfoFishs->text(), QString(" Fishes:      10"));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, InWindow(QPoint(40 + 4 * 9, 40)));
        QCOMPARE(Form->PanelInfoFishs->text(), QString(" Fishes:      10"));
    }

    void statusBarNamesTheSquaresFirstCellZoomedOut() {
        Form->SetView(-4, -1000, 333);
        const QPoint pointer(321, 123);
        QTest::mouseMove(Form->windowHandle(), InWindow(pointer));
        const TCell cell = CellAt(pointer);
        // At -4 a pixel stands for 16 by 16 cells, so the named column is a multiple of 16, also
        // left of cell 0.
        QCOMPARE(cell.first % 16, 0);
        QTRY_COMPARE(Form->PanelInfoCoord->text(), QString::fromStdString(StatusTexts(
                                                       cell.first, cell.second, 0, 0, 0)[spCoord]));
        // Zoomed out a click edits nothing: a pixel stands for many cells.
        QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {}, InWindow(pointer));
        QCOMPARE(Form->Field().Population(), uint64_t{0});
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TNavigationTest>(argc, argv);
}

#include "NavigationTest.moc"
