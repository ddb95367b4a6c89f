// "Stop when the pattern settles": while the option is on, every generation
// the window shows is followed, generation by generation on a copy, to where
// the pattern repeats; a run then stops and a box says where it settled. The
// frames of "As fast as possible" stay short enough for the copy to follow
// (TRunLoop::SetFrameLimit).
#include "MainFm.h"

#include "MsgBox.h"
#include "RunSettling.h"
#include "VParamDg.h"

#include <QTimer>

void TMainForm::WatchSettling() {
    if (!ViewOptions->StopWhenSettled || !FField) {
        FSettling.reset();
        return;
    }
    if (!FSettling)
        FSettling = std::make_unique<TRunSettling>(NewUniverse(leBlock, FField->Rule()));
    // Followed also while no run goes: a run then is followed from where it began.
    const auto settled = FSettling->Shown(FGeneration, *FField, FField->Rule());
    if (!settled || !FRunLoop->Running() || FRunLoop->StopRequested())
        return;
    StopRun();
    const QString text = "The pattern settled at generation " +
                         QString::number(settled->Generation) + " with period " +
                         QString::number(settled->Period) + "; the run stopped at generation " +
                         QString::number(FGeneration);
    // After the idle call that showed it: a box opened inside the run's
    // batch would hold it half done.
    QTimer::singleShot(0, this, [this, text] { ShowMessageBox(text, "Run", mbOk); });
}
