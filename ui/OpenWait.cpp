#include "OpenWait.h"

#include <QApplication>
#include <QCursor>

namespace {

// Long enough that a quick writer shows no box at all.
constexpr int ShowAfterMs = 500;

} // namespace

TOpenWait::TOpenWait(const QString& FileName, QWidget* Parent)
    : FProgress("Waiting for a program to write " + FileName + "...", "Cancel", 0, 0, Parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FProgress.setWindowTitle("Open");
    FProgress.setWindowModality(Qt::WindowModal);
    FProgress.setMinimumDuration(ShowAfterMs);
    // Starts the dialog's clock anew with the shorter wait.
    FProgress.setValue(0);
}

TOpenWait::~TOpenWait() {
    QApplication::restoreOverrideCursor();
}

bool TOpenWait::KeepWaiting() {
    // Until the box shows, the user's input waits for the read to end: the
    // window must not start a second command in the middle of this one.
    QApplication::processEvents(FProgress.isVisible() ? QEventLoop::AllEvents
                                                      : QEventLoop::ExcludeUserInputEvents);
    return !FProgress.wasCanceled();
}

std::optional<TLoadedPattern> ReadPatternWithWait(const QString& FileName, const TLifeCells& Target,
                                                  QWidget* Parent) {
    TOpenWait wait(FileName, Parent);
    try {
        return ReadPatternFile(FileName.toStdString(), Target, DefaultMemoryBudget(),
                               [&wait] { return wait.KeepWaiting(); });
    } catch (const TQuorvanError&) {
        if (wait.Cancelled())
            return std::nullopt;
        throw;
    }
}
