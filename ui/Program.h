// What the program calls itself: its name, the version of this build and its
// icon. Read by the About dialog, the rules text and the main window.
#pragma once

#include <QIcon>
#include <QString>

QString ProgramName();
// The version of the build, as the project's build files give it.
QString ProgramVersion();
// The 32 x 32 program icon of the window and the About dialog.
QIcon ProgramIcon();
