#include "StepProgress.h"

#include <QApplication>

TStepProgress::TStepProgress(const QString& Caption, const QString& Label, QWidget* Parent,
                             int WaitMilliseconds)
    : FDialog(Label, "Cancel", 0, 0, Parent) {
    FDialog.setWindowTitle(Caption);
    FDialog.setWindowModality(Qt::WindowModal);
    FDialog.setMinimumDuration(WaitMilliseconds);
    // Starts the wait anew: the dialog's own clock, started by its constructor
    // with the default wait of 4 seconds, does not take the shorter one.
    FDialog.setValue(0);
    FSinceEvents.start();
}

void TStepProgress::SizeFor(const QString& Longest) {
    const QString label = FDialog.labelText();
    FDialog.setLabelText(Longest);
    const QSize widest = FDialog.sizeHint();
    FDialog.setLabelText(label);
    FDialog.resize(widest);
}

TStepControl TStepProgress::Control() {
    TStepControl control;
    control.Cancelled = [this] {
        if (FSinceEvents.elapsed() < 50)
            return false;
        FSinceEvents.restart();
        if (FLabelSource && FDialog.isVisible())
            FDialog.setLabelText(FLabelSource());
        QApplication::processEvents();
        return FDialog.wasCanceled();
    };
    return control;
}
