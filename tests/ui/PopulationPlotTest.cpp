// View > Population Plot: off at first, shown and hidden from the View menu
// and its shortcut and kept with the window's state; fed by Run and by Go To
// Generation with the counts of the generations reached, sampled rather than
// counted each generation when the run is fast; cut back by Reset and Step
// Back; a logarithmic switch, the sample under the pointer, Save as CSV and PNG.
#include "PopulationPlot.h"
#include "BlockUniverse.h"
#include "Editbtn.h"
#include "GoToGenerationDg.h"
#include "MainFm.h"
#include "PopulationDock.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace WindowTest;

namespace {

const TCellSet RPentomino = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}};

// A clock that moves on by more than the plot's gap at every reading.
uint32_t RunningTicks() {
    Ticks += TPopulationDock::SampleGap;
    return Ticks;
}

} // namespace

class TPopulationPlotTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    TPopulationDock& Dock() { return *Form->PopulationDock; }
    const std::vector<TPopulationSample>& Samples() { return Dock().Series().Samples(); }

    // Drawn as an edit would draw it: the field and the status panel show it.
    void PutRPentomino() {
        PutCells(*Form, RPentomino);
        Form->RepaintAll();
    }

    void RunTo(int64_t Stop) {
        ViewOptions->ShowEvery = 1;
        Form->ButtonEditStop->setText(QString::number(Stop));
        Form->ViewRun->trigger();
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->Generation(), Stop);
    }

    // Every sample against the pattern run on its own to its generation.
    void VerifySamplesOfRun(const TCellSet& Start) {
        TBlockUniverse check;
        PutCells(check, Start);
        for (const TPopulationSample& sample : Samples()) {
            check.Step(sample.Generation - check.Generation());
            QCOMPARE(sample, SampleOf(sample.Generation, check));
        }
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    void offAtFirstToggledFromTheViewMenuAndKept() {
        QVERIFY(!Dock().isVisible());
        QAction* item = Form->ViewPopulationPlot;
        QVERIFY(Form->MenuView->actions().contains(item));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(Dock().isVisible());
        QVERIFY(item->isChecked());
        const TKeptState shown = Form->KeptState();
        Form->PaintBoxField->setFocus();
        QTest::keyClick(Form.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(!Dock().isVisible());
        // A window that starts with the kept state shows the plot again.
        CloseWindow();
        OpenWindow();
        QVERIFY(!Dock().isVisible());
        Form->ApplyKeptState(shown);
        QVERIFY(Dock().isVisible());
    }

    void aRunGivesTheShownGenerationsCounts() {
        SetTickSource(RunningTicks);
        PutRPentomino();
        RunTo(300);
        // Each generation shown, a gap apart on the clock: each one sampled.
        QCOMPARE(Samples().size(), size_t{301});
        QCOMPARE(Samples().front().Generation, int64_t{0});
        QCOMPARE(Samples().back().Generation, int64_t{300});
        VerifySamplesOfRun(RPentomino);
    }

    void aFastRunIsSampledNotCountedEachGeneration() {
        PutRPentomino();
        // The clock stands: no gap ever passes, and only where the run rests is counted.
        RunTo(300);
        QVERIFY2(Samples().size() <= 3, qPrintable(QString::number(Samples().size())));
        QCOMPARE(Samples().back().Generation, int64_t{300});
        VerifySamplesOfRun(RPentomino);
    }

    void resetAndStepBackCutOffWhatFollowed() {
        SetTickSource(RunningTicks);
        PutRPentomino();
        RunTo(40);
        Form->ViewStepBack->trigger();
        QCOMPARE(Samples().back().Generation, int64_t{39});
        VerifySamplesOfRun(RPentomino);
        Form->EditReset->trigger();
        QCOMPARE(Samples().size(), size_t{1});
        QCOMPARE(Samples()[0], (TPopulationSample{0, 5, 3, 3}));
        Form->FileNew->trigger();
        QCOMPARE(Samples().size(), size_t{1});
        QCOMPARE(Samples()[0], (TPopulationSample{0, 0, 0, 0}));
    }

    void goToGenerationGivesTheCountsItPasses() {
        SetTickSource(RunningTicks);
        PutRPentomino();
        OnModal([](QDialog& dialog) {
            static_cast<TGoToGenerationDlg&>(dialog).EditGeneration->setText("5000");
            dialog.accept();
        });
        Form->ViewGoToGeneration->trigger();
        QCOMPARE(Form->Generation(), int64_t{5000});
        QVERIFY2(Samples().size() > 10, qPrintable(QString::number(Samples().size())));
        QCOMPARE(Samples().back().Generation, int64_t{5000});
        VerifySamplesOfRun(RPentomino);
    }

    void logarithmicSwitchAndTheSampleUnderThePointer() {
        SetTickSource(RunningTicks);
        Form->ViewPopulationPlot->trigger();
        PutRPentomino();
        RunTo(100);
        TPopulationPlot& plot = *Dock().Plot();
        QVERIFY(!plot.Logarithmic());
        Dock().LogarithmicBox()->click();
        QVERIFY(plot.Logarithmic());
        // The plot's left and right ends are the first and last samples.
        QCOMPARE(*plot.SampleAt(0), Samples().front());
        QCOMPARE(*plot.SampleAt(plot.width() - 1), Samples().back());
        const TPopulationSample& middle = *plot.SampleAt(plot.width() / 2);
        QVERIFY(middle.Generation > 20 && middle.Generation < 80);
        QCOMPARE(TPopulationPlot::SampleText(Samples().back()),
                 "Generation 100: population " + QString::number(Form->Field().Population()));
        QTest::mouseMove(&plot, QPoint(plot.width() - 1, plot.height() / 2));
        QTRY_COMPARE(QToolTip::text(), TPopulationPlot::SampleText(Samples().back()));
    }

    void savesTheSamplesAsCsvAndThePlotAsPng() {
        SetTickSource(RunningTicks);
        Form->ViewPopulationPlot->trigger();
        PutRPentomino();
        RunTo(50);
        QTemporaryDir folder;
        const QString csv = folder.filePath("population.csv");
        const QString png = folder.filePath("population.png");
        {
            TPresetFileChooser chooser({csv});
            Dock().findChild<QPushButton*>("PlotSaveCsv")->click();
        }
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QCOMPARE(text, QByteArray::fromStdString(Dock().Series().Csv()));
        QVERIFY(text.startsWith("generation,population,width,height\n0,5,3,3\n"));
        {
            TPresetFileChooser chooser({png});
            Dock().findChild<QPushButton*>("PlotSavePng")->click();
        }
        const QImage image(png);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), Dock().Plot()->grab().size());
        // A file that cannot be written is said so; the window goes on.
        {
            TPresetFileChooser chooser({folder.filePath("missing/population.csv")});
            Dock().findChild<QPushButton*>("PlotSaveCsv")->click();
        }
        QCOMPARE(Errors.size(), size_t{1});
        QVERIFY2(QString::fromStdString(Errors[0]).contains("Cannot write the samples to"),
                 Errors[0].c_str());
        Errors.clear();
        QCOMPARE(written.size(), static_cast<qint64>(text.size()));
    }
};

int main(int Argc, char** Argv) {
    return RunWindowTests<TPopulationPlotTest>(Argc, Argv);
}

#include "PopulationPlotTest.moc"
