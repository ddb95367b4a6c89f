// Options > "Stop when the pattern settles" in the window: a run stops once
// the pattern repeats, whatever generations it shows, and a box says where it
// settled as quorvan-cli --until-stable finds it; off, the run goes on to
// its stop generation; a run on from a settled pattern is not stopped again.
#include "Editbtn.h"
#include "MainFm.h"
#include "MsgBox.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QTest>

using namespace WindowTest;

namespace {

const TCellSet RPentomino = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}};
const QString Settled =
    "The pattern settled at generation 1103 with period 2; the run stopped at generation ";

} // namespace

class TSettleStopTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    void RunFromRPentomino(int32_t ShowEvery, int64_t Stop) {
        PutCells(*Form, RPentomino);
        Form->RepaintAll();
        ViewOptions->ShowEvery = ShowEvery;
        Form->ButtonEditStop->setText(QString::number(Stop));
        Form->ViewRun->trigger();
        while (!IdleOnce()) {
        }
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        ViewOptions->StopWhenSettled = false;
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    void aRunStopsWhereThePatternSettles_data() {
        QTest::addColumn<int>("showEvery");
        QTest::newRow("every generation") << 1;
        QTest::newRow("every 7th") << 7;
        QTest::newRow("as fast as possible") << int(ShowAsFastAsPossible);
    }
    void aRunStopsWhereThePatternSettles() {
        QFETCH(int, showEvery);
        TPresetMessageBox box;
        ViewOptions->StopWhenSettled = true;
        RunFromRPentomino(showEvery, 100000);
        QVERIFY(!Form->Running());
        // Seen once the period has passed, at the first display from there.
        QVERIFY2(Form->Generation() >= 1105, qPrintable(QString::number(Form->Generation())));
        const int64_t frame =
            showEvery == ShowAsFastAsPossible ? TMainForm::SettleFrameGenerations + 8 : showEvery;
        QVERIFY2(Form->Generation() < 1105 + frame,
                 qPrintable(QString::number(Form->Generation())));
        QTRY_COMPARE(box.Shown.size(), size_t{1});
        QCOMPARE(box.Shown[0].Text, Settled + QString::number(Form->Generation()));
        QCOMPARE(box.Shown[0].Caption, QString("Run"));
    }

    // Turned on in the Options dialog, over a block: a still life from the
    // generation shown, told after the first generation run.
    void theOptionsDialogTurnsItOnForTheGenerationShown() {
        TPresetMessageBox box;
        PutCells(*Form, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        Form->SetGeneration(40);
        Form->RepaintAll();
        OnModal([](QDialog& dialog) {
            auto& options = static_cast<TViewParamsDlg&>(dialog);
            QVERIFY(!options.CheckBoxStopWhenSettled->isChecked());
            options.CheckBoxStopWhenSettled->setChecked(true);
            options.accept();
        });
        Form->ViewParams->trigger();
        QVERIFY(ViewOptions->StopWhenSettled);
        Form->ButtonEditStop->setText("1000");
        Form->ViewRun->trigger();
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->Generation(), int64_t{41});
        QTRY_COMPARE(box.Shown.size(), size_t{1});
        QCOMPARE(box.Shown[0].Text, QString("The pattern settled at generation 40 with period 1; "
                                            "the run stopped at generation 41"));
    }

    void offARunGoesOnToItsStop() {
        TPresetMessageBox box;
        RunFromRPentomino(1, 1300);
        QCOMPARE(Form->Generation(), int64_t{1300});
        QTest::qWait(10);
        QVERIFY(box.Shown.empty());
    }

    void aRunOnFromTheSettledPatternIsNotStoppedAgain() {
        TPresetMessageBox box;
        ViewOptions->StopWhenSettled = true;
        RunFromRPentomino(3, 100000);
        QTRY_COMPARE(box.Shown.size(), size_t{1});
        const int64_t stopped = Form->Generation();
        Form->ButtonEditStop->setText(QString::number(stopped + 300));
        Form->ViewRun->trigger();
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->Generation(), stopped + 300);
        QTest::qWait(10);
        QCOMPARE(box.Shown.size(), size_t{1});
    }
};

int main(int Argc, char** Argv) {
    return RunWindowTests<TSettleStopTest>(Argc, Argv);
}

#include "SettleStopTest.moc"
