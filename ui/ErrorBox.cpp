#include "ErrorBox.h"

#include "MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

#include <exception>
#include <new>

namespace {

TErrorBoxHook& Hook() {
    static TErrorBoxHook hook;
    return hook;
}

} // namespace

void ShowErrorBox(const std::string& Message, const QString& Caption) {
    if (Hook()) {
        Hook()(Message);
        return;
    }
    ShowMessageBox(QString::fromStdString(Message),
                   Caption.isEmpty() ? QApplication::applicationDisplayName() : Caption,
                   mbIconStop);
}

void SetErrorBoxHook(TErrorBoxHook NewHook) {
    Hook() = std::move(NewHook);
}

void RunGuarded(const QString& Command, const std::function<void()>& Action) {
    try {
        Action();
    } catch (const std::bad_alloc&) {
        ShowErrorBox("Out of memory.", Command);
    } catch (const std::exception& error) {
        ShowErrorBox(error.what(), Command);
    } catch (...) {
        ShowErrorBox("Unknown error", Command);
    }
}

void RunGuarded(const std::function<void()>& Action) {
    RunGuarded(QString(), Action);
}

QString CommandNameOf(const QObject* Source) {
    QString name;
    if (const auto* item = qobject_cast<const QAction*>(Source))
        name = item->text();
    else if (const auto* widget = qobject_cast<const QWidget*>(Source))
        name = widget->toolTip();
    name.remove(QRegularExpression("&(?!&)"));
    if (name.endsWith("..."))
        name.chop(3);
    return name.trimmed();
}
