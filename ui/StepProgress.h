// A progress box over a long computation in the window: window-modal, shown
// only once the work has taken half a second, with a Cancel button that the
// computation's step control asks after.
#pragma once

#include "LifeUniverse.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>

class QWidget;

class TStepProgress {
public:
    TStepProgress(const QString& Caption, const QString& Label, QWidget* Parent);

    // Its Cancelled lets the window's events through, a few times a second
    // at most, and answers whether the user pressed Cancel.
    TStepControl Control();
    void SetLabel(const QString& Label) { FDialog.setLabelText(Label); }
    // Closes the box before what follows the computation shows.
    void Close() { FDialog.reset(); }

private:
    QProgressDialog FDialog;
    QElapsedTimer FSinceEvents;
};
