// View > Identify in the window: the report of the pattern from the current
// generation in a box, the field and its counter untouched.
#include "MainFm.h"
#include "MsgBox.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QTest>

using namespace WindowTest;

class TIdentifyTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    void reportsTheGliderAndLeavesTheField() {
        PutCells(*Form, Glider);
        Form->SetGeneration(7);
        TPresetMessageBox box;
        Form->ViewIdentify->trigger();
        QCOMPARE(box.Shown.size(), size_t{1});
        QCOMPARE(box.Shown[0].Caption, QString("Identify"));
        const QStringList lines = box.Shown[0].Text.split('\n');
        QCOMPARE(lines.value(0), QString("kind: spaceship"));
        QVERIFY(lines.contains("period: 4"));
        QVERIFY(lines.contains("displacement: 1 1"));
        QVERIFY(lines.contains("apgcode: xq4_153"));
        QCOMPARE(Form->Generation(), int64_t{7});
        QVERIFY(LiveCells(Form->Field()) == Glider);
    }

    // A blinker from its vertical phase: the same report in either phase.
    void reportsAnOscillatorFromAnyPhase() {
        PutCells(*Form, TCellSet{{0, -1}, {0, 0}, {0, 1}});
        TPresetMessageBox box;
        Form->ViewIdentify->trigger();
        QCOMPARE(box.Shown.size(), size_t{1});
        const QStringList lines = box.Shown[0].Text.split('\n');
        QCOMPARE(lines.value(0), QString("kind: oscillator"));
        QVERIFY(lines.contains("period: 2"));
        QVERIFY(lines.contains("apgcode: xp2_7"));
    }
};

int main(int Argc, char** Argv) {
    return RunWindowTests<TIdentifyTest>(Argc, Argv);
}

#include "IdentifyTest.moc"
