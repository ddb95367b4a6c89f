// Drawing without a mouse on the real main window: the field view shows that
// it has the keyboard focus, Ctrl + arrow keys move a keyboard cursor cell
// drawn as such (the plain arrows still scroll a page), T toggles the cell
// under it or places a paste there, and Ctrl + Shift + arrow keys select.
#include "MainFm.h"
#include "PaintBox.h"
#include "StatusText.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace WindowTest;

class TKeyCellTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    using TCell = std::pair<int32_t, int32_t>;

    void Key(int Key, Qt::KeyboardModifiers Keys = {}) {
        QTest::keyClick(Form->PaintBoxField, static_cast<Qt::Key>(Key), Keys);
    }
    void Move(int Arrow, int Times, Qt::KeyboardModifiers Keys = Qt::ControlModifier) {
        for (int time = 0; time < Times; ++time)
            Key(Arrow, Keys);
    }
    TCell KeyCell() const { return {Form->KeyCell().x(), Form->KeyCell().y()}; }
    // The device pixels of cell (X, Y) in the view as drawn now.
    QRect CellPixels(int32_t X, int32_t Y) const {
        const TViewInfiniteLifeField& field = Form->View();
        return QRect(static_cast<int>(field.PixelOfColumn(X)),
                     static_cast<int>(field.PixelOfRow(Y)), field.FUnitPixels, field.FUnitPixels);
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

    // With the focus the field draws a frame along its edge and the cursor's
    // outline; the rest of the view looks as without it.
    void theFieldShowsItsFocusAndTheCursor() {
        const QImage unfocused = Form->PaintBoxField->grab().toImage();
        Form->PaintBoxField->setFocus(Qt::TabFocusReason);
        QVERIFY(Form->PaintBoxField->hasFocus());
        QCOMPARE(KeyCell(), TCell(0, 0)); // the cursor starts in the middle of the view
        const QRect outline = CellPixels(0, 0).adjusted(-1, -1, 1, 1);
        QCOMPARE(Form->PaintBoxField->KeyCellRect(), outline);
        const QImage focused = Form->PaintBoxField->grab().toImage();
        QVERIFY(focused != unfocused);
        const QRect inside = focused.rect().adjusted(3, 3, -3, -3);
        const QRect aroundCursor = outline.adjusted(-2, -2, 2, 2);
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
                    ++changed;
                    QVERIFY2(!inside.contains(x, y) || aroundCursor.contains(x, y),
                             qPrintable(QString("%1, %2").arg(x).arg(y)));
                }
        QVERIFY(changed > 2 * (focused.width() + focused.height()));
        // The cell itself stays visible inside its outline.
        for (const QPoint pixel : {CellPixels(0, 0).topLeft(), CellPixels(0, 0).bottomRight()})
            QCOMPARE(focused.pixel(pixel), unfocused.pixel(pixel));
        Form->ScrollBarV->setFocus();
        QCOMPARE(Form->PaintBoxField->grab().toImage(), unfocused);
    }

    void ctrlArrowsMoveTheCursorAndTTogglesItsCell() {
        Form->PaintBoxField->setFocus(Qt::TabFocusReason);
        Move(Qt::Key_Right, 3);
        Move(Qt::Key_Down, 2);
        Move(Qt::Key_Left, 1);
        QCOMPARE(KeyCell(), TCell(2, 2));
        QCOMPARE(TCell(Form->CursorX(), Form->CursorY()), TCell(2, 2)); // the status bar's cell
        QCOMPARE(Form->PanelInfoCoord->text(),
                 QString::fromStdString(StatusTexts(2, 2, 0, 0, 0)[spCoord]));
        QCOMPARE(Form->PaintBoxField->KeyCellRect(), CellPixels(2, 2).adjusted(-1, -1, 1, 1));
        Key(Qt::Key_T);
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{2, 2}}));
        QCOMPARE(Form->PanelInfoFishs->text(), QString(" Fishes:       1"));
        QCOMPARE(Form->EditUndo->text(), QString("&Undo Toggle Cell"));
        Move(Qt::Key_Up, 1);
        Key(Qt::Key_T);
        Key(Qt::Key_T);
        Move(Qt::Key_Down, 1);
        Key(Qt::Key_T);
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{0});
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{2, 2}}));
        // The plain arrows still scroll a page and leave the cursor where it is.
        Key(Qt::Key_Right);
        QCOMPARE(Form->OriginX(), 20);
        QCOMPARE(KeyCell(), TCell(2, 2));
        // The menu entry toggles the cursor's cell too.
        Form->EditToggleCell->trigger();
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{0});
    }

    // Past the view's edge the view follows the cursor; a cursor scrolled out
    // of view comes back to the middle at the next move.
    void theCursorStaysInView() {
        Form->PaintBoxField->setFocus(Qt::TabFocusReason);
        const TViewInfiniteLifeField& field = Form->View();
        const int32_t lastColumn = field.FLeftCell + field.FCellsAcross - 1;
        Move(Qt::Key_Right, lastColumn + 3);
        QCOMPARE(KeyCell(), TCell(lastColumn + 3, 0));
        QCOMPARE(Form->OriginX(), 3);
        QVERIFY(Form->PaintBoxField->KeyCellRect().right() < field.FAreaWidth);
        Form->SetView(4, 5000, 5000);
        Move(Qt::Key_Down, 1);
        QCOMPARE(KeyCell(), TCell(5000, 5000));
        // At the board's edge it stops.
        Form->SetView(4, INT32_MIN, 0);
        Move(Qt::Key_Left, 1);
        Move(Qt::Key_Left, 3);
        QCOMPARE(KeyCell(), TCell(INT32_MIN, 0));
    }

    void ctrlShiftArrowsSelectFromTheCursor() {
        Form->PaintBoxField->setFocus(Qt::TabFocusReason);
        Move(Qt::Key_Right, 3);
        Move(Qt::Key_Right, 2, Qt::ControlModifier | Qt::ShiftModifier);
        Move(Qt::Key_Down, 1, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(Form->Editing().Selection() == (TCellRect{3, 0, 5, 1}));
        QVERIFY(Form->EditCopy->isEnabled());
        // A move without Shift keeps the selection; the next selecting move starts anew.
        Move(Qt::Key_Right, 1);
        QVERIFY(Form->Editing().Selection() == (TCellRect{3, 0, 5, 1}));
        Move(Qt::Key_Up, 1, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(Form->Editing().Selection() == (TCellRect{6, 0, 6, 1}));
        Key(Qt::Key_Escape);
        QVERIFY(!Form->Editing().Selection());
    }

    // Zoomed out the cursor moves a square at a time and draws nothing; a
    // selection takes the squares, and a paste lands at the cursor.
    void zoomedOutTheCursorMovesBySquares() {
        Form->SetZoom(-2);
        Form->PaintBoxField->setFocus(Qt::TabFocusReason);
        Move(Qt::Key_Right, 2);
        QCOMPARE(KeyCell(), TCell(8, 0));
        Key(Qt::Key_T);
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{0});
        Move(Qt::Key_Down, 1, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(Form->Editing().Selection() == (TCellRect{8, 0, 11, 7}));
    }

    void tPlacesAPasteAtTheCursor() {
        QGuiApplication::clipboard()->setText("x = 3, y = 1\n3o!\n");
        Form->PaintBoxField->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(Form->Editing().Pasting());
        Move(Qt::Key_Left, 4);
        Move(Qt::Key_Up, 2);
        Key(Qt::Key_T);
        QVERIFY(!Form->Editing().Pasting());
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{-4, -2}, {-3, -2}, {-2, -2}}));
        QCOMPARE(Form->EditUndo->text(), QString("&Undo Paste"));
    }

    // A click puts the cursor where the pointer is, hidden until a key
    // moves it: it does not follow the mouse about.
    void aClickMovesTheCursor() {
        QTest::mouseClick(Window(), Qt::LeftButton, {}, CellPoint(7, -3));
        QCOMPARE(KeyCell(), TCell(7, -3));
        QVERIFY(Form->PaintBoxField->hasFocus());
        QVERIFY(Form->PaintBoxField->KeyCellRect().isEmpty());
        Move(Qt::Key_Right, 1);
        QCOMPARE(Form->PaintBoxField->KeyCellRect(), CellPixels(8, -3).adjusted(-1, -1, 1, 1));
        Key(Qt::Key_T);
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{7, -3}, {8, -3}}));
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TKeyCellTest>(argc, argv);
}

#include "KeyCellTest.moc"
