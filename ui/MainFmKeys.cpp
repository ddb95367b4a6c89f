// The main window's keyboard: its shortcuts taken before the focused control,
// Enter moving the focus between the toolbar and the scroll bars, and the keys
// the stop-generation edit accepts.
#include "MainFm.h"

#include "Editbtn.h"
#include "KeyChar.h"
#include "VParamDg.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

namespace {

// The controls that edit text; the platform's shortcut map leaves them the
// keys they edit with and takes the others.
bool IsTextField(const QObject* Control) {
    return qobject_cast<const QLineEdit*>(Control) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(Control) != nullptr ||
           qobject_cast<const QTextEdit*>(Control) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(Control) != nullptr;
}

// Sees every key press of the program before its receiver. A key that is an
// enabled shortcut of the main window, pressed in it, runs its menu item here,
// before the focused control sees it. Keys that the platform's shortcut map
// took never arrive; those that do are keys a focused control claims first
// (Space in a list) and keypad keys that the X11 key mapping cannot match
// with a keypad shortcut. A text field keeps every key it claims: Space,
// Backspace and the keypad keys type and delete there, as in any text field.
class TShortcutKeys : public QObject {
public:
    explicit TShortcutKeys(TMainForm& Form) : QObject(&Form), FForm(Form) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const auto* widget = qobject_cast<const QWidget*>(Watched);
        if (widget == nullptr || widget->window() != &FForm)
            return false;
        const auto& key = *static_cast<QKeyEvent*>(Event);
        if (IsTextField(Watched))
            return false;
        return FForm.TakeShortcutKey(key);
    }

private:
    TMainForm& FForm;
};

} // namespace

// The lists and scroll bars pass their keys through the Enter focus map; every
// key pressed in the window passes the shortcut keys first.
void TMainForm::TakeShortcutsFirst() {
    for (QWidget* control : std::initializer_list<QWidget*>{
             ComboBoxZoom, ComboBoxShow, ComboBoxDelay, ButtonEditStop, ScrollBarH, ScrollBarV})
        control->installEventFilter(this);
    new TShortcutKeys(*this);
}

// A symbol typed with Shift (">", "<") is its shortcut without it, unless
// Shift with it is a shortcut of its own (Shift+Space), enabled or not.
QAction* TMainForm::EnabledShortcut(const QKeyEvent& Event) const {
    const QKeySequence pressed(Event.keyCombination());
    const bool symbol = Event.key() < Qt::Key_A || Event.key() > Qt::Key_Z;
    const QKeySequence unshifted(
        QKeyCombination(Event.modifiers() & ~Qt::ShiftModifier, Qt::Key(Event.key())));
    const std::initializer_list<QAction*> actions{FileExit,
                                                  ViewStep,
                                                  ViewStepBack,
                                                  ViewZoomIn,
                                                  ViewZoomOut,
                                                  ViewCenter,
                                                  EditUndo,
                                                  EditRedo,
                                                  EditReset,
                                                  EditCut,
                                                  EditCopy,
                                                  EditPaste,
                                                  EditClear,
                                                  EditSelectAll,
                                                  EditDeselect,
                                                  EditRotateClockwise,
                                                  EditRotateAnticlockwise,
                                                  EditFlipHorizontally,
                                                  EditFlipVertically,
                                                  EditToggleCell};
    for (QAction* action : actions)
        if (action->shortcuts().contains(pressed))
            return action->isEnabled() ? action : nullptr;
    if (!symbol)
        return nullptr;
    for (QAction* action : actions)
        if (action->isEnabled() && action->shortcuts().contains(unshifted))
            return action;
    return nullptr;
}

// Step Back's key with nothing to step back to is swallowed: Shift+Space
// would otherwise open the focused list.
bool TMainForm::TakeShortcutKey(const QKeyEvent& Event) {
    if (QAction* action = EnabledShortcut(Event)) {
        action->trigger();
        return true;
    }
    return ViewStepBack->shortcuts().contains(QKeySequence(Event.keyCombination()));
}

// The key-press handlers of the lists and scroll bars; true when the key was swallowed.
bool TMainForm::FocusMapKeyPress(QObject* Watched, const QKeyEvent& Event) {
    char16_t key = KeyCharacter(Event);
    if (key == 0)
        return false;
    if (Watched == ComboBoxZoom)
        ComboBoxZoomKeyPress(Watched, key);
    else if (Watched == ComboBoxShow)
        ComboBoxShowKeyPress(Watched, key);
    else if (Watched == ComboBoxDelay)
        ComboBoxDelayKeyPress(Watched, key);
    else if (Watched == ScrollBarH)
        ScrollBarHKeyPress(Watched, key);
    else if (Watched == ScrollBarV)
        ScrollBarVKeyPress(Watched, key);
    return key == 0;
}

void TMainForm::EnterMovesFocus(char16_t& Key, QWidget* Next) {
    if (Key != u'\r')
        return;
    Key = 0;
    Next->setFocus(Qt::OtherFocusReason);
}

void TMainForm::ComboBoxZoomKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarV);
}

void TMainForm::ComboBoxShowKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarV);
}

void TMainForm::ComboBoxDelayKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarV);
}

void TMainForm::ScrollBarHKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarV);
}

void TMainForm::ScrollBarVKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarH);
}

void TMainForm::ButtonEditStopKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarV);
    if (!IsStopGenerationKey(Key))
        Key = 0;
}
