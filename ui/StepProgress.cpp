#include "StepProgress.h"

#include <QApplication>

TStepProgress::TStepProgress(const QString& Caption, const QString& Label, QWidget* Parent)
    : FDialog(Label, "Cancel", 0, 0, Parent) {
    FDialog.setWindowTitle(Caption);
    FDialog.setWindowModality(Qt::WindowModal);
    FDialog.setMinimumDuration(500);
    FDialog.setValue(0);
    FSinceEvents.start();
}

TStepControl TStepProgress::Control() {
    TStepControl control;
    control.Cancelled = [this] {
        if (FSinceEvents.elapsed() < 50)
            return false;
        FSinceEvents.restart();
        QApplication::processEvents();
        return FDialog.wasCanceled();
    };
    return control;
}
