// What the window shows while a pattern file is read: a busy cursor, and
// once a FIFO or pipe has kept the reader waiting for a moment, a box that
// says so with a Cancel button, so that a slow writer neither freezes the
// window nor holds it against the user's will.
#pragma once

#include "PatternFile.h"

#include <QProgressDialog>
#include <QString>

#include <optional>

class QWidget;

class TOpenWait {
public:
    TOpenWait(const QString& FileName, QWidget* Parent);
    ~TOpenWait();
    TOpenWait(const TOpenWait&) = delete;
    TOpenWait& operator=(const TOpenWait&) = delete;

    // Asked by the reader while it waits: lets the box show and see its
    // events; false once the user cancelled.
    bool KeepWaiting();
    bool Cancelled() const { return FProgress.wasCanceled(); }

private:
    QProgressDialog FProgress;
};

// Reads FileName for Target as ReadPatternFile does, with a TOpenWait over
// Parent; nothing when the user cancelled the wait, TQuorvanError on a failure.
std::optional<TLoadedPattern> ReadPatternWithWait(const QString& FileName, const TLifeCells& Target,
                                                  QWidget* Parent);
