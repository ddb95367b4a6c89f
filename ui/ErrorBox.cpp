#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <new>

namespace {

TErrorBoxHook& Hook() {
    static TErrorBoxHook hook;
    return hook;
}

} // namespace

void ShowErrorBox(const std::string& Message) {
    if (Hook()) {
        Hook()(Message);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          QString::fromStdString(Message));
}

void SetErrorBoxHook(TErrorBoxHook NewHook) {
    Hook() = std::move(NewHook);
}

void RunGuarded(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const std::bad_alloc&) {
        ShowErrorBox("Out of memory.");
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    } catch (...) {
        ShowErrorBox("Unknown error");
    }
}
