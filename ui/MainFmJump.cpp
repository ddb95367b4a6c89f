// View > Go To Generation: a jump from the current field to any later
// generation by the run loop, with the engines quorvan-cli chooses, under a
// progress dialog that can cancel. The window's pattern goes there, in the
// engine that ran it, as one undoable step; a cancelled jump stops at the
// generation it reached.
#include "MainFm.h"

#include "GoToGenerationDg.h"
#include "MsgBox.h"
#include "PopulationDock.h"
#include "StepProgress.h"

namespace {

const char* const JumpCaption = "Go To Generation";

// The progress dialog of a jump from From to Target: its label tells the
// generation reached, and its Cancel ends the jump; it shows after 0.3 s.
class TJumpProgress {
public:
    TJumpProgress(int64_t From, int64_t Target, QWidget* Parent)
        : FTarget(QString::number(Target)), FReached(From), FFrom(From),
          FBox(JumpCaption, "Computing generation " + FTarget + "...", Parent, 300) {
        FBox.SizeFor(ReachedText(Target));
        FBox.SetLabelSource([this] { return ReachedText(FReached); });
    }

    // Reached is told each generation the jump reaches; the label shows the
    // latest when the box sees its events, a few times a second.
    TStepControl Control(const std::function<void(int64_t)>& Reached) {
        TStepControl control = FBox.Control();
        control.Progress = [this, Reached](int64_t Done) {
            FReached = FFrom + Done;
            Reached(FReached);
        };
        return control;
    }

private:
    QString ReachedText(int64_t Reached) const {
        return "Computing generation " + FTarget + ": " + QString::number(Reached) + " reached...";
    }

    QString FTarget;
    int64_t FReached;
    int64_t FFrom;
    TStepProgress FBox;
};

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
                JumpCaption, mbIconStop);
            return;
        }
        JumpToGeneration(target);
    });
}

void TMainForm::JumpToGeneration(int64_t Target) {
    FStepBack.Forget();
    FField->SetFieldBudget(FRunBudget);
    FField->SetGeneration(FGeneration);
    // One step from the generation before to the one reached, also when
    // the jump is cancelled or fails part way.
    EditStep([&] {
        FEditing.WholeFieldStep(*FField, FGeneration, JumpCaption, [&] {
            TJumpProgress progress(FGeneration, Target, this);
            FRunLoop->Jump(FGeneration, Target, progress.Control([this](int64_t Reached) {
                PopulationDock->Reached(
                    Reached, [&] { return SampleOf(Reached, *FField); }, false);
            }));
            return FGeneration;
        });
    });
}
