// The top-level error handling of the window: an error that escapes an event
// handler is shown in a message box with its message, titled with the
// command that failed, the event is abandoned and the program goes on. Tests
// replace the box to read the message.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QObject;

// Shows Message in a modal error box with the stop-sign icon through
// ShowMessageBox, titled Caption (the program's name when empty), or hands
// it to the hook when one is set.
void ShowErrorBox(const std::string& Message, const QString& Caption = {});

using TErrorBoxHook = std::function<void(const std::string&)>;
// nullptr brings back the message box.
void SetErrorBoxHook(TErrorBoxHook Hook);

// Runs Action; an exception it throws is shown by ShowErrorBox, titled
// Command, and goes no further.
void RunGuarded(const QString& Command, const std::function<void()>& Action);
// The same where no command is known: the box is titled with the program's name.
void RunGuarded(const std::function<void()>& Action);

// The command a menu item or a button stands for, as a box's title names
// it: the item's text without its "&" and "...", else the widget's tooltip.
QString CommandNameOf(const QObject* Source);
