// View > Go To Generation: a jump from the current field to any later
// generation by the run loop, with the engines quorvan-cli chooses, under a
// progress dialog that can cancel. The window's pattern goes there, in the
// engine that ran it, as one undoable step; a cancelled jump stops at the
// generation it reached.
#include "MainFm.h"

#include "GoToGenerationDg.h"
#include "MsgBox.h"
#include "PopulationDock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace {

const char* const JumpCaption = "Go To Generation";

// The progress dialog of a jump from From to Target: its label tells the
// generation reached, and its Cancel ends the jump.
class TJumpProgress {
public:
    TJumpProgress(int64_t From, int64_t Target, QWidget* Parent)
        : FTarget(QString::number(Target)), FReached(From), FFrom(From),
          FDialog(ReachedText(Target), "Cancel", 0, 0, Parent) {
        // Laid out for its longest text before it shows: a box that grew while
        // the steps run would stay unpainted where it grew until they let the
        // window system's events through.
        const QSize widest = FDialog.sizeHint();
        FDialog.setLabelText("Computing generation " + FTarget + "...");
        FDialog.resize(widest);
        FDialog.setWindowTitle(JumpCaption);
        FDialog.setWindowModality(Qt::WindowModal);
        FDialog.setMinimumDuration(300);
        // Starts the wait anew: the dialog's own clock, started by its constructor
        // with the default wait of 4 seconds, does not take the shorter one.
        FDialog.setValue(0);
        FSinceEvents.start();
    }

    // The dialog sees its events a few times a second while the run goes,
    // and its label is set as often: block passes come thousands of times a
    // second. Reached is told each generation the jump reaches.
    TStepControl Control(const std::function<void(int64_t)>& Reached) {
        TStepControl control;
        control.Progress = [this, Reached](int64_t Done) {
            FReached = FFrom + Done;
            Reached(FReached);
        };
        control.Cancelled = [this] {
            if (FSinceEvents.elapsed() < 50)
                return false;
            FSinceEvents.restart();
            // Set while hidden, a label would size the box to itself, shorter than the longest.
            if (FDialog.isVisible())
                FDialog.setLabelText(ReachedText(FReached));
            QApplication::processEvents();
            return FDialog.wasCanceled();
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
    QProgressDialog FDialog;
    QElapsedTimer FSinceEvents;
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
