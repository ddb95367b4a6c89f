#include "Application.h"

#include "ErrorBox.h"

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
    setApplicationDisplayName("Quorvan");
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(Receiver, Event); });
    return handled;
}
