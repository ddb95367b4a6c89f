#include "Application.h"

#include "ErrorBox.h"

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
    setApplicationDisplayName("Quorvan");
    // The settings live in ~/.config/Quorvan/, in a file named after the program.
    setOrganizationName("Quorvan");
    // Desktops find the menu entry and icon of the window by this name.
    setDesktopFileName(QStringLiteral(QUORVAN_APP_ID));
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(Receiver, Event); });
    return handled;
}
