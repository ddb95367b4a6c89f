#include "IdleLoop.h"

#include "ErrorBox.h"

#include <QCoreApplication>
#include <QEvent>

TIdleLoop::TIdleLoop(THandler Handler, TWaitHint WaitHint)
    : FHandler(std::move(Handler)), FWaitHint(std::move(WaitHint)) {
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, [this] { CallHandler(); });
    QCoreApplication::instance()->installEventFilter(this);
    Wake();
}

TIdleLoop::~TIdleLoop() {
    QCoreApplication::instance()->removeEventFilter(this);
}

void TIdleLoop::Wake() {
    // An error box shown from inside the handler runs a nested loop; the
    // handler must not be entered again from there.
    if (FInHandler) {
        FWokenInHandler = true;
        return;
    }
    FTimer.start(0);
}

bool TIdleLoop::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        Wake();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

void TIdleLoop::CallHandler() {
    bool done = true;
    FInHandler = true;
    FWokenInHandler = false;
    RunGuarded([&] { FHandler(done); });
    FInHandler = false;
    if (!done)
        FTimer.start(FWaitHint ? std::max<int32_t>(0, FWaitHint()) : 0);
    else if (FWokenInHandler)
        FTimer.start(0);
}
