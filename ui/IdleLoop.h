// The idle event of the message loop: a handler called whenever no input is
// pending, and at once again while it reports that it is not done. Once it is
// done it is not called before the next input event or a Wake, so a stopped
// program uses no processor time. While the handler only waits, the loop may
// sleep for the time the wait hint gives.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class TIdleLoop : public QObject {
public:
    using THandler = std::function<void(bool& Done)>;
    // Milliseconds the loop may sleep before the next call when nothing else happens.
    using TWaitHint = std::function<int32_t()>;

    TIdleLoop(THandler Handler, TWaitHint WaitHint);
    ~TIdleLoop() override;

    // Calls the handler once the queue is empty, even if it was done.
    void Wake();
    bool Waiting() const { return FTimer.isActive(); }
    // Milliseconds until the next call while Waiting.
    int32_t WaitInterval() const { return FTimer.interval(); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CallHandler();

    THandler FHandler;
    TWaitHint FWaitHint;
    QTimer FTimer;
    bool FInHandler = false;
    bool FWokenInHandler = false;
};
