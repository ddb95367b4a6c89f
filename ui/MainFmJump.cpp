// View > Go To Generation: a jump from the current field to any later
// generation with the HashLife universe, under a progress dialog that can
// cancel. The result replaces the field, as one undoable step, only when it
// fits the block field; otherwise the field and the counter stay.
#include "MainFm.h"

#include "GoToGenerationDg.h"
#include "HashLifeConvert.h"
#include "HashLifeUniverse.h"
#include "MsgBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace {

const char* const JumpCaption = "Go To Generation";

// Advances Universe by Generations under a modal progress dialog; false when
// the user cancelled it, with Universe as it was before the step under way.
bool AdvanceWithProgress(THashLifeUniverse& Universe, int64_t From, int64_t Generations,
                         QWidget* Parent) {
    QProgressDialog progress("Computing generation " + QString::number(From + Generations) +
                                 " with HashLife...",
                             "Cancel", 0, 0, Parent);
    progress.setWindowTitle(JumpCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // The dialog sees its events a few times a second while the steps run.
    Universe.SetInterrupt([&] {
        if (sinceEvents.elapsed() < 50)
            return false;
        sinceEvents.restart();
        QApplication::processEvents();
        return progress.wasCanceled();
    });
    try {
        Universe.Advance(Generations, [&](int64_t Done) {
            progress.setLabelText("Computing generation " + QString::number(From + Generations) +
                                  " with HashLife: " + QString::number(From + Done) +
                                  " reached...");
        });
    } catch (const THashLifeInterrupted&) {
        return false;
    }
    return true;
}

} // namespace

void TMainForm::GoToGeneration() {
    WithRunPaused([this] {
        int64_t target = FGeneration;
        if (!ExecuteGoToGenerationDialog(target, this) || target == FGeneration)
            return;
        if (target < FGeneration) {
            ShowMessageBox(
                "Generation " + QString::number(target) + " lies before the current generation " +
                    QString::number(FGeneration) + "; the field is computed forwards only",
                JumpCaption, mbOk);
            return;
        }
        THashLifeUniverse universe;
        FieldToUniverse(*FField, universe);
        if (!AdvanceWithProgress(universe, FGeneration, target - FGeneration, this))
            return;
        // Tried on the spare field first, so that a pattern past the field's
        // limits leaves the current one untouched.
        try {
            UniverseToField(universe, *FNextField);
        } catch (const TQuorvanError& error) {
            ShowMessageBox("Generation " + QString::number(target) + " does not fit the field (" +
                               QString::fromStdString(error.what()) +
                               "); the field and the generation stay as they were",
                           JumpCaption, mbOk);
            return;
        }
        FEditing.WholeFieldStep(*FField, FGeneration, [&] {
            UniverseToField(universe, *FField);
            FGeneration = target;
            return target;
        });
        UpdateEditMenu();
        RepaintAll();
    });
}
