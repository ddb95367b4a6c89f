// The window's generation counter past 32 bits: a run stops at a stop
// generation beyond 2147483647, Step goes one generation further there, and
// the status bar shows the counter and the speed whole.
#include "Editbtn.h"
#include "MainFm.h"
#include "StatusText.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QLabel>
#include <QTest>

#include <limits>

using namespace WindowTest;

// Drives a real main window through its own commands and reads back the counter, the field and the
// status panels. Each test gets a fresh window from init, sets the counter close to a limit rather
// than computing up to it, triggers Run or Step, and then pumps the idle loop by hand until the
// run ends. Errors collects what the window reports; cleanup requires it to be empty, so a test
// that expects a message must clear it first.
class TGenerationCounterTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    // Triggering Run or Step only starts the work; it is computed here, in idle calls, until one
    // returns true. A run that missed its stop generation would keep this loop going.
    void RunUntilStopped() {
        while (!IdleOnce()) {
        }
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    void runStopsAtAStopGenerationBeyond32Bits() {
        PutCells(*Form, Glider);
        Form->SetGeneration(2147483646);
        // The stop is 2 generations away, less than one stride of 3, so the last stride has to be
        // cut short: a full one would end at 2147483649.
        ViewOptions->ShowEvery = 3;
        Form->ButtonEditStop->setText("2147483648");
        QCOMPARE(ViewOptions->StopGeneration, int64_t{2147483648});
        Form->ViewRun->trigger();
        RunUntilStopped();
        QCOMPARE(Form->Generation(), int64_t{2147483648});
        QCOMPARE(Form->PanelInfoGeneration->text(), QString(" Generation: 2147483648"));
    }

    void stepBeyond32BitsComputesOneGeneration() {
        PutCells(*Form, Glider);
        Form->SetGeneration(4294967296);
        // With a stride of 7 set, Step must still advance by one, from 4294967296 to 4294967297.
        ViewOptions->ShowEvery = 7;
        Form->ViewStep->trigger();
        QCOMPARE(ViewOptions->StopGeneration, int64_t{4294967297});
        QCOMPARE(Form->ButtonEditStop->text(), QString("4294967297"));
        RunUntilStopped();
        QCOMPARE(Form->Generation(), int64_t{4294967297});
        QVERIFY(!Form->Running());
        // The stop generation Step showed is one the Options dialog accepts.
        QCOMPARE(TViewOptions::StrToStopGeneration("4294967297"), int64_t{4294967297});
    }

    // The counter ends at 2^63 - 1: a run stops there, in every Show mode,
    // and Run or Step there say why nothing more is computed.
    void runStopsAtTheCountersLargestValue_data() {
        QTest::addColumn<int>("showEvery");
        QTest::newRow("every 7th gen.") << 7;
        QTest::newRow("as fast as possible") << int{ShowAsFastAsPossible};
    }

    void runStopsAtTheCountersLargestValue() {
        QFETCH(int, showEvery);
        constexpr int64_t largest = std::numeric_limits<int64_t>::max();
        const TCellSet blinker = {{-1, 0}, {0, 0}, {1, 0}};
        PutCells(*Form, blinker);
        // At a stride of 7 the 11 generations left split into 7 and 4, so the last stride is
        // shortened. 11 is odd, so the horizontal blinker must end up vertical.
        Form->SetGeneration(largest - 11);
        ViewOptions->ShowEvery = showEvery;
        Form->ViewRun->trigger();
        RunUntilStopped();
        QCOMPARE(Form->Generation(), largest);
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{0, -1}, {0, 0}, {0, 1}}));
        for (QAction* command : {Form->ViewRun, Form->ViewStep}) {
            command->trigger();
            QCOMPARE(Errors.size(), size_t{1});
            QVERIFY2(Errors[0].find("largest value, 9223372036854775807") != std::string::npos,
                     Errors[0].c_str());
            // Without this the second command would find two errors, and cleanup would fail.
            Errors.clear();
            QVERIFY(!Form->Running());
            QCOMPARE(Form->Generation(), largest);
        }
    }

    void statusTextsBeyond32Bits_data() {
        QTest::addColumn<qint64>("generation");
        QTest::addColumn<int>("calcTime");
        QTest::addColumn<QString>("generationText");
        QTest::addColumn<QString>("speed");
        QTest::newRow("just past 32 bits")
            << qint64{2147483648} << 1000 << " Generation: 2147483648"
            << " Gen/sec: 2147483648.0";
        QTest::newRow("ten billion in 16 minutes 40")
            << qint64{10000000000} << 1000000 << " Generation: 10000000000"
            << " Gen/sec: 10000000.0";
        // The expected speed is the counter times 100 to the last digit; a double would round it
        // to end in 800.
        QTest::newRow("the largest in 11 ms") << qint64{std::numeric_limits<int64_t>::max()} << 11
                                              << " Generation: 9223372036854775807"
                                              << " Gen/sec: 922337203685477580700.0";
    }

    void statusTextsBeyond32Bits() {
        QFETCH(qint64, generation);
        QFETCH(int, calcTime);
        Form->SetGeneration(generation);
        // Setting the calculation time directly, in milliseconds, keeps the speed independent of
        // the clock: 10000000000 generations in 1000000 ms give 10000000.0.
        Form->RunLoop().SetCalcTime(calcTime);
        Form->PaintBoxInfoPaint(nullptr);
        QTEST(Form->PanelInfoGeneration->text(), "generationText");
        QTEST(Form->PanelInfoSpeed->text(), "speed");
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TGenerationCounterTest>(argc, argv);
}

#include "GenerationCounterTest.moc"
