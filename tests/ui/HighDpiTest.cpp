// The window on a screen scaled by 200 %: the field is drawn in device
// pixels (a cell at zoom 1 is one pixel of the screen), its rulers and their
// text grow with the scale, the pointer hits the cell under it, and the
// toolbar's glyphs come from pictures drawn for twice their size.
#include "PaintBox.h"
#include "SpeedBtn.h"
#include "WindowTestSupport.h"

#include <QImage>
#include <QTest>
#include <QToolButton>

using namespace WindowTest;

class THighDpiTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    // Pixels of the field area's image that are not its background.
    int FishPixels() {
        const QImage& image = Form->PaintBoxField->Image();
        const TViewInfiniteLifeField& field = Form->View();
        const QRgb background = image.pixel(0, 0);
        int count = 0;
        for (int y = 0; y < field.FAreaHeight; ++y)
            for (int x = 0; x < field.FAreaWidth; ++x)
                count += image.pixel(x, y) != background ? 1 : 0;
        return count;
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void TheFieldIsDrawnInDevicePixels() {
        TPaintBox& box = *Form->PaintBoxField;
        QCOMPARE(box.PixelRatio(), 2.0);
        QCOMPARE(box.Image().size(), box.size() * 2);
        QCOMPARE(box.SurfaceRulerWidth(), 2 * RulerWidth);
        PutCells(*Form, Glider);
        Form->RepaintAll();
        QCOMPARE(Form->View().FAreaWidth, box.Image().width() - 2 * RulerWidth);
        // Zoom 1: each fish is one device pixel, not a square of four.
        QCOMPARE(FishPixels(), 5);
        Form->SetZoom(2);
        QCOMPARE(FishPixels(), 5 * 4);
    }

    void TheRulersTextGrowsWithTheScale() {
        Form->RepaintAll();
        const QImage& image = Form->PaintBoxField->Image();
        const TViewInfiniteLifeField& field = Form->View();
        const QRgb text = Form->palette().color(QPalette::WindowText).rgb();
        // The label "0" under the origin mark: its rows of full text colour
        // (the edges are smoothed) are half again as many as the digit's
        // height at 100 %; at 100 % they would be fewer than that height.
        int top = -1;
        int bottom = -1;
        for (int y = field.FAreaHeight + 1; y < image.height(); ++y) {
            for (int x = field.FOriginPixelX + 1; x < field.FOriginPixelX + 40; ++x) {
                if (image.pixel(x, y) == text) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            }
        }
        const int digitHeight = QFontMetrics(Form->font()).tightBoundingRect("0").height();
        QVERIFY2(2 * (bottom - top + 1) >= 3 * digitHeight,
                 qPrintable(QString("label %1 pixels high, the digit %2 at 100 %")
                                .arg(bottom - top + 1)
                                .arg(digitHeight)));
    }

    void ThePointerHitsTheCellUnderIt() {
        TViewInfiniteLifeField field = Form->View();
        field.CalcViewGeometry(Form->OriginX(), Form->OriginY(), Form->Zoom());
        // The device pixel of cell (3, -2), halved: the box's own coordinates.
        const QPointF point((field.PixelOfColumn(3) + 0.5) / 2, (field.PixelOfRow(-2) + 0.5) / 2);
        QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {},
                          Form->PaintBoxField->mapTo(Form.get(), point.toPoint()));
        QCOMPARE(LiveCells(Form->Field()), TCellSet({{3, -2}}));
    }

    void ToolbarGlyphsAreDrawnForTwiceTheirSize() {
        for (QToolButton* button : {Form->ButtonNew, Form->ButtonOpen, Form->ButtonRun,
                                    Form->ButtonStop, Form->ButtonStep}) {
            const QImage doubled = button->icon().pixmap(QSize(16, 16), 2.0).toImage();
            const QImage single = button->icon().pixmap(QSize(16, 16), 1.0).toImage();
            QCOMPARE(doubled.size(), QSize(32, 32));
            // Each pixel of the small glyph is a sharp square of four.
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    const QRgb big = doubled.pixel(x, y);
                    const QRgb small = single.pixel(x / 2, y / 2);
                    QVERIFY(big == small || (qAlpha(big) == 0 && qAlpha(small) == 0));
                }
            }
        }
    }
};

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    return RunWindowTests<THighDpiTest>(argc, argv);
}
#include "HighDpiTest.moc"
