// The status bar's panels on the real main window: how they share the bar's
// width, the largest values shown whole where the bar is wide enough, the
// present ones at the design size, and no panel over another when narrow.
#include "InfoPanel.h"
#include "MainFm.h"
#include "WindowTestSupport.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <limits>
#include <numeric>

using namespace WindowTest;

Q_DECLARE_METATYPE(std::vector<int>)

class TInfoPanelTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    QList<TInfoPanel*> Panels() const {
        QList<TInfoPanel*> panels;
        for (QLabel* label : {Form->PanelInfoCoord, Form->PanelInfoFishs, Form->PanelInfoGeneration,
                              Form->PanelInfoTime, Form->PanelInfoRule, Form->PanelInfoSpeed})
            panels.append(static_cast<TInfoPanel*>(label));
        return panels;
    }
    // The window at Width, its status texts shown for these values.
    void ShowAt(int Width, int32_t Cursor, int64_t Generation, int32_t CalcTime) {
        Form->resize(Width, 333);
        Form->SetCursorCell(Cursor, Cursor);
        Form->SetGeneration(Generation);
        Form->RunLoop().SetCalcTime(CalcTime);
        Form->PaintBoxInfoPaint(nullptr);
        QTRY_COMPARE(Form->PanelInfo->width(), Form->width());
        Form->PanelInfo->layout()->activate();
    }
    static int TextWidth(const QLabel* Panel, const char* Text) {
        return Panel->fontMetrics().horizontalAdvance(QString::fromLatin1(Text));
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void shareInfoWidths_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<std::vector<int>>("wanted");
        QTest::addColumn<std::vector<int>>("needed");
        QTest::addColumn<std::vector<int>>("expected");
        const std::vector<int> wanted = {40, 40, 20};
        const std::vector<int> needed = {10, 10, 10};
        QTest::newRow("all fit, the last takes the rest")
            << 120 << wanted << needed << std::vector<int>{40, 40, 40};
        QTest::newRow("all fit exactly") << 100 << wanted << needed << wanted;
        // 30 pixels of room for wishes of 30, 30 and 10; rounding to the last.
        QTest::newRow("the texts fit") << 60 << wanted << needed << std::vector<int>{22, 22, 16};
        QTest::newRow("just the texts") << 30 << wanted << needed << needed;
        QTest::newRow("narrower than the texts")
            << 15 << wanted << std::vector<int>{10, 10, 10} << std::vector<int>{5, 5, 5};
        QTest::newRow("uneven texts, narrow")
            << 10 << std::vector<int>{30, 10} << std::vector<int>{30, 10} << std::vector<int>{7, 3};
        QTest::newRow("no room") << -5 << wanted << needed << std::vector<int>{0, 0, 0};
    }

    void shareInfoWidths() {
        QFETCH(int, available);
        QFETCH(std::vector<int>, wanted);
        QFETCH(std::vector<int>, needed);
        QFETCH(std::vector<int>, expected);
        QCOMPARE(ShareInfoWidths(available, wanted, needed), expected);
    }

    // Wide enough for all: the largest coordinates, generation and time whole,
    // and the fish panel as wide as its largest count.
    void largestValuesAreShownWhole() {
        const int32_t minimum = std::numeric_limits<int32_t>::min();
        ShowAt(1000, minimum, std::numeric_limits<int64_t>::max(),
               std::numeric_limits<int32_t>::max());
        QCOMPARE(Form->PanelInfoCoord->text(), QString("-2147483648 : -2147483648"));
        QCOMPARE(Form->PanelInfoGeneration->text(), QString(" Generation: 9223372036854775807"));
        QCOMPARE(Form->PanelInfoTime->text(), QString(" Calc Time: 596:31:23.6"));
        for (TInfoPanel* panel : Panels())
            QCOMPARE(panel->ShownText(), panel->text());
        QVERIFY(Form->PanelInfoFishs->contentsRect().width() >=
                TextWidth(Form->PanelInfoFishs, " Fishes: 2147483647"));
    }

    // The design size: long present values still show whole, the rule's
    // among them, and the speed panel, last, keeps its text's width.
    void presentValuesAreShownWholeAtTheDesignSize() {
        ShowAt(598, -1234567, 12345678, 3723456);
        for (TInfoPanel* panel : Panels())
            QVERIFY2(panel->ShownText() == panel->text(), qPrintable(panel->text()));
        QVERIFY(Form->PanelInfoSpeed->width() >= Form->PanelInfoSpeed->minimumSizeHint().width());
    }

    // Narrow: the panels stay side by side inside the bar, a text that does not
    // fit is shortened, and every panel keeps its share.
    void narrowBarShortensTextsWithoutOverlap() {
        ShowAt(300, std::numeric_limits<int32_t>::min(), std::numeric_limits<int64_t>::max(),
               360000000);
        QCOMPARE(Form->width(), 300);
        const QRect bar = Form->PanelInfo->layout()->contentsRect();
        int left = bar.left();
        for (TInfoPanel* panel : Panels()) {
            QCOMPARE(panel->x(), left);
            QVERIFY(panel->width() > 0);
            left += panel->width();
        }
        QCOMPARE(left, bar.right() + 1);
        const QString shown = static_cast<TInfoPanel*>(Form->PanelInfoGeneration)->ShownText();
        QVERIFY(shown != Form->PanelInfoGeneration->text());
        QVERIFY(shown.endsWith(QChar(0x2026)));
    }

    // Too narrow for a text: the padding goes first, then the label shortens,
    // then only the value is left, and the value itself is cut last.
    void aNarrowPanelKeepsTheValueAndShortensTheLabelFirst() {
        const QFontMetrics metrics = Form->PanelInfoFishs->fontMetrics();
        const auto width = [&](const QString& Text) { return metrics.horizontalAdvance(Text); };
        const QString ellipsis(QChar(0x2026));
        const struct {
            QString Text;
            int Width;
            QString Pattern; // the whole shown text
        } cases[] = {
            {" Fishes:    4454", width(" Fishes:    4454"), "^ Fishes:    4454$"},
            {" Fishes:    4454", width("Fishes: 4454"), "^Fishes: 4454$"},
            {" Fishes:    4454", width("Fis" + ellipsis + ": 4454"),
             "^Fi?s?" + ellipsis + ": 4454$"},
            {" Fishes:    4454", width("F" + ellipsis + ": 4454") - 1, "^4454$"},
            {" Fishes:    4454", width("44" + ellipsis), "^4?4" + ellipsis + "$"},
            {" Generation:      12", width("Gene" + ellipsis + ": 12"),
             "^Gen?e?" + ellipsis + ": 12$"},
            {" Calc Time:  0:00:03.5", width("0:00:03.5"), "^0:00:03.5$"},
            {"     -12 :      345", width("-12 : 345"), "^-12 : 345$"},
            {"     -12 :      345", width("-12:345"), "^-12:345$"},
            {"     -12 :      345", width("-12:" + ellipsis), "^-12:" + ellipsis + "$"},
        };
        for (const auto& entry : cases) {
            const QString shown = FittedStatusText(entry.Text, entry.Width, metrics);
            QVERIFY2(QRegularExpression(entry.Pattern).match(shown).hasMatch(),
                     qPrintable(QString("\"%1\" in %2 pixels: \"%3\"")
                                    .arg(entry.Text)
                                    .arg(entry.Width)
                                    .arg(shown)));
            QVERIFY(width(shown) <= entry.Width);
        }
        // At the window's smallest size the fishes and the generation are
        // still there in their panels.
        Form->SetGeneration(1234);
        PutCells(*Form, Glider);
        ShowAt(300, 0, 1234, 0);
        QVERIFY2(static_cast<TInfoPanel*>(Form->PanelInfoFishs)->ShownText().endsWith(": 5") ||
                     static_cast<TInfoPanel*>(Form->PanelInfoFishs)->ShownText() == "5",
                 qPrintable(static_cast<TInfoPanel*>(Form->PanelInfoFishs)->ShownText()));
        QVERIFY2(static_cast<TInfoPanel*>(Form->PanelInfoGeneration)->ShownText().endsWith("1234"),
                 qPrintable(static_cast<TInfoPanel*>(Form->PanelInfoGeneration)->ShownText()));
    }

    // A longer text widens its panel at once, before anything is cut.
    void panelsFollowTheirTexts() {
        ShowAt(598, 0, 0, 0);
        const int before = Form->PanelInfoGeneration->width();
        ShowAt(598, 0, 123456789012, 0);
        QVERIFY(Form->PanelInfoGeneration->width() > before);
        QCOMPARE(static_cast<TInfoPanel*>(Form->PanelInfoGeneration)->ShownText(),
                 Form->PanelInfoGeneration->text());
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TInfoPanelTest>(argc, argv);
}

#include "InfoPanelTest.moc"
