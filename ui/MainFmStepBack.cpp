// View > Step Back: the generation shown before the current one, computed
// again from the step-back store's nearest snapshot by the block engine
// under a progress box that can cancel (shown only for a long recomputation).
#include "MainFm.h"

#include "BlockUniverse.h"
#include "CellTiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

void TMainForm::KeepShownGeneration() {
    FStepBack.Shown(*FField, FGeneration);
}

// Only while the field is the one the history last saw: an edit since
// leaves nothing to step back to before the next run.
bool TMainForm::CanStepBack() const {
    return FEditing.InRunSeries() && FStepBack.CanStepBack() &&
           FStepBack.LastShown() == FGeneration;
}

void TMainForm::StepBack() {
    FinishRun();
    if (!CanStepBack()) {
        UpdateEditMenu();
        RepaintAll();
        return;
    }
    QProgressDialog progress("Computing the previous generation...", "Cancel", 0, 0, this);
    progress.setWindowTitle("Step Back");
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setValue(0);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    TStepControl control;
    control.Cancelled = [&] {
        if (sinceEvents.elapsed() < 50)
            return false;
        sinceEvents.restart();
        QApplication::processEvents();
        return progress.wasCanceled();
    };
    TBlockUniverse universe;
    universe.SetRule(FField->Rule());
    const auto generation = FStepBack.StepBack(universe, control);
    progress.reset();
    if (!generation)
        return;
    // Within the run series' undo step, so that Undo still returns to where it began.
    FEditing.BeginRun(*FField, FGeneration);
    TCellsSnapshot previous;
    previous.Take(universe);
    previous.Restore(*FField);
    FGeneration = *generation;
    FEditing.EndRun(*FField, FGeneration);
    UpdateEditMenu();
    RepaintAll();
}
