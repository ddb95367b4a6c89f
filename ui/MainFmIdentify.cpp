// View > Identify: what the pattern is, from the current generation on, run
// on a copy so that the field and its counter stay: in HashLife, where each
// generation's hash costs what its step does, but for a bounded grid, which
// only the block engine runs; a progress box with
// Cancel for a long search, the report's lines in a box.
#include "MainFm.h"

#include "BlockUniverse.h"
#include "CellTiles.h"
#include "HashLifeUniverse.h"
#include "MsgBox.h"
#include "PatternIdentify.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QStringList>

namespace {

const char* const IdentifyCaption = "Identify";

} // namespace

void TMainForm::IdentifyPattern() {
    WithRunPaused([this] {
        std::unique_ptr<TLifeUniverse> copy;
        if (FField->Rule().Grid().Bounded())
            copy = std::make_unique<TBlockUniverse>();
        else
            copy = std::make_unique<THashLifeUniverse>();
        TLifeUniverse& universe = *copy;
        universe.SetRule(FField->Rule());
        TCellsSnapshot cells;
        cells.Take(*FField);
        cells.Restore(universe);
        universe.SetGeneration(FGeneration);
        QProgressDialog progress("Identifying the pattern...", "Cancel", 0, 0, this);
        progress.setWindowTitle(IdentifyCaption);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        progress.setValue(0);
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        TStepControl control;
        control.Progress = [&](int64_t Done) {
            progress.setLabelText("Identifying the pattern: " + QString::number(Done) +
                                  " generations run...");
        };
        control.Cancelled = [&] {
            if (sinceEvents.elapsed() < 50)
                return false;
            sinceEvents.restart();
            QApplication::processEvents();
            return progress.wasCanceled();
        };
        const auto found = ::IdentifyPattern(universe, IdentifyLimit, control);
        progress.reset();
        if (!found)
            return;
        QStringList lines;
        for (const std::string& line : IdentificationLines(*found, FField->Rule()))
            lines << QString::fromStdString(line);
        ShowMessageBox(lines.join('\n'), IdentifyCaption, mbOk);
    });
}
