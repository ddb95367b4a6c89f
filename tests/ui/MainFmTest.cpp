// Drives the real main window: run control with a clock of the test's own,
// the status texts, the viewport controls and mouse editing through real
// mouse events on the window.
#include "MainFm.h"
#include "IdleLoop.h"
#include "PaintBox.h"
#include "StatusText.h"
#include "TickCount.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"
#include "life_kernel.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <limits>

using namespace WindowTest;

namespace {

// The glider advanced Generations generations, computed by the engine directly.
TCellSet GliderAfter(int16_t Generations) {
    TBlockUniverse universe;
    PutCells(universe, Glider);
    universe.Step(Generations);
    return LiveCells(universe);
}

} // namespace

class TMainFormTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    bool StoppedLook() const {
        return Form->ViewRun->isEnabled() && !Form->ViewStop->isEnabled() &&
               !Form->ButtonRun->isChecked() && Form->ButtonStop->isChecked();
    }
    bool RunningLook() const {
        return !Form->ViewRun->isEnabled() && Form->ViewStop->isEnabled() &&
               Form->ButtonRun->isChecked() && !Form->ButtonStop->isChecked();
    }
    QPoint PixelPoint(int32_t X, int32_t Y) {
        return Form->PaintBoxField->mapTo(Form.get(), QPoint(X, Y));
    }
    // The rows of blocks the block field stores: a touched cell leaves one,
    // also when it stays dead.
    int LinesOfBlocks() {
        int lines = -1;
        Form->ChangePattern([&](TEngineRun& Pattern) { lines = Pattern.Field().LineCount(); });
        return lines;
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        // A test that takes the kernel tables away to make a batch fail leaves them built.
        BuildKernelTables();
    }

    // ---- Start-up and reset ----

    void startUpState() {
        QCOMPARE(Form->Zoom(), int16_t{1});
        QCOMPARE(Form->OriginX(), 0);
        QCOMPARE(Form->OriginY(), 0);
        QVERIFY(!Form->Running());
        QVERIFY(!Form->RunLoop().StopRequested());
        QVERIFY(StoppedLook());
        QVERIFY(Form->ViewZoomIn->isEnabled());
        QVERIFY(Form->ViewZoomOut->isEnabled()); // zooming out goes on past 1x
        QCOMPARE(Form->ComboBoxZoom->currentText(), QString("1x"));
        QCOMPARE(Form->ScrollBarH->value(), 0);
        // The bars span the whole board, ten cells a position.
        QCOMPARE(Form->ScrollBarH->minimum(), -214748365);
        QCOMPARE(Form->ScrollBarV->maximum(), 214748364);
        QVERIFY(IdleOnce()); // no idle work before Run or Step
        QVERIFY(Form->minimumSize() == QSize(300, 300));
        Form->resize(100, 100);
        QVERIFY(Form->width() >= 300 && Form->height() >= 300);
    }

    void statusTexts_data() {
        QTest::addColumn<int32_t>("cursorX");
        QTest::addColumn<int32_t>("cursorY");
        QTest::addColumn<int32_t>("generation");
        QTest::addColumn<int32_t>("calcTime");
        QTest::addColumn<QString>("coord");
        QTest::addColumn<QString>("generationText");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("speed");
        QTest::newRow("start") << 0 << 0 << 0 << 0 << "      0 :       0"
                               << " Generation:      0"
                               << " Calc Time:  0:00:00.0"
                               << " Gen/sec: 0.0";
        QTest::newRow("just under a minute") << -12 << 5 << 5 << 59999 << "    -12 :       5"
                                             << " Generation:      5"
                                             << " Calc Time:  0:00:59.9"
                                             << " Gen/sec:      0.0";
        QTest::newRow("hours") << 12345678 << -1234567 << 1 << 3723456 << "12345678 : -1234567"
                               << " Generation:      1"
                               << " Calc Time:  1:02:03.4"
                               << " Gen/sec:      0.0";
        QTest::newRow("hundred hours") << 0 << 0 << 0 << 360000000 << "      0 :       0"
                                       << " Generation:      0"
                                       << " Calc Time: 100:00:00.0"
                                       << " Gen/sec:      0.0";
        QTest::newRow("last second of an hour") << 0 << 0 << 0 << 3599999 << "      0 :       0"
                                                << " Generation:      0"
                                                << " Calc Time:  0:59:59.9"
                                                << " Gen/sec:      0.0";
        QTest::newRow("full hour") << 0 << 0 << 0 << 3600000 << "      0 :       0"
                                   << " Generation:      0"
                                   << " Calc Time:  1:00:00.0"
                                   << " Gen/sec:      0.0";
        QTest::newRow("five in two seconds") << 0 << 0 << 5 << 2000 << "      0 :       0"
                                             << " Generation:      5"
                                             << " Calc Time:  0:00:02.0"
                                             << " Gen/sec:      2.5";
        QTest::newRow("one in 11 ms") << 0 << 0 << 1 << 11 << "      0 :       0"
                                      << " Generation:      1"
                                      << " Calc Time:  0:00:00.0"
                                      << " Gen/sec:    100.0";
        QTest::newRow("10 ms is too short to rate") << 0 << 0 << 900 << 10 << "      0 :       0"
                                                    << " Generation:    900"
                                                    << " Calc Time:  0:00:00.0"
                                                    << " Gen/sec: 0.0";
        QTest::newRow("300 per second") << 0 << 0 << 3000000 << 10000000 << "      0 :       0"
                                        << " Generation: 3000000"
                                        << " Calc Time:  2:46:40.0"
                                        << " Gen/sec:    300.0";
    }

    void statusTexts() {
        QFETCH(int32_t, cursorX);
        QFETCH(int32_t, cursorY);
        QFETCH(int32_t, generation);
        QFETCH(int32_t, calcTime);
        Form->SetCursorCell(cursorX, cursorY);
        Form->SetGeneration(generation);
        Form->RunLoop().SetCalcTime(calcTime);
        Form->PaintBoxInfoPaint(nullptr);
        QTEST(Form->PanelInfoCoord->text(), "coord");
        QCOMPARE(Form->PanelInfoFishs->text(), QString(" Fishes:       0"));
        QTEST(Form->PanelInfoGeneration->text(), "generationText");
        QTEST(Form->PanelInfoTime->text(), "time");
        QTEST(Form->PanelInfoSpeed->text(), "speed");
    }

    // A field may hold more than 2^31 cells (a 46340 x 46340 square and a
    // 300 x 300 one beside it); the count is shown whole, never as -1.
    void statusTextShowsFishCountsPast32Bits() {
        QCOMPARE(StatusTexts(0, 0, 2147485600, 0, 0)[spFishes], std::string(" Fishes: 2147485600"));
        QCOMPARE(StatusTexts(0, 0, int64_t{1} << 40, 0, 0)[spFishes],
                 std::string(" Fishes: 1099511627776"));
    }

    void statusShowsFishesAndTheRunInProgress() {
        PutCells(*Form, Glider);
        Form->RunLoop().SetCalcTime(1000);
        Form->StartRun(); // the run starts at 1000 ms on the stopwatch clock
        Ticks += 1500;
        Form->PaintBoxInfoPaint(nullptr);
        QCOMPARE(Form->PanelInfoFishs->text(), QString(" Fishes:       5"));
        QCOMPARE(Form->PanelInfoTime->text(), QString(" Calc Time:  0:00:02.5"));
        Form->WithRunPaused([this] {
            Form->PaintBoxInfoPaint(nullptr);
            QCOMPARE(Form->PanelInfoTime->text(), QString(" Calc Time:  0:00:01.0"));
        });
    }

    // ---- Run control ----

    void stopGenerationCutsTheBatch() {
        PutCells(*Form, Glider);
        Form->SetGeneration(10);
        ViewOptions->ShowEvery = 3;
        ViewOptions->StopGeneration = 12;
        Form->StartRun();
        QVERIFY(RunningLook());
        QVERIFY(!IdleOnce());
        QCOMPARE(Form->Generation(), 12);
        QCOMPARE(LiveCells(Form->Field()), GliderAfter(2));
        QVERIFY(!IdleOnce()); // the stop: drawn with the stopped look
        QVERIFY(!Form->Running());
        QVERIFY(StoppedLook());
        QCOMPARE(Form->PanelInfoGeneration->text(), QString(" Generation:     12"));
        QVERIFY(IdleOnce());

        // Run again: the stop generation equals the generation, so it runs on.
        Form->StartRun();
        for (int call = 0; call < 20; ++call)
            QVERIFY(!IdleOnce());
        QCOMPARE(Form->Generation(), 12 + 10 * 3);
        QVERIFY(Form->Running());
    }

    void everySeventhWithStopAtOne() {
        PutCells(*Form, Glider);
        ViewOptions->ShowEvery = 7;
        ViewOptions->StopGeneration = 1;
        Form->ViewRun->trigger();
        int calls = 0;
        while (!IdleOnce())
            ++calls;
        QCOMPARE(calls, 2);
        QCOMPARE(Form->Generation(), 1);
        QCOMPARE(LiveCells(Form->Field()), GliderAfter(1));
    }

    void asFastAsPossibleShowsManyPassesAtOnceAndStopsExactly() {
        PutCells(*Form, Glider);
        ViewOptions->ShowEvery = ShowAsFastAsPossible;
        ViewOptions->StopGeneration = 403;
        // A clock that moves a millisecond each time the frame reads it: a
        // frame of a screen refresh holds many passes, however fast the machine.
        Form->RunLoop().SetClock([now = TRunLoop::TClock::time_point{}]() mutable {
            return now += std::chrono::milliseconds(1);
        });
        Form->ViewRun->trigger();
        QVERIFY(!IdleOnce());
        QVERIFY(Form->Generation() > 8);
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->Generation(), 403);
        TCellSet expected;
        for (const auto& [x, y] : GliderAfter(3))
            expected.insert({x + 100, y + 100});
        QCOMPARE(LiveCells(Form->Field(), 128), expected);
    }

    void asFastAsPossibleHandsARegularPatternToHashLife() {
        // 2^30 generations would keep the block engine busy for minutes.
        PutCells(*Form, Glider);
        constexpr int64_t stop = (int64_t{1} << 30) + 3;
        ViewOptions->ShowEvery = ShowAsFastAsPossible;
        ViewOptions->StopGeneration = stop;
        Form->ViewRun->trigger();
        QElapsedTimer timer;
        timer.start();
        while (!IdleOnce())
            QVERIFY2(timer.elapsed() < 60000, "HashLife never took over");
        QCOMPARE(Form->Generation(), stop);
        QCOMPARE(Form->Field().Population(), uint64_t{5});
        TCellArea box{};
        QVERIFY(Form->Field().BoundingBox(box));
        TCellArea expected{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
        for (const auto& [x, y] : GliderAfter(3)) {
            expected.Left = std::min<int64_t>(expected.Left, x + (1 << 28));
            expected.Top = std::min<int64_t>(expected.Top, y + (1 << 28));
            expected.Right = std::max<int64_t>(expected.Right, x + (1 << 28));
            expected.Bottom = std::max<int64_t>(expected.Bottom, y + (1 << 28));
        }
        QCOMPARE(box.Left, expected.Left);
        QCOMPARE(box.Top, expected.Top);
        QCOMPARE(box.Right, expected.Right);
        QCOMPARE(box.Bottom, expected.Bottom);
    }

    void stepComputesOneGenerationWithTheStoppedLook() {
        PutCells(*Form, Glider);
        Form->SetGeneration(41);
        ViewOptions->ShowEvery = 5;
        Form->ViewStep->trigger();
        QCOMPARE(ViewOptions->StopGeneration, 42);
        QVERIFY(StoppedLook());
        while (!IdleOnce())
            QVERIFY(StoppedLook());
        QCOMPARE(Form->Generation(), 42);
        QCOMPARE(LiveCells(Form->Field()), GliderAfter(1));
        QCOMPARE(Form->PanelInfoGeneration->text(), QString(" Generation:     42"));
        Form->ButtonStep->click();
        QCOMPARE(ViewOptions->StopGeneration, 43);
    }

    void stepDuringARunEndsItOneGenerationLater() {
        ViewOptions->ShowEvery = 3;
        Form->StartRun();
        QVERIFY(!IdleOnce()); // 3
        QVERIFY(!IdleOnce()); // displayed
        QVERIFY(!IdleOnce()); // 6
        Form->StepRun();
        QCOMPARE(ViewOptions->StopGeneration, 7);
        QVERIFY(RunningLook());
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->Generation(), 7);
        QVERIFY(StoppedLook());
    }

    void runWhileRunningAndStopWhileStoppedChangeOnlyTheLook() {
        Form->StartRun();
        QVERIFY(!IdleOnce());
        Ticks += 300;
        Form->StartRun();
        QCOMPARE(Form->RunLoop().RunStart(), 0); // the run keeps its timing
        QCOMPARE(Form->Generation(), 1);
        Form->StopRun();
        QVERIFY(!IdleOnce());
        QVERIFY(IdleOnce());
        Form->StopRun();
        QVERIFY(StoppedLook());
        QVERIFY(IdleOnce());
        QVERIFY(!Form->RunLoop().StopRequested());
        QCOMPARE(Form->Generation(), 1);
    }

    void noStopGenerationNeverStops() {
        ViewOptions->StopGeneration = 0;
        Form->StartRun();
        for (int call = 0; call < 40; ++call)
            QVERIFY(!IdleOnce());
        QCOMPARE(Form->Generation(), 20);
    }

    // A batch is computed once the delay has passed and shown at once, so the
    // field is always the generation on the screen; Stop ends the run there.
    void delaySpacesTheDisplaysAndStopKeepsTheShownGeneration() {
        ViewOptions->DelayIndex = 3;
        ViewOptions->DelayTime = 1000;
        QSignalSpy repaints(Form.get(), &TMainForm::Repainted);
        Form->StartRun();
        QVERIFY(!IdleOnce()); // computes and shows generation 1
        QCOMPARE(Form->Generation(), 1);
        QCOMPARE(repaints.count(), 1);
        Ticks += 999;
        QVERIFY(!IdleOnce());
        QCOMPARE(repaints.count(), 1);
        QCOMPARE(Form->Generation(), 1);
        QCOMPARE(Form->IdleWaitTime(), 1);
        Ticks += 1;
        QVERIFY(!IdleOnce()); // one second later: the next batch is due
        QCOMPARE(Form->Generation(), 1);
        QVERIFY(!IdleOnce());
        QCOMPARE(Form->Generation(), 2);
        QCOMPARE(repaints.count(), 2);
        QCOMPARE(Form->PanelInfoGeneration->text(), QString(" Generation:      2"));
        Ticks += 400;
        QCOMPARE(Form->IdleWaitTime(), 600);
        Form->StopRun();
        QVERIFY(!IdleOnce());
        QCOMPARE(repaints.count(), 3);
        QCOMPARE(Form->Generation(), 2); // the generation on the screen
        QCOMPARE(Form->RunLoop().CalcTime(), 1400);
        QCOMPARE(Form->IdleWaitTime(), 0);
    }

    void runsAddUpAndClearResetsEverything() {
        PutCells(*Form, Glider);
        Form->StartRun();
        for (int call = 0; call < 6; ++call)
            QVERIFY(!IdleOnce());
        Ticks += 2000;
        Form->StopRun();
        QVERIFY(!IdleOnce());
        Ticks += 10000; // stopped time does not count
        Form->StartRun();
        QVERIFY(!IdleOnce());
        Ticks += 3000;
        Form->ButtonStop->click();
        QVERIFY(!IdleOnce());
        QCOMPARE(Form->RunLoop().CalcTime(), 5000);
        QCOMPARE(Form->PanelInfoTime->text(), QString(" Calc Time:  0:00:05.0"));

        // Clear during a run.
        Form->SetZoom(3);
        ViewOptions->ShowEvery = 2;
        Form->ScrollBarH->setValue(100);
        Form->StartRun();
        QVERIFY(!IdleOnce());
        QTest::mousePress(Window(), Qt::LeftButton, {}, PixelPoint(10, 10));
        QVERIFY(Form->Drawing());
        Ticks += 700;
        Form->FileNew->trigger();
        QVERIFY(!Form->Running());
        QCOMPARE(Form->Generation(), 0);
        QCOMPARE(Form->RunLoop().CalcTime(), 0);
        QCOMPARE(Form->OriginX(), 0);
        QCOMPARE(Form->ScrollBarH->value(), 0);
        QCOMPARE(ViewOptions->StopGeneration, 0);
        QVERIFY(!Form->Drawing());
        QCOMPARE(Form->Field().Population(), uint64_t{0});
        QVERIFY(StoppedLook());
        QCOMPARE(Form->Zoom(), int16_t{3});
        QCOMPARE(ViewOptions->ShowEvery, 2);
        QCOMPARE(Form->PanelInfoTime->text(), QString(" Calc Time:  0:00:00.0"));
        QCOMPARE(Form->PanelInfoGeneration->text(), QString(" Generation:      0"));
        QCOMPARE(Form->PanelInfoSpeed->text(), QString(" Gen/sec: 0.0"));
        QVERIFY(IdleOnce());
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, PixelPoint(10, 10));
    }

    // Reset goes back to the start of the runs; their time goes with them,
    // also when it comes during a run.
    void resetClearsTheCalculationTime() {
        PutCells(*Form, Glider);
        for (const bool running : {false, true}) {
            Form->StartRun();
            for (int call = 0; call < 6; ++call)
                QVERIFY(!IdleOnce());
            Ticks += 2500;
            if (!running) {
                Form->StopRun();
                QVERIFY(!IdleOnce());
                QCOMPARE(Form->PanelInfoTime->text(), QString(" Calc Time:  0:00:02.5"));
            }
            Form->EditReset->trigger();
            QVERIFY(!Form->Running());
            QCOMPARE(Form->Generation(), 0);
            QCOMPARE(Form->RunLoop().CalcTime(), 0);
            QCOMPARE(Form->PanelInfoTime->text(), QString(" Calc Time:  0:00:00.0"));
            QCOMPARE(Form->PanelInfoSpeed->text(), QString(" Gen/sec: 0.0"));
            QCOMPARE(LiveCells(Form->Field()), Glider);
        }
    }

    void modalDialogPausesTheRun() {
        Form->StartRun();
        QVERIFY(!IdleOnce());
        Form->WithRunPaused([this] {
            Ticks += 5000;
            QVERIFY(IdleOnce());
            QVERIFY(IdleOnce());
            QCOMPARE(Form->Generation(), 1);
        });
        QVERIFY(!IdleOnce());
        QVERIFY(!IdleOnce());
        QCOMPARE(Form->Generation(), 2);
        Form->StopRun();
        QVERIFY(!IdleOnce());
        QCOMPARE(Form->RunLoop().CalcTime(), 5000); // the dialog's time is running time
    }

    void failedBatchEndsTheRunAndIsReported() {
        PutCells(*Form, Glider);
        Form->StartRun();
        QVERIFY(!IdleOnce());
        QVERIFY(!IdleOnce());
        const TCellSet shown = GliderAfter(1);
        ReleaseKernelTables(); // the generation step now refuses to run
        bool done = true;
        std::string message;
        try {
            Form->AppIdle(nullptr, done);
        } catch (const TQuorvanError& error) {
            message = error.what();
        }
        QVERIFY(!message.empty());
        QVERIFY(!done);
        QCOMPARE(Form->Generation(), 1);
        QCOMPARE(LiveCells(Form->Field()), shown);
        QVERIFY(StoppedLook());
        BuildKernelTables();
        QVERIFY(!IdleOnce()); // the stop, no further batch
        QVERIFY(!Form->Running());
        QCOMPARE(Form->Generation(), 1);
    }

    void idleLoopRunsTheProgramAndRestsWhenStopped() {
        SetTickSource(nullptr);
        Form->ResetRunState();
        TIdleLoop idle([this](bool& done) { Form->AppIdle(nullptr, done); },
                       [this] { return Form->IdleWaitTime(); });
        QTRY_VERIFY(!idle.Waiting());
        QTest::mouseClick(Form->ButtonRun, Qt::LeftButton); // the input wakes the loop
        QTRY_VERIFY(Form->Generation() >= 5);
        QTest::mouseClick(Form->ButtonStop, Qt::LeftButton);
        QTRY_VERIFY(!Form->Running());
        QTRY_VERIFY(!idle.Waiting());
        const int32_t generation = Form->Generation();
        QTest::qWait(50);
        QCOMPARE(Form->Generation(), generation);

        // A delay lets the loop sleep instead of polling.
        ViewOptions->DelayTime = 1000;
        QTest::mouseClick(Form->ButtonRun, Qt::LeftButton);
        QTRY_VERIFY(!Form->RunLoop().ComputesNext());
        QTRY_VERIFY(idle.WaitInterval() > 500);
        QTest::mouseClick(Form->ButtonStop, Qt::LeftButton);
        QTRY_VERIFY(!Form->Running());
        QCOMPARE(Form->Generation(), generation + 1);
        QVERIFY(Errors.empty());
    }

    // ---- Viewport ----

    void scrollStepsFollowTheZoom() {
        // Cells of an arrow step and of a page step: the design's at 1x to
        // 8x, 10 and 80 pixels' worth zoomed out.
        struct TSteps {
            int16_t Zoom;
            int32_t Line, Page;
        };
        const TSteps steps[] = {{1, 10, 80},   {2, 10, 40},   {3, 10, 20},        {4, 10, 20},
                                {5, 10, 10},   {6, 10, 10},   {7, 10, 10},        {8, 10, 10},
                                {-1, 20, 160}, {-3, 80, 640}, {-10, 10240, 81920}};
        for (const TSteps& test : steps) {
            Form->ComboBoxZoom->activated(ZoomItemIndex(test.Zoom));
            QCOMPARE(Form->Zoom(), test.Zoom);
            Form->ViewCenter->trigger();
            Form->ScrollBarH->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            QCOMPARE(Form->OriginX(), test.Line);
            Form->ScrollBarV->triggerAction(QAbstractSlider::SliderPageStepAdd);
            QCOMPARE(Form->OriginY(), test.Page);
            QCOMPARE(Form->OriginX(), test.Line);
        }
        // The bars reach the board's edges and keep the origin's place within its ten cells.
        Form->SetView(1, 2, 0);
        Form->ScrollBarH->setValue(std::numeric_limits<int>::min());
        QCOMPARE(Form->OriginX(), INT32_MIN);
        Form->ScrollBarH->setValue(std::numeric_limits<int>::max());
        QCOMPARE(Form->OriginX(), 2147483642);
    }

    void zoomCommandsKeepTheControlsInStep() {
        Form->ScrollBarH->setValue(7);
        QSignalSpy repaints(Form.get(), &TMainForm::Repainted);
        for (int step = 0; step < 7; ++step)
            Form->ViewZoomIn->trigger();
        QCOMPARE(Form->Zoom(), int16_t{8});
        QCOMPARE(Form->ComboBoxZoom->currentText(), QString("8x"));
        QVERIFY(!Form->ViewZoomIn->isEnabled());
        QVERIFY(Form->ViewZoomOut->isEnabled());
        QCOMPARE(Form->ScrollBarH->pageStep(), 1);
        QCOMPARE(Form->OriginX(), 70);
        QCOMPARE(repaints.count(), 7);
        Form->SetZoom(9);
        QCOMPARE(Form->Zoom(), int16_t{8});
        Form->ComboBoxZoom->activated(7); // the item already shown
        QCOMPARE(repaints.count(), 8);    // only the clamped request repainted
        Form->ViewZoomOut->trigger();
        QCOMPARE(Form->Zoom(), int16_t{7});
        QVERIFY(Form->ViewZoomIn->isEnabled());
        Form->SetZoom(0);
        QCOMPARE(Form->Zoom(), int16_t{1});
        QVERIFY(Form->ViewZoomOut->isEnabled());
        QCOMPARE(Form->ScrollBarV->pageStep(), 8);
        // Zoom Out goes on past 1x down to the scale that shows the whole board.
        Form->ViewZoomOut->trigger();
        QCOMPARE(Form->Zoom(), int16_t{-1});
        QCOMPARE(Form->ComboBoxZoom->currentText(), QString("1:2"));
        const int16_t deepest = Form->DeepestZoomNow();
        Form->SetZoom(-100);
        QCOMPARE(Form->Zoom(), deepest);
        QVERIFY(!Form->ViewZoomOut->isEnabled());
        QCOMPARE(Form->ComboBoxZoom->currentIndex(), Form->ComboBoxZoom->count() - 1);
        QCOMPARE(Form->ComboBoxZoom->currentText(), QString::fromStdString(ZoomItemText(deepest)));
        QCOMPARE(Form->OriginX(), 70);
        Form->ComboBoxZoom->activated(8);
        QCOMPARE(Form->Zoom(), int16_t{-1});
        Form->ViewZoomIn->trigger();
        QCOMPARE(Form->Zoom(), int16_t{1});
    }

    void centerRepaintsOnceWhenAlreadyCentred() {
        QSignalSpy repaints(Form.get(), &TMainForm::Repainted);
        Form->ViewCenter->trigger();
        QCOMPARE(repaints.count(), 1);
        Form->ScrollBarH->setValue(1);
        Form->ScrollBarV->setValue(-1000);
        repaints.clear();
        Form->ViewCenter->trigger();
        QCOMPARE(repaints.count(), 3);
        QCOMPARE(Form->OriginX(), 0);
        QCOMPARE(Form->OriginY(), 0);
        QCOMPARE(Form->ScrollBarV->value(), 0);
    }

    void resizeLaysOutTheEditPanel() {
        Form->PanelEdit->resize(600, 300);
        QCOMPARE(Form->PaintField->geometry(), QRect(2, 2, 579, 279));
        QCOMPARE(Form->ScrollBarH->geometry(), QRect(2, 281, 559, 17));
        QCOMPARE(Form->ScrollBarV->geometry(), QRect(581, 2, 17, 259));
        QCOMPARE(Form->BevelScrolls->pos(), QPoint(561, 261));
        QTRY_COMPARE(Form->PaintBoxField->size(), QSize(579, 279));
        // The bars run exactly along the field area of the paint box.
        QCOMPARE(Form->ScrollBarH->width(), Form->PaintBoxField->width() - 20);
        QCOMPARE(Form->ScrollBarV->height(), Form->PaintBoxField->height() - 20);
    }

    void drawnImageShowsFishesAndRulers() {
        Form->SetZoom(8);
        QTest::mouseClick(Window(), Qt::LeftButton, {}, CellPoint(0, 0));
        QCOMPARE(Form->Field().Population(), uint64_t{1});
        const QImage& image = Form->PaintBoxField->Image();
        const TViewInfiniteLifeField& field = Form->View();
        const QRgb band = Form->PaintField->palette().color(QPalette::Window).rgb();
        const QRgb fish = ~band | 0xff000000u;
        const QRgb background = ~Form->palette().color(QPalette::WindowText).rgb() | 0xff000000u;
        const char* shape[] = {"..XXXX..", ".XXXXXX.", ".XXXXXX.", ".XXXXXX.",
                               ".XXXXXX.", "..XXXX..", "........", "........"};
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                const QRgb pixel =
                    image.pixel(field.FOriginPixelX + column, field.FOriginPixelY + row);
                QCOMPARE(pixel, shape[row][column] == 'X' ? fish : background);
            }
        }
        QCOMPARE(image.pixel(field.FAreaWidth + 15, 3), band);
        QCOMPARE(image.pixel(3, field.FAreaHeight + 17), band);
        QCOMPARE(image.pixel(field.FOriginPixelX, field.FAreaHeight + 1),
                 Form->palette().color(QPalette::WindowText).rgb());
    }

    void menuShortcutsWorkFromAnywhereInTheWindow() {
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        Form->ScrollBarH->setFocus();
        QTest::keyClick(Form.get(), Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(Form->Zoom(), int16_t{2});
        QTest::keyClick(Form.get(), Qt::Key_Plus); // the main keyboard's plus is no shortcut
        QCOMPARE(Form->Zoom(), int16_t{2});
        QTest::keyClick(Form.get(), Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(Form->Zoom(), int16_t{1});
        Form->ScrollBarV->setValue(3);
        QTest::keyClick(Form.get(), Qt::Key_Backspace);
        QCOMPARE(Form->OriginY(), 0);
        QTest::keyClick(Form.get(), Qt::Key_Space);
        QCOMPARE(ViewOptions->StopGeneration, 1);
        QVERIFY(Form->Running());
    }

    // ---- Mouse editing ----

    void dragDrawsTheSameLineInEitherDirection_data() {
        QTest::addColumn<int32_t>("x0");
        QTest::addColumn<int32_t>("y0");
        QTest::addColumn<int32_t>("x1");
        QTest::addColumn<int32_t>("y1");
        QTest::addColumn<QString>("cells");
        const QString wide = "0,0 1,0 2,1 3,1 4,2 5,2";
        QTest::newRow("5,2 forwards") << 0 << 0 << 5 << 2 << wide;
        QTest::newRow("5,2 backwards") << 5 << 2 << 0 << 0 << wide;
        QTest::newRow("2,1 forwards") << 0 << 0 << 2 << 1 << "0,0 1,0 2,1";
        QTest::newRow("2,1 backwards") << 2 << 1 << 0 << 0 << "0,0 1,0 2,1";
        QTest::newRow("1,2 forwards") << 0 << 0 << 1 << 2 << "0,0 0,1 1,2";
        QTest::newRow("1,2 backwards") << 1 << 2 << 0 << 0 << "0,0 0,1 1,2";
        QTest::newRow("diagonal") << 0 << 0 << 3 << 3 << "0,0 1,1 2,2 3,3";
    }

    void dragDrawsTheSameLineInEitherDirection() {
        QFETCH(int32_t, x0);
        QFETCH(int32_t, y0);
        QFETCH(int32_t, x1);
        QFETCH(int32_t, y1);
        QFETCH(QString, cells);
        Form->SetZoom(4);
        QTest::mousePress(Window(), Qt::LeftButton, {}, CellPoint(x0, y0));
        QTest::mouseMove(Window(), CellPoint(x1, y1));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, CellPoint(x1, y1));
        TCellSet expected;
        for (const QString& cell : cells.split(' ')) {
            const QStringList xy = cell.split(',');
            expected.insert({xy[0].toInt(), xy[1].toInt()});
        }
        QCOMPARE(LiveCells(Form->Field()), expected);
        QVERIFY(!Form->Drawing());
        QCOMPARE(Form->CursorX(), x1);
        // The status follows at the next move: a move updates it before it edits.
        QTest::mouseMove(Window(), CellPoint(x1, y1 + 1));
        QCOMPARE(Form->PanelInfoFishs->text(),
                 QString(" Fishes: %1").arg(static_cast<int>(expected.size()), 7));
    }

    void dragLeavingTheViewEditsOnlyCellsInside() {
        Form->SetZoom(4);
        TViewInfiniteLifeField view = Form->View();
        view.CalcViewGeometry(0, 0, 4);
        const int32_t left = view.FLeftCell;
        const int32_t top = view.FTopCell;
        // From inside, leftwards out of the window (captured), then back in.
        QTest::mousePress(Window(), Qt::LeftButton, {}, CellPoint(left + 2, top + 1));
        QTest::mouseMove(Window(), PixelPoint(-41, 4 * 1 + 2)); // ten columns left of the view
        QCOMPARE(Form->CursorX(), left - 10);
        QTest::mouseMove(Window(), PixelPoint(-41, 4 * 5 + 2));
        QTest::mouseMove(Window(), CellPoint(left + 1, top + 5));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, CellPoint(left + 1, top + 5));
        const TCellSet expected = {{left + 2, top + 1},
                                   {left + 1, top + 1},
                                   {left, top + 1},
                                   {left, top + 5},
                                   {left + 1, top + 5}};
        QCOMPARE(LiveCells(Form->Field(), 200), expected);

        // Pixels 1 to 3 left of the area map to the first column; 4 to the one before.
        Form->ChangePattern([](TEngineRun& Pattern) { Pattern.Clear(); });
        QTest::mousePress(Window(), Qt::LeftButton, {}, CellPoint(left, top + 8));
        QTest::mouseMove(Window(), PixelPoint(-3, 4 * 9 + 1));
        QTest::mouseMove(Window(), PixelPoint(-4, 4 * 10 + 1));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, PixelPoint(-4, 4 * 10 + 1));
        QCOMPARE(LiveCells(Form->Field(), 200), (TCellSet{{left, top + 8}, {left, top + 9}}));
        QVERIFY(Errors.empty());
    }

    void clicksOutsideTheEditableCellsOnlyMoveTheCursor() {
        Form->SetZoom(2);
        TViewInfiniteLifeField field = Form->View();
        field.CalcViewGeometry(0, 0, 2);
        const bool partialColumn = field.FAreaWidth % 2 != 0;
        QList<QPoint> points = {PixelPoint(field.FAreaWidth + 5, 10),  // right ruler
                                PixelPoint(10, field.FAreaHeight + 5), // bottom ruler
                                CellPoint(0, 0)};                      // middle button
        if (partialColumn)
            points.append(PixelPoint(field.FAreaWidth - 1, 10));
        for (const QPoint& point : points) {
            const Qt::MouseButton button =
                point == CellPoint(0, 0) ? Qt::MiddleButton : Qt::LeftButton;
            QTest::mouseClick(Window(), button, {}, point);
            QVERIFY(!Form->Drawing());
            QCOMPARE(Form->Field().Population(), uint64_t{0});
        }
        QTest::mouseClick(Window(), Qt::LeftButton, {}, PixelPoint(field.FAreaWidth + 5, 10));
        field.CalcViewGeometry(0, 0, 2);
        QCOMPARE(Form->CursorX(), field.FLeftCell + (field.FAreaWidth + 5) / 2);
        QCOMPARE(Form->CursorY(), field.FTopCell + 5);
        QCOMPARE(LinesOfBlocks(), 0); // no cell was even touched
    }

    // A block dragged cell by cell during a run is whole in the generation
    // after the stroke: the run holds while a button is down, then goes on
    // from the field with the block in it.
    void strokeDuringARunHoldsItAndIsKept() {
        Form->SetZoom(4);
        PutCells(*Form, Glider);
        Form->StartRun();
        for (int call = 0; call < 6; ++call)
            IdleOnce();
        const int32_t held = Form->Generation();
        QVERIFY(held > 0);
        QTest::mousePress(Window(), Qt::LeftButton, {}, CellPoint(-20, -20));
        for (const QPoint& cell : {QPoint(-19, -20), QPoint(-19, -19), QPoint(-20, -19)}) {
            QVERIFY(IdleOnce());
            QTest::mouseMove(Window(), CellPoint(cell.x(), cell.y()));
        }
        QCOMPARE(Form->Generation(), held);
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, CellPoint(-20, -19));
        for (int call = 0; call < 6; ++call)
            IdleOnce();
        QVERIFY(Form->Generation() > held);
        Form->StopRun();
        IdleOnce();
        const TCellSet block = {{-20, -20}, {-19, -20}, {-20, -19}, {-19, -19}};
        TCellSet kept;
        for (const auto& cell : LiveCells(Form->Field()))
            if (block.count(cell) != 0)
                kept.insert(cell);
        QCOMPARE(kept, block);
        QCOMPARE(Form->Field().Population(), uint64_t{9});
    }

    void bothButtonsDrawAndReleasingLeftErases() {
        Form->SetZoom(4);
        QTest::mousePress(Window(), Qt::RightButton, {}, CellPoint(0, 0));
        QVERIFY(Form->Erasing());
        QCOMPARE(Form->Field().Population(), uint64_t{0});
        QCOMPARE(LinesOfBlocks(), 1); // erasing still touched the cell
        QTest::mousePress(Window(), Qt::LeftButton, {}, CellPoint(0, 0));
        QTest::mouseMove(Window(), CellPoint(3, 0));
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, CellPoint(3, 0));
        QTest::mouseMove(Window(), CellPoint(1, 0));
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{0, 0}}));
        QTest::mouseRelease(Window(), Qt::RightButton, {}, CellPoint(1, 0));
        QTest::mouseMove(Window(), CellPoint(3, 3));
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{0, 0}}));
        QCOMPARE(Form->CursorX(), 3);
        QCOMPARE(Form->PanelInfoCoord->text(), QString("      3 :       3"));
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TMainFormTest>(argc, argv);
}

#include "MainFmTest.moc"
