// View > Step Back: the generation shown before the current one, computed
// again from the step-back store's nearest snapshot with the engines a run
// chooses (HashLife takes a breeder's thousands of generations in an
// instant), under a progress box that can cancel (shown only for a long
// recomputation).
#include "MainFm.h"

#include "CellTiles.h"
#include "StepProgress.h"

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
    TStepProgress progress("Step Back", "Computing the previous generation...", this);
    const TStepControl control = progress.Control();
    TEngineRun universe(laAuto, MaxGenerations);
    universe.SetRule(FField->Rule());
    universe.SetFieldBudget(FRunBudget);
    const auto generation = FStepBack.StepBack(universe, control);
    progress.Close();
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
