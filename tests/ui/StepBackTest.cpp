// View > Step Back in the window: back through the generations a run showed
// as a run from the start had them, to where the run series began; Undo
// still about the series; an edit begins the history anew.
#include "Editbtn.h"
#include "MainFm.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QTest>

#include <random>
#include <utility>
#include <vector>

using namespace WindowTest;

class TStepBackTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    using TShown = std::vector<std::pair<int64_t, TCellSet>>;

    void PutSoup() {
        std::mt19937 random(11);
        std::bernoulli_distribution live(0.4);
        TCellSet soup;
        for (int32_t y = -16; y < 16; ++y)
            for (int32_t x = -16; x < 16; ++x)
                if (live(random))
                    soup.insert({x, y});
        PutCells(*Form, soup);
    }

    // Runs to Stop, showing every ShowEvery generations; what each display showed.
    TShown RunShowing(int ShowEvery, int64_t Stop) {
        ViewOptions->ShowEvery = ShowEvery;
        Form->ButtonEditStop->setText(QString::number(Stop));
        TShown shown{{Form->Generation(), LiveCells(Form->Field())}};
        Form->ViewRun->trigger();
        while (!IdleOnce())
            if (Form->Generation() != shown.back().first)
                shown.emplace_back(Form->Generation(), LiveCells(Form->Field()));
        return shown;
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    // Two runs of one series, then back through every display of both.
    void stepsBackThroughEveryShownGenerationToTheSeriesStart() {
        PutSoup();
        TShown shown = RunShowing(3, 30);
        const TShown second = RunShowing(7, 80);
        shown.insert(shown.end(), second.begin() + 1, second.end());
        QVERIFY(shown.size() > 15);
        for (size_t i = shown.size() - 1; i-- > 0;) {
            QVERIFY(Form->ViewStepBack->isEnabled());
            Form->ViewStepBack->trigger();
            QCOMPARE(Form->Generation(), shown[i].first);
            QVERIFY(LiveCells(Form->Field()) == shown[i].second);
        }
        QVERIFY(!Form->ViewStepBack->isEnabled());
        Form->ViewStepBack->trigger();
        QCOMPARE(Form->Generation(), int64_t{0});
    }

    // Shift+Space on the field steps back; Space steps on.
    void shiftSpaceStepsBack() {
        PutSoup();
        const TCellSet start = LiveCells(Form->Field());
        Form->PaintBoxField->setFocus();
        QTest::keyClick(Form->PaintBoxField, Qt::Key_Space);
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->Generation(), int64_t{1});
        QTest::keyClick(Form->PaintBoxField, Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(Form->Generation(), int64_t{0});
        QVERIFY(LiveCells(Form->Field()) == start);
        // At the start Shift+Space does nothing, and no Step either.
        QTest::keyClick(Form->PaintBoxField, Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(Form->Generation(), int64_t{0});
        QVERIFY(!Form->Running());
    }

    // Undo after stepping back returns to where the series began, Redo to the step back.
    void undoTakesBackTheSeriesWithItsStepsBack() {
        PutSoup();
        const TShown shown = RunShowing(5, 40);
        Form->ViewStepBack->trigger();
        Form->ViewStepBack->trigger();
        QCOMPARE(Form->Generation(), int64_t{30});
        Form->EditUndo->trigger();
        QCOMPARE(Form->Generation(), int64_t{0});
        QVERIFY(LiveCells(Form->Field()) == shown.front().second);
        QVERIFY(!Form->ViewStepBack->isEnabled());
        Form->EditRedo->trigger();
        QCOMPARE(Form->Generation(), int64_t{30});
        QVERIFY(LiveCells(Form->Field()) == shown[shown.size() - 3].second);
    }

    // After a step back an edit begins the history there: the next run
    // steps back no further than the edited field.
    void anEditBeginsTheHistoryAnew() {
        PutSoup();
        RunShowing(4, 20);
        Form->ViewStepBack->trigger();
        QCOMPARE(Form->Generation(), int64_t{16});
        Form->SelectCells({0, 0, 7, 7});
        Form->UpdateEditMenu();
        Form->EditClear->trigger();
        QVERIFY(!Form->ViewStepBack->isEnabled());
        const TCellSet edited = LiveCells(Form->Field());
        RunShowing(4, 24);
        Form->ViewStepBack->trigger();
        QCOMPARE(Form->Generation(), int64_t{20});
        Form->ViewStepBack->trigger();
        QCOMPARE(Form->Generation(), int64_t{16});
        QVERIFY(LiveCells(Form->Field()) == edited);
        QVERIFY(!Form->ViewStepBack->isEnabled());
    }
};

int main(int Argc, char** Argv) {
    return RunWindowTests<TStepBackTest>(Argc, Argv);
}

#include "StepBackTest.moc"
