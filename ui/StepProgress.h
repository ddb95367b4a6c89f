// A progress box over a long computation in the window: window-modal, shown
// only once the work has taken a while (half a second unless told), with a
// Cancel button that the computation's step control asks after.
#pragma once

#include "LifeUniverse.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>

#include <functional>

class QWidget;

class TStepProgress {
public:
    TStepProgress(const QString& Caption, const QString& Label, QWidget* Parent,
                  int WaitMilliseconds = 500);

    // Its Cancelled lets the window's events through, a few times a second
    // at most, and answers whether the user pressed Cancel.
    TStepControl Control();
    void SetLabel(const QString& Label) { FDialog.setLabelText(Label); }
    // Lays the box out for Longest, the longest label it will show, before
    // it shows: a box that grew while the steps run would stay unpainted
    // where it grew until they let the window system's events through.
    void SizeFor(const QString& Longest);
    // The label to show, asked each time the events go through while the
    // box shows; set while hidden, a label would size the box to itself.
    void SetLabelSource(std::function<QString()> Label) { FLabelSource = std::move(Label); }
    // Closes the box before what follows the computation shows.
    void Close() { FDialog.reset(); }

private:
    QProgressDialog FDialog;
    QElapsedTimer FSinceEvents;
    std::function<QString()> FLabelSource;
};
