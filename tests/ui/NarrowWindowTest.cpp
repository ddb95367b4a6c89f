// The window at small sizes, down to the smallest it allows: every toolbar
// control is either shown whole or reached through "»" at the toolbar's
// right end, whose menu runs the same command; at the design size "»" is
// not there.
#include "Editbtn.h"
#include "MainFm.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace WindowTest;

class TNarrowWindowTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    void ResizeTo(int Width, int Height) {
        Form->resize(Width, Height);
        QTRY_COMPARE(Form->ToolBar->width(), Form->width());
    }
    // The "»" menu as it opens.
    QList<QAction*> MoreEntries() {
        emit Form->MenuMore->aboutToShow();
        return Form->MenuMore->actions();
    }
    QAction* MoreEntry(const QString& Text) {
        for (QAction* entry : MoreEntries())
            if (entry->text() == Text)
                return entry;
        return nullptr;
    }
    // The name a control has in the "»" menu.
    QString EntryName(QWidget* Control) {
        return Control == Form->ButtonEditStop
                   ? "Stop at Generation " + Form->ButtonEditStop->text() + "..."
                   : Control->toolTip();
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void EveryToolBarControlIsShownOrInTheMoreMenu_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("hidden"); // controls in the "»" menu
        QTest::newRow("design size") << 598 << 333 << 0;
        QTest::newRow("500 x 400") << 500 << 400 << 2;
        QTest::newRow("smallest") << 300 << 300 << 4;
    }
    void EveryToolBarControlIsShownOrInTheMoreMenu() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, hidden);
        ResizeTo(width, height);
        QCOMPARE(Form->minimumSize(), QSize(300, 300));
        const int shownRight =
            Form->ButtonMore->isHidden() ? Form->ToolBar->width() : Form->ButtonMore->x();
        int hiddenCount = 0;
        for (QWidget* control : Form->ToolBarControls()) {
            if (control->isHidden()) {
                ++hiddenCount;
                QVERIFY2(MoreEntry(EntryName(control)) != nullptr, qPrintable(EntryName(control)));
            } else {
                QVERIFY2(control->geometry().right() < shownRight, qPrintable(EntryName(control)));
                QVERIFY(MoreEntry(EntryName(control)) == nullptr);
            }
        }
        QCOMPARE(hiddenCount, hidden);
        QCOMPARE(Form->ButtonMore->isHidden(), hidden == 0);
        if (hidden > 0)
            QVERIFY(Form->ButtonMore->geometry().right() < Form->ToolBar->width());
    }

    // At the smallest size the entries run the commands of their controls.
    void TheMoreMenuRunsTheHiddenCommands() {
        ResizeTo(300, 300);
        PutCells(*Form, Glider);
        MoreEntry("Fit Pattern")->trigger();
        QCOMPARE(int(Form->Zoom()), 8);

        QMenu* delays = MoreEntry("Delay")->menu();
        QVERIFY(delays != nullptr);
        QVERIFY(delays->actions().at(0)->isChecked());
        delays->actions().at(3)->trigger();
        QCOMPARE(int(ViewOptions->DelayIndex), 3);
        QCOMPARE(ViewOptions->DelayTime, 1000);
        QCOMPARE(Form->ComboBoxDelay->currentIndex(), 3);
        QVERIFY(MoreEntry("Delay")->menu()->actions().at(3)->isChecked());

        MoreEntry("Show")->menu()->actions().at(1)->trigger();
        QCOMPARE(ViewOptions->ShowEvery, 2);

        // The stop generation is edited in the Options dialog.
        bool options = false;
        OnModal([&options](QDialog& dialog) {
            options = qobject_cast<TViewParamsDlg*>(&dialog) != nullptr;
            dialog.reject();
        });
        MoreEntry("Stop at Generation 0...")->trigger();
        QVERIFY(options);

        // Wide again: everything is back in the toolbar.
        ResizeTo(598, 333);
        QVERIFY(Form->ButtonMore->isHidden());
        QVERIFY(!Form->ButtonFit->isHidden());
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TNarrowWindowTest>(argc, argv);
}
#include "NarrowWindowTest.moc"
