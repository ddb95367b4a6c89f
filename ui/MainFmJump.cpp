// Long runs in the window. View > Go To Generation: a jump from the current
// field to any later generation with the engines quorvan-cli chooses, under
// a progress dialog that can cancel;
// the result replaces the field, as one undoable step, only when it fits the
// block field; otherwise the field and the counter stay. And the frames of
// "As fast as possible" that a HashLife step computes.
#include "MainFm.h"

#include "EngineRun.h"
#include "GoToGenerationDg.h"
#include "HashLifeConvert.h"
#include "HashLifeUniverse.h"
#include "MsgBox.h"
#include "PopulationDock.h"
#include "VParamDg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace {

const char* const JumpCaption = "Go To Generation";

// A field's cells into another field, emptied first: a bounded grid's
// jump runs on the block field alone, never through HashLife.
void CopyCells(const TInfiniteLifeField& From, TInfiniteLifeField& To) {
    To.ClearField();
    for (int16_t lineIndex = 0; lineIndex < From.LineCount(); ++lineIndex) {
        const TLifeLine& line = From.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
            const TLifeBlock& block = *line.MassBlocks[blockIndex];
            for (int32_t row = 0; row < BlockSize; ++row)
                To.WriteRowSpan(block.Bits + row * BlockRowBytes, block.Key * BlockSize,
                                line.Key * BlockSize + row, BlockSize);
        }
    }
}

// The population and box of the generation Run has reached.
TPopulationSample RunSample(const TEngineRun& Run, int64_t Generation) {
    TPopulationSample sample;
    sample.Generation = Generation;
    sample.Population = Run.Population();
    TCellArea box{};
    if (Run.BoundingBox(box)) {
        sample.Width = box.Right - box.Left + 1;
        sample.Height = box.Bottom - box.Top + 1;
    }
    return sample;
}

// Runs Generations generations with the engines the run chooses, under a
// modal progress dialog, telling Reached each generation it reaches; false
// when the user cancelled it.
bool RunWithProgress(TEngineRun& Run, int64_t From, int64_t Generations, QWidget* Parent,
                     const std::function<void(int64_t)>& Reached) {
    const QString target = QString::number(From + Generations);
    const auto reachedText = [&](int64_t Reached) {
        return "Computing generation " + target + ": " + QString::number(Reached) + " reached...";
    };
    QProgressDialog progress(reachedText(From + Generations), "Cancel", 0, 0, Parent);
    // Laid out for its longest text before it shows: a box that grew while
    // the steps run would stay unpainted where it grew until they let the
    // window system's events through.
    const QSize widest = progress.sizeHint();
    progress.setLabelText("Computing generation " + target + "...");
    progress.resize(widest);
    progress.setWindowTitle(JumpCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // Starts the wait anew: the dialog's own clock, started by its constructor
    // with the default wait of 4 seconds, does not take the shorter one.
    progress.setValue(0);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // The dialog sees its events a few times a second while the run goes,
    // and its label is set as often: block passes come thousands of times a second.
    int64_t reached = From;
    Run.SetCancel([&] {
        if (sinceEvents.elapsed() < 50)
            return false;
        sinceEvents.restart();
        // Set while hidden, a label would size the box to itself, shorter than the longest.
        if (progress.isVisible())
            progress.setLabelText(reachedText(reached));
        QApplication::processEvents();
        return progress.wasCanceled();
    });
    try {
        Run.Run(Generations, [&](int64_t Done) {
            reached = From + Done;
            Reached(reached);
        });
    } catch (const TRunCancelled&) {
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
                JumpCaption, mbIconStop);
            return;
        }
        // The same run and choice of engine as quorvan-cli's; its time counts
        // as calculation time, cancelled or not.
        TEngineRun run(laAuto, 8);
        run.SetFieldBudget(FRunBudget);
        FField->SetGeneration(FGeneration);
        const bool bounded = FField->Rule().Grid().Bounded();
        if (bounded) {
            run.SetRule(FField->Rule());
            CopyCells(FField->Field(), run.Field());
        } else {
            FieldToUniverse(FField->Field(), run.Universe());
            run.LoadedIntoUniverse();
        }
        const int32_t started = FTimer->Elapsed();
        const bool reached =
            RunWithProgress(run, FGeneration, target - FGeneration, this, [&](int64_t Reached) {
                PopulationDock->Reached(
                    Reached, [&] { return RunSample(run, Reached); }, false);
            });
        const int32_t spent = WrapSub(FTimer->Elapsed(), started);
        FCalcTime = WrapAdd(FCalcTime, spent);
        // A run paused for the jump counts its own time from FRunStart: not this time again.
        FRunStart = WrapAdd(FRunStart, spent);
        if (!reached) {
            PaintBoxInfoPaint(this);
            return;
        }
        if (bounded) {
            FEditing.WholeFieldStep(*FField, FGeneration, JumpCaption, [&] {
                CopyCells(run.ResultField(), FField->Field());
                FGeneration = target;
                return target;
            });
            UpdateEditMenu();
            RepaintAll();
            return;
        }
        THashLifeUniverse& universe = run.ResultUniverse();
        // Tried on the spare field first, so that a pattern past the field's
        // limits leaves the current one untouched.
        try {
            if (!FieldCanTakeOn(universe))
                throw TQuorvanError("it has left the board or needs more memory than the field "
                                    "may take");
            UniverseToField(universe, FField->Spare());
        } catch (const TQuorvanError& error) {
            ShowMessageBox("Generation " + QString::number(target) + " does not fit the field (" +
                               QString::fromStdString(error.what()) +
                               "); the field and the generation stay as they were",
                           JumpCaption, mbIconStop);
            return;
        }
        FEditing.WholeFieldStep(*FField, FGeneration, JumpCaption, [&] {
            UniverseToField(universe, FField->Field());
            FGeneration = target;
            return target;
        });
        UpdateEditMenu();
        RepaintAll();
    });
}

bool TMainForm::FrameByHashLife(std::chrono::steady_clock::time_point Deadline) {
    const int64_t stop = ViewOptions->StopGeneration;
    const int64_t remaining = stop > FGeneration ? stop - FGeneration : INT64_MAX - FGeneration;
    int exponent = FFastExponent;
    while (exponent > 0 && (int64_t{1} << exponent) > remaining)
        --exponent;
    if (exponent == 0)
        return false;
    if (!FFastUniverse)
        FFastUniverse = std::make_unique<THashLifeUniverse>();
    THashLifeUniverse& universe = *FFastUniverse;
    try {
        FieldToUniverse(FField->Field(), universe);
        universe.SetInterrupt([Deadline] { return std::chrono::steady_clock::now() > Deadline; });
        universe.AdvancePower(exponent);
        universe.SetInterrupt(nullptr);
        // Shown only when the field can hold it; the block engine then goes on as it would.
        if (!FieldCanTakeOn(universe))
            return false;
        UniverseToField(universe, FField->Spare());
    } catch (const THashLifeInterrupted&) {
        universe.SetInterrupt(nullptr);
        return false;
    } catch (const TQuorvanError&) {
        universe.SetInterrupt(nullptr);
        return false;
    }
    FField->TakeSpare();
    const int64_t generations = int64_t{1} << exponent;
    FGeneration += generations;
    if (generations == remaining)
        FStopRequest = 1;
    // Steps grow while they take under half a frame; HashLife gives way
    // when its step does no more than the block engine's frame did.
    const bool quick = std::chrono::steady_clock::now() + std::chrono::milliseconds(8) < Deadline;
    if (quick && exponent < 62)
        FFastExponent = exponent + 1;
    else if (generations <= FFastBlockGenerations)
        FFastExponent = 0;
    return true;
}
