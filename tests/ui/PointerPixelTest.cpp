// The pointer on a scaled screen (the scale comes from QT_SCALE_FACTOR, 1.5
// or 2): events reach the window as the platform gives them, in device
// pixels, and each must hit the cell of its own device pixel, though a pixel
// of the window is 1.5 or 2 of them. The drawing, the status bar's cell and
// the line drawn between two moves follow the same pixel.
#include "PaintBox.h"
#include "WindowTestSupport.h"

#include <QImage>
#include <QLabel>
#include <QTest>

using namespace WindowTest;

class TPointerPixelTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    qreal Ratio() const { return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(); }

    // A mouse event as the platform hands it on: at a device pixel of the
    // field's image (its top-left corner, or its last fraction with Far).
    void SendAt(QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Held, QPoint Pixel,
                bool Far = false) {
        const qreal inset = Far ? 0.96875 : 0.0;
        const QPointF inBox((Pixel.x() + inset) / Ratio(), (Pixel.y() + inset) / Ratio());
        const QPointF local = inBox + QPointF(Form->PaintBoxField->mapTo(Form.get(), QPoint(0, 0)));
        const QPointF global = local + QPointF(Window()->mapToGlobal(QPoint(0, 0)));
        qt_handleMouseEvent(Window(), local, global, Held, Button, Type, Qt::NoModifier, 0);
        QCoreApplication::processEvents();
    }
    void ClickAt(QPoint Pixel, bool Far = false) {
        SendAt(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Pixel, Far);
        SendAt(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Pixel, Far);
    }
    // The device pixel of a cell's top-left corner in the current view.
    QPoint PixelOf(int32_t X, int32_t Y) {
        TViewInfiniteLifeField field = Form->View();
        field.CalcViewGeometry(Form->OriginX(), Form->OriginY(), Form->Zoom());
        return {static_cast<int>(field.PixelOfColumn(X)), static_cast<int>(field.PixelOfRow(Y))};
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void TheScreenIsScaled() {
        QVERIFY(Ratio() > 1.0);
        QCOMPARE(Form->PaintBoxField->PixelRatio(), Ratio());
    }

    // At 1x a cell is one device pixel: neighbouring pixels, across, down and
    // on a diagonal, each draw their own cell, and the drawn pixel is the one
    // clicked.
    void AdjacentDevicePixelsHitAdjacentCells() {
        const TCellSet cells = {{3, -2}, {4, -2}, {5, -2}, {3, -1}, {4, 0}, {5, 1}, {6, 2}};
        for (const auto& [x, y] : cells)
            ClickAt(PixelOf(x, y));
        QCOMPARE(LiveCells(Form->Field()), cells);
        const QImage& image = Form->PaintBoxField->Image();
        const QRgb background = image.pixel(0, 0);
        for (const auto& [x, y] : cells)
            QVERIFY(image.pixel(PixelOf(x, y)) != background);
        QVERIFY(image.pixel(PixelOf(2, -2)) == background);
        QVERIFY(image.pixel(PixelOf(6, 1)) == background);
    }

    // At 8x, the first and the last device pixel of a cell, and the last
    // fraction of its last pixel, all draw that cell and no other.
    void EveryDevicePixelOfA8xCellHitsThatCell() {
        Form->SetZoom(8);
        const QPoint first = PixelOf(2, 1);
        ClickAt(first + QPoint(7, 7), true);
        QCOMPARE(LiveCells(Form->Field()), TCellSet({{2, 1}}));
        ClickAt(first + QPoint(8, 7));
        QCOMPARE(LiveCells(Form->Field()), TCellSet({{2, 1}, {3, 1}}));
        ClickAt(PixelOf(5, 5) + QPoint(0, 7));
        QCOMPARE(LiveCells(Form->Field()), TCellSet({{2, 1}, {3, 1}, {5, 5}}));
    }

    // The status bar names the cell of the device pixel the pointer moved to.
    void TheStatusBarNamesTheCellUnderThePointer() {
        for (const QPoint& cell : {QPoint(7, -3), QPoint(8, -3), QPoint(8, -2), QPoint(9, -1)}) {
            SendAt(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, PixelOf(cell.x(), cell.y()));
            QCOMPARE(QPoint(Form->CursorX(), Form->CursorY()), cell);
            QCOMPARE(Form->PanelInfoCoord->text(),
                     QString("%1 : %2").arg(cell.x(), 7).arg(cell.y(), 7));
        }
    }

    // A stroke from one device pixel to one three down and three across
    // fills the diagonal between them, four cells, no more and no fewer.
    void AStrokeFillsTheLineBetweenDevicePixels() {
        SendAt(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, PixelOf(10, 10));
        SendAt(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, PixelOf(13, 13));
        SendAt(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, PixelOf(13, 13));
        QCOMPARE(LiveCells(Form->Field()), TCellSet({{10, 10}, {11, 11}, {12, 12}, {13, 13}}));
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TPointerPixelTest>(argc, argv);
}
#include "PointerPixelTest.moc"
