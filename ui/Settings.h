// What the window keeps between runs in the user's settings (QSettings at its
// standard place, ~/.config/Quorvan/quorvan.conf): the options of a run, the
// zoom, whether an opened pattern is fitted, the window's geometry and state, the folders and file
// types of Open and Save As, and the recent files. Reading trusts nothing: a value that is missing,
// of the wrong kind or out of range keeps its default, and a file that cannot be read or parsed
// gives the defaults throughout.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class QSettings;

struct TKeptState {
    int32_t ShowEvery = 1;
    int16_t DelayIndex = 0;
    int16_t Zoom = 1;
    bool FitAfterOpen = true;
    bool StopWhenSettled = false;
    int32_t StepBackMegabytes = 64; // what View > Step Back may keep
    QByteArray Geometry;            // empty: the window's own size and place
    QByteArray WindowState;
    QString OpenFolder; // empty: the dialog's own choice
    QString OpenFilter; // an entry of the dialog's filter; empty: the dialog's own choice
    QString SaveFolder;
    QString SaveFilter;
    QStringList RecentFiles; // newest first

    bool operator==(const TKeptState&) const = default;
};

// The filter entries the two dialogs offer, ";;" between them: a kept file
// type that is not among them is ignored.
struct TDialogFilters {
    QString Open;
    QString Save;
};

TKeptState ReadKeptState(QSettings& Settings, const TDialogFilters& Filters);
// False when the settings could not be written (a folder that cannot be made,
// a file that cannot be replaced).
bool WriteKeptState(QSettings& Settings, const TKeptState& State);
