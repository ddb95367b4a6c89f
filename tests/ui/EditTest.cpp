// Drives the real main window's Edit menu: undo and redo of strokes, Clear
// and runs, Reset, the selection made with Shift + drag, copy and paste
// through the system clipboard, and the shortcuts also with the focus in the
// toolbar's stop edit.
#include "Editbtn.h"
#include "MainFm.h"
#include "MsgBox.h"
#include "PaintBox.h"
#include "RlePattern.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace WindowTest;

class TEditTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    // The pixel that shows cell (X, Y), at any zoom.
    QPoint SquarePoint(int32_t X, int32_t Y) {
        TViewInfiniteLifeField view = Form->View();
        view.CalcViewGeometry(Form->OriginX(), Form->OriginY(), Form->Zoom());
        const QPoint pixel(static_cast<int>(view.PixelOfColumn(X)),
                           static_cast<int>(view.PixelOfRow(Y)));
        return Form->PaintBoxField->mapTo(Form.get(), pixel);
    }
    void Drag(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, Qt::KeyboardModifiers Keys = {}) {
        QTest::mousePress(Window(), Qt::LeftButton, Keys, CellPoint(X0, Y0));
        QTest::mouseMove(Window(), CellPoint(X1, Y1));
        QTest::mouseRelease(Window(), Qt::LeftButton, Keys, CellPoint(X1, Y1));
    }
    void Key(int Key, Qt::KeyboardModifiers Keys = {}) {
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                               : static_cast<QWidget*>(Form.get()),
                        static_cast<Qt::Key>(Key), Keys);
    }
    // Idle calls until the run or step in progress has stopped.
    void IdleUntilStopped() {
        for (int call = 0; call < 100 && Form->Running(); ++call)
            IdleOnce();
        QVERIFY(!Form->Running());
    }
    static TCellSet Shifted(const TCellSet& Cells, int32_t DX, int32_t DY) {
        TCellSet moved;
        for (const auto& [x, y] : Cells)
            moved.insert({x + DX, y + DY});
        return moved;
    }

private slots:
    void init() {
        OpenWindow();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        Form->SetZoom(4);
        Form->ScrollBarV->setFocus();
    }
    void cleanup() {
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    void strokesAndClearAreUndoneAndRedoneOneAtATime() {
        Drag(0, 0, 4, 0);
        Drag(0, 2, 0, 4);
        const TCellSet drawn = LiveCells(Form->Field());
        QCOMPARE(drawn.size(), size_t{8});
        Form->SetGeneration(12);
        Form->NewField();
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{0});

        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(LiveCells(Form->Field()), drawn);
        QCOMPARE(Form->Generation(), 12);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{5});
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{0});
        QVERIFY(!Form->EditUndo->isEnabled());
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(LiveCells(Form->Field()), drawn);
        // An edit after undo: what was undone cannot come back.
        Key(Qt::Key_Z, Qt::ControlModifier);
        Drag(3, 3, 3, 3);
        QVERIFY(!Form->EditRedo->isEnabled());
    }

    // Steps and runs in a row are one step, and Undo during a run stops it
    // first; Reset goes back to the pattern the runs began from.
    void runsAreOneStepAndResetGoesBackToTheirStart() {
        PutCells(*Form, Glider);
        Key(Qt::Key_Space);
        IdleUntilStopped();
        Key(Qt::Key_Space);
        IdleUntilStopped();
        Form->StartRun();
        for (int call = 0; call < 6; ++call)
            IdleOnce();
        QVERIFY(Form->Running());
        QVERIFY(Form->Generation() > 2);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!Form->Running());
        QVERIFY(Form->ViewRun->isEnabled());
        QCOMPARE(Form->Generation(), 0);
        QCOMPARE(LiveCells(Form->Field()), Glider);

        Key(Qt::Key_Y, Qt::ControlModifier);
        const int32_t end = Form->Generation();
        QVERIFY(end > 2);
        Drag(-10, -10, -10, -10);
        Key(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(LiveCells(Form->Field()), Glider);
        QCOMPARE(Form->Generation(), 0);
        // Reset is one step of its own.
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form->Generation(), end);
        QVERIFY(LiveCells(Form->Field()).count({-10, -10}) != 0);
    }

    // Undo and Redo say what they would take back or do again, in the menu
    // and in their tooltips.
    void undoAndRedoNameTheirSteps() {
        const auto expectUndo = [this](const QString& Undo, const QString& Redo) {
            QCOMPARE(Form->EditUndo->text(), Undo);
            QCOMPARE(Form->EditUndo->toolTip(), QString(Undo).remove('&'));
            QCOMPARE(Form->EditRedo->text(), Redo);
            QCOMPARE(Form->EditRedo->toolTip(), QString(Redo).remove('&'));
        };
        expectUndo("&Undo", "&Redo");
        Drag(0, 0, 4, 0);
        Drag(0, 2, 0, 2);
        expectUndo("&Undo Drawing", "&Redo");
        QTest::mouseClick(Window(), Qt::RightButton, {}, CellPoint(4, 0));
        expectUndo("&Undo Erasing", "&Redo");
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_Greater, Qt::ShiftModifier);
        expectUndo("&Undo Rotate", "&Redo");
        Key(Qt::Key_Z, Qt::ControlModifier);
        expectUndo("&Undo Erasing", "&Redo Rotate");
        Key(Qt::Key_Y, Qt::ControlModifier);
        Key(Qt::Key_H);
        expectUndo("&Undo Flip", "&Redo");
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        QTest::mouseMove(Window(), CellPoint(10, 10));
        QTest::mouseClick(Window(), Qt::LeftButton, {}, CellPoint(10, 10));
        expectUndo("&Undo Paste", "&Redo");
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_X, Qt::ControlModifier);
        expectUndo("&Undo Cut", "&Redo");
        Key(Qt::Key_Z, Qt::ControlModifier);
        Key(Qt::Key_Delete);
        expectUndo("&Undo Clear", "&Redo");
        Key(Qt::Key_Z, Qt::ControlModifier);
        Form->StartRun();
        expectUndo("&Undo Run", "&Redo"); // an Undo would end the run and take it back
        IdleOnce();
        Form->StopRun();
        IdleUntilStopped();
        expectUndo("&Undo Run", "&Redo");
        Key(Qt::Key_R, Qt::ControlModifier);
        expectUndo("&Undo Reset", "&Redo");
        Form->FileNew->trigger();
        expectUndo("&Undo Clear Field", "&Redo");
    }

    // A step larger than what undo keeps is named in the greyed Undo when it
    // is taken; an Undo that ends such a run says why it undoes nothing.
    void aStepTooLargeToUndoIsSaidWhenTaken() {
        Form->SetUndoBudget(int64_t{1} << 20);
        // Blinkers over about 550 blocks, each of which every generation
        // changes: twice 1 MB before and after.
        Form->ChangePattern([](TEngineRun& Pattern) {
            for (int32_t y = -1500; y < 1500; y += 4)
                for (int32_t x = -1500; x < 1500; x += 4)
                    Pattern.SetRun(x, y, 3, true);
        });
        Drag(1, 1, 3, 1);
        QVERIFY(Form->EditUndo->isEnabled());
        Key(Qt::Key_Space);
        IdleUntilStopped();
        const QString cannot("Cannot undo: Run needs more than the 1 MB undo keeps");
        QCOMPARE(Form->EditUndo->text(), cannot);
        QCOMPARE(Form->EditUndo->toolTip(), cannot);
        QVERIFY(!Form->EditUndo->isEnabled());
        QVERIFY(!Form->EditRedo->isEnabled());
        // The next step that can be kept is undoable again.
        Drag(-10, 3, 10, 3);
        QCOMPARE(Form->EditUndo->text(), QString("&Undo Drawing"));
        QVERIFY(Form->EditUndo->isEnabled());

        Form->StartRun();
        IdleOnce();
        const int64_t generation = Form->Generation();
        TPresetMessageBox box;
        Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!Form->Running());
        QCOMPARE(Form->Generation(), generation);
        QCOMPARE(box.Shown.size(), size_t{1});
        QCOMPARE(box.Shown[0].Text, cannot + "; the field stays as it is");
        QCOMPARE(box.Shown[0].Caption, QString("Undo"));
        QCOMPARE(box.Shown[0].Flags, mbIconStop);
        QCOMPARE(Form->EditUndo->text(), cannot);
    }

    void shiftDragSelectsAndCopyPastesThroughTheClipboard() {
        PutCells(*Form, Glider);
        Form->RepaintAll();
        Drag(0, 0, 3, 2, Qt::ShiftModifier);
        QVERIFY(Form->Editing().Selection().has_value());
        QVERIFY(*Form->Editing().Selection() == (TCellRect{0, 0, 3, 2}));
        QCOMPARE(LiveCells(Form->Field()), Glider); // selecting draws nothing
        Key(Qt::Key_C, Qt::ControlModifier);
        const QString text = QGuiApplication::clipboard()->text();
        QVERIFY2(text.startsWith("x = 4, y = 3, rule = B3/S23\n"), qPrintable(text));
        QCOMPARE(ParseRle(text.toStdString()).Cells.LiveCount(), int64_t{5});

        Key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(Form->Editing().Pasting());
        QTest::mouseMove(Window(), CellPoint(10, 6));
        QTest::mouseClick(Window(), Qt::LeftButton, {}, CellPoint(10, 6));
        QVERIFY(!Form->Editing().Pasting());
        TCellSet both = Glider;
        both.merge(Shifted(Glider, 10, 6));
        QCOMPARE(LiveCells(Form->Field()), both);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(LiveCells(Form->Field()), Glider);

        // Cut takes the cells away; a plain click removes the selection.
        Key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{0});
        QTest::mouseClick(Window(), Qt::LeftButton, {}, CellPoint(20, 20));
        QVERIFY(!Form->Editing().Selection().has_value());
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{0});
        // Escape cancels a paste.
        Key(Qt::Key_V, Qt::ControlModifier);
        Key(Qt::Key_Escape);
        QVERIFY(!Form->Editing().Pasting());
    }

    // Zoomed out a pixel stands for a square of cells: a Shift-drag selects
    // the whole squares its outline shows, and a click places a paste on the
    // first cell of its square.
    void zoomedOutSelectionAndPasteTakeWholeSquares() {
        Form->SetZoom(-2); // 1:4
        PutCells(*Form, Glider);
        Form->RepaintAll();
        QTest::mousePress(Window(), Qt::LeftButton, Qt::ShiftModifier, SquarePoint(0, 0));
        QTest::mouseMove(Window(), SquarePoint(5, 2));
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::ShiftModifier, SquarePoint(5, 2));
        QVERIFY(Form->Editing().Selection().has_value());
        QVERIFY(*Form->Editing().Selection() == (TCellRect{0, 0, 7, 3}));
        Key(Qt::Key_C, Qt::ControlModifier);
        QVERIFY2(QGuiApplication::clipboard()->text().startsWith("x = 8, y = 4"),
                 qPrintable(QGuiApplication::clipboard()->text()));

        Key(Qt::Key_V, Qt::ControlModifier);
        QTest::mouseMove(Window(), SquarePoint(42, 21));
        QTest::mouseClick(Window(), Qt::LeftButton, {}, SquarePoint(42, 21));
        QVERIFY(!Form->Editing().Pasting());
        TCellSet both = Glider;
        both.merge(Shifted(Glider, 40, 20));
        QCOMPARE(LiveCells(Form->Field()), both);
    }

    // Zoomed out a drag selects from the square of the cell pressed on to that
    // of the cell released on, whole: fishes in the far corners of those
    // squares are copied, one just past them is not.
    void zoomedOutSelectionCopiesWhatItsSquaresShow_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("selected");
        QTest::newRow("1:2") << -1 << QPoint(0, 0) << QPoint(3, 2) << QRect(0, 0, 4, 4);
        QTest::newRow("1:2 up and left")
            << -1 << QPoint(5, 5) << QPoint(-2, 1) << QRect(-2, 0, 8, 6);
        QTest::newRow("1:1024") << -10 << QPoint(-1, -700) << QPoint(2047, 5)
                                << QRect(-1024, -1024, 3072, 2048);
    }

    void zoomedOutSelectionCopiesWhatItsSquaresShow() {
        QFETCH(int, zoom);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, selected);
        Form->SetZoom(static_cast<int16_t>(zoom));
        PutCells(*Form, {{selected.left(), selected.top()},
                         {selected.right(), selected.bottom()},
                         {selected.right() + 1, selected.bottom()}});
        QTest::mousePress(Window(), Qt::LeftButton, Qt::ShiftModifier,
                          SquarePoint(from.x(), from.y()));
        QTest::mouseMove(Window(), SquarePoint(to.x(), to.y()));
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::ShiftModifier,
                            SquarePoint(to.x(), to.y()));
        QVERIFY(Form->Editing().Selection().has_value());
        const TCellRect rect = *Form->Editing().Selection();
        QCOMPARE(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right, rect.Bottom)), selected);
        QCOMPARE(Form->Field().Population(), uint64_t{3}); // selecting draws nothing
        Key(Qt::Key_C, Qt::ControlModifier);
        const QString text = QGuiApplication::clipboard()->text();
        const QString header =
            QString("x = %1, y = %2, rule = B3/S23\n").arg(selected.width()).arg(selected.height());
        QVERIFY2(text.startsWith(header), qPrintable(text.left(80)));
        QCOMPARE(ParseRle(text.toStdString()).Cells.LiveCount(), int64_t{2});
    }

    // Zoomed out the pen stays off: a plain click removes the selection, and
    // neither button draws or erases.
    void zoomedOutPlainClicksRemoveTheSelectionAndDrawNothing() {
        Form->SetZoom(-2);
        const TCellSet block = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        PutCells(*Form, block);
        Key(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(Form->Editing().Selection().has_value());
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::LeftButton, Qt::RightButton}) {
            QTest::mouseClick(Window(), button, {}, SquarePoint(20, 20));
            QVERIFY(!Form->Editing().Selection().has_value());
            QCOMPARE(LiveCells(Form->Field()), block);
        }
        QTest::mouseClick(Window(), Qt::RightButton, {}, SquarePoint(1, 1));
        QCOMPARE(LiveCells(Form->Field()), block);
        QVERIFY(!Form->EditUndo->isEnabled());
    }

    // Zoomed out the floating paste lights the pixels whose squares hold its
    // fishes, and those only.
    void zoomedOutFloatingPasteShowsItsSquares() {
        Form->SetZoom(-2);
        QGuiApplication::clipboard()->setText("x = 9, y = 6\no$$$$$8bo!");
        Key(Qt::Key_V, Qt::ControlModifier);
        QTest::mouseMove(Window(), SquarePoint(-7, 5));
        const QImage& image = Form->PaintBoxField->Image();
        const auto shown = [&](int32_t X, int32_t Y) {
            const QPoint pixel = Form->PaintBoxField->mapFrom(Form.get(), SquarePoint(X, Y));
            return image.pixel(pixel) == qRgb(220, 40, 40);
        };
        QVERIFY(shown(-8, 4));
        QVERIFY(shown(0, 9));
        QVERIFY(!shown(-4, 4));
        QVERIFY(!shown(-8, 8));
        QVERIFY(!shown(-4, 9));
    }

    // The wheel may zoom out while a selecting drag goes on: the selection
    // then takes the new scale's whole squares, the press's square included.
    void aSelectionTakesWholeSquaresAfterTheWheelZoomsMidDrag() {
        Form->SetZoom(-2);
        QTest::mousePress(Window(), Qt::LeftButton, Qt::ShiftModifier, SquarePoint(4, 4));
        QVERIFY(*Form->Editing().Selection() == (TCellRect{4, 4, 7, 7}));
        const QPointF pointer = Form->PaintBoxField->mapFrom(Form.get(), SquarePoint(4, 4));
        QWheelEvent wheel(pointer, Form->PaintBoxField->mapToGlobal(pointer), QPoint(),
                          QPoint(0, -120), Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(Form->PaintBoxField, &wheel);
        QCOMPARE(Form->Zoom(), int16_t{-3});
        QTest::mouseMove(Window(), SquarePoint(20, 12));
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::ShiftModifier, SquarePoint(20, 12));
        const TCellRect rect = *Form->Editing().Selection();
        QCOMPARE(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right, rect.Bottom)),
                 QRect(QPoint(0, 0), QPoint(23, 15)));
    }

    void selectAllTurnsAndFlipsByTheirKeys() {
        PutCells(*Form, {{0, 0}, {1, 0}, {2, 0}, {0, 1}});
        Key(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(*Form->Editing().Selection() == (TCellRect{0, 0, 2, 1}));
        Key(Qt::Key_H);
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{0, 0}, {1, 0}, {2, 0}, {2, 1}}));
        Key(Qt::Key_V);
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{2, 0}, {0, 1}, {1, 1}, {2, 1}}));
        // A quarter turn about the centre: 3 x 2 cells become 2 x 3.
        Key(Qt::Key_Greater, Qt::ShiftModifier);
        QVERIFY(*Form->Editing().Selection() == (TCellRect{0, 0, 1, 2}));
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{0, 0}, {0, 1}, {0, 2}, {1, 2}}));
        Key(Qt::Key_Less, Qt::ShiftModifier);
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{2, 0}, {0, 1}, {1, 1}, {2, 1}}));
        Key(Qt::Key_Delete);
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{0});
    }

    void droppedPatternTextFloatsUntilAClickPlacesIt() {
        QMimeData data;
        data.setText("#C a blinker\nx = 3, y = 1\n3o!");
        const QPoint middle = Form->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &drop);
        QVERIFY(Form->Editing().Pasting());
        // Turned while it floats, then placed.
        Key(Qt::Key_Greater, Qt::ShiftModifier);
        QTest::mouseMove(Window(), CellPoint(-3, 4));
        QTest::mouseClick(Window(), Qt::LeftButton, {}, CellPoint(-3, 4));
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{-3, 4}, {-3, 5}, {-3, 6}}));
    }

    // A selection too large to hold as one grid is refused with a message
    // before anything changes: Cut clears nothing, a turn moves nothing.
    void aSelectionTooLargeToCopyIsRefusedAndKept() {
        PutCells(*Form, Glider);
        Form->SelectCells({-1000000, -1000, 1000000, 1000});
        Form->UpdateEditMenu();
        for (const int key : {int(Qt::Key_X), int(Qt::Key_C)}) {
            Errors.clear();
            Key(key, Qt::ControlModifier);
            QCOMPARE(Errors.size(), size_t{1});
            QVERIFY2(QString::fromStdString(Errors[0]).contains("too large"), Errors[0].c_str());
        }
        Errors.clear();
        Key(Qt::Key_H);
        QCOMPARE(Errors.size(), size_t{1});
        Errors.clear();
        QCOMPARE(LiveCells(Form->Field()), Glider);
        QVERIFY(Form->Editing().Selection().has_value());
    }

    void openClipboardLoadsLikeAFileAndIsUndone() {
        PutCells(*Form, Glider);
        Form->SetGeneration(30);
        QGuiApplication::clipboard()->setText("#R 5 6\nx = 2, y = 1\n2o!");
        Form->FileOpenClipboard->trigger();
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{5, 6}, {6, 6}}));
        QCOMPARE(Form->Generation(), 0);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(LiveCells(Form->Field()), Glider);
        QCOMPARE(Form->Generation(), 30);
    }

    // The outline lies on the pixels just outside the selected cells, and
    // their own pixels only take the tint, at every zoom.
    void theSelectionOutlineHugsItsCells_data() {
        QTest::addColumn<int>("zoom");
        for (const int zoom : {1, 3, 8})
            QTest::newRow(qPrintable(QString("%1x").arg(zoom))) << zoom;
    }

    void theSelectionOutlineHugsItsCells() {
        QFETCH(int, zoom);
        Form->SetZoom(static_cast<int16_t>(zoom));
        Form->SelectCells({2, 3, 5, 4});
        Form->RepaintAll();
        const QImage& image = Form->PaintBoxField->Image();
        const TViewInfiniteLifeField& field = Form->View();
        const int left = static_cast<int>(field.PixelOfColumn(2));
        const int top = static_cast<int>(field.PixelOfRow(3));
        const int right = static_cast<int>(field.PixelOfColumn(6)); // first pixel past the cells
        const int bottom = static_cast<int>(field.PixelOfRow(5));
        const QRgb outline = qRgb(0, 90, 220);
        const int middleY = (top + bottom) / 2;
        const int middleX = (left + right) / 2;
        QCOMPARE(image.pixel(left - 1, middleY), outline);
        QCOMPARE(image.pixel(right, middleY), outline);
        QCOMPARE(image.pixel(middleX, top - 1), outline);
        QCOMPARE(image.pixel(middleX, bottom), outline);
        for (const QPoint inside : {QPoint(left, middleY), QPoint(right - 1, middleY),
                                    QPoint(middleX, top), QPoint(middleX, bottom - 1)})
            QVERIFY(image.pixel(inside) != outline);
        QVERIFY(image.pixel(left - 2, middleY) != outline);
        QVERIFY(image.pixel(right + 1, middleY) != outline);
    }

    void pasteRefusesTextThatIsNoPattern_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("prose") << QString("Dear Life users,\nhello.");
    }

    void pasteRefusesTextThatIsNoPattern() {
        QFETCH(QString, text);
        QGuiApplication::clipboard()->setText(text);
        PutCells(*Form, Glider);
        TPresetMessageBox box;
        Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.Shown.size(), size_t{1});
        QCOMPARE(box.Shown[0].Caption, QString("Paste"));
        QVERIFY(!Form->Editing().Pasting());
        QCOMPARE(LiveCells(Form->Field()), Glider);
    }

    // In the stop edit, undo, cut, copy, paste and select all work on its
    // text; every other edit shortcut still acts on the field.
    void stopEditKeepsItsTextKeysAndPassesTheOthers() {
        PutCells(*Form, Glider);
        Drag(5, 5, 5, 5);
        Form->ButtonEditStop->setFocus();
        QTRY_VERIFY(Form->ButtonEditStop->hasFocus());
        Form->ButtonEditStop->setText("120");
        Form->ButtonEditStop->end(false);
        Key(Qt::Key_3);
        QCOMPARE(Form->ButtonEditStop->text(), QString("1203"));
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form->ButtonEditStop->text(), QString("120"));
        QVERIFY(LiveCells(Form->Field()).count({5, 5}) != 0);
        Key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(Form->ButtonEditStop->selectedText(), QString("120"));
        QVERIFY(!Form->Editing().Selection().has_value());
        Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("120"));
        Key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(Form->ButtonEditStop->text(), QString());
        Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Form->ButtonEditStop->text(), QString("120"));
        QVERIFY(!Form->Editing().Pasting());

        // Redo and Reset are the window's.
        Key(Qt::Key_Space);
        IdleUntilStopped();
        Key(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(Form->Generation(), 0);
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Form->Generation(), 0);
        QVERIFY(!Form->EditRedo->isEnabled());
    }

    // Clear and Open start a new field: a selection or a floating paste of
    // the old one would act on cells it never showed.
    void clearAndOpenDropTheSelectionAndThePaste() {
        const char* const glider = "x = 3, y = 3\nbo$2bo$3o!\n";
        QTemporaryDir folder;
        const QString path = folder.filePath("glider.rle");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(glider);
        file.close();
        QGuiApplication::clipboard()->setText(glider);
        for (const bool open : {false, true})
            for (const bool paste : {false, true}) {
                PutCells(*Form, Glider);
                Key(paste ? Qt::Key_V : Qt::Key_A, Qt::ControlModifier);
                QVERIFY(paste ? Form->Editing().Pasting()
                              : Form->Editing().Selection().has_value());
                if (open)
                    Form->OpenPatternFileNamed(path);
                else
                    Form->NewField();
                QVERIFY(!Form->Editing().Selection().has_value());
                QVERIFY(!Form->Editing().Pasting());
                QVERIFY(!Form->EditDeselect->isEnabled());
            }
    }

    // Delete in the stop edit deletes its text, also while cells are
    // selected; elsewhere it clears the selection.
    void deleteInTheStopEditLeavesTheSelectedCells() {
        PutCells(*Form, Glider);
        Key(Qt::Key_A, Qt::ControlModifier);
        QVERIFY(Form->Editing().Selection().has_value());
        Form->ButtonEditStop->setFocus();
        QTRY_VERIFY(Form->ButtonEditStop->hasFocus());
        Form->ButtonEditStop->setText("123");
        Form->ButtonEditStop->home(false);
        for (const Qt::KeyboardModifiers keys : {Qt::NoModifier, Qt::KeypadModifier}) {
            Key(Qt::Key_Delete, keys);
            QCOMPARE(LiveCells(Form->Field()), Glider);
        }
        QCOMPARE(Form->ButtonEditStop->text(), QString("3"));
        Form->ScrollBarV->setFocus();
        Key(Qt::Key_Delete);
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{0});
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TEditTest>(argc, argv);
}

#include "EditTest.moc"
