// What the program calls itself: its name, the version of this build, its
// license and its icon. Read by the About dialog, the rules text, --version and
// the main window.
#pragma once

#include <QIcon>
#include <QString>

QString ProgramName();
// The version of the build, as the project's build files give it.
QString ProgramVersion();
// The license's SPDX name, as "MIT".
QString ProgramLicense();
// The version of the Qt libraries the program runs with, as "6.4.2".
QString QtVersion();
// The 32 x 32 program icon of the window and the About dialog.
QIcon ProgramIcon();
