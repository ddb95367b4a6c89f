// The top-level error handling of the window: an error that escapes an event
// handler is shown in a message box with its message, the event is abandoned
// and the program goes on. Tests replace the box to read the message.
#pragma once

#include <functional>
#include <string>

// Shows Message in a modal error box, or hands it to the hook when one is set.
void ShowErrorBox(const std::string& Message);

using TErrorBoxHook = std::function<void(const std::string&)>;
// nullptr brings back the message box.
void SetErrorBoxHook(TErrorBoxHook Hook);

// Runs Action; an exception it throws is shown by ShowErrorBox and goes no further.
void RunGuarded(const std::function<void()>& Action);
