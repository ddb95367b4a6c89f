// View > Identify: what the pattern is, from the current generation on, run
// on a copy so that the field and its counter stay: in HashLife, where each
// generation's hash costs what its step does, but for a bounded grid, which
// only the block engine runs; a progress box with
// Cancel for a long search, the report's lines in a box.
#include "MainFm.h"

#include "MsgBox.h"
#include "PatternIdentify.h"
#include "StepProgress.h"

#include <QStringList>

namespace {

const char* const IdentifyCaption = "Identify";

} // namespace

void TMainForm::IdentifyPattern() {
    WithRunPaused([this] {
        const std::unique_ptr<TLifeUniverse> copy = FField->Copy(leHash);
        TLifeUniverse& universe = *copy;
        universe.SetGeneration(FGeneration);
        TStepProgress progress(IdentifyCaption, "Identifying the pattern...", this);
        TStepControl control = progress.Control();
        control.Progress = [&](int64_t Done) {
            progress.SetLabel("Identifying the pattern: " + QString::number(Done) +
                              " generations run...");
        };
        const auto found = ::IdentifyPattern(universe, IdentifyLimit, control);
        progress.Close();
        if (!found)
            return;
        QStringList lines;
        for (const std::string& line : IdentificationLines(*found, FField->Rule()))
            lines << QString::fromStdString(line);
        ShowMessageBox(lines.join('\n'), IdentifyCaption, mbOk);
    });
}
