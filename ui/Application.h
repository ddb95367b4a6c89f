// The application object: Qt's, with the top-level error handler in front of
// every event, so that an error escaping any event handler is shown and the
// program goes on.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
