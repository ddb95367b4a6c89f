#include "KeyChar.h"

#include <QKeyEvent>

char16_t KeyCharacter(const QKeyEvent& Event) {
    // Delete edits without typing, as an arrow moves; X11 still gives it the
    // text of character 127, which a character filter would drop.
    if (Event.key() == Qt::Key_Delete)
        return 0;
    const QString text = Event.text();
    if (text.isEmpty())
        return 0;
    const char16_t character = text.at(0).unicode();
    const Qt::KeyboardModifiers modifiers = Event.modifiers();
    // Ctrl+Alt is AltGr on some keyboards and types its character as usual.
    const bool control = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (alt && !control && character >= 32)
        return 0;
    if (control && !alt) {
        if (character >= u'a' && character <= u'z')
            return character - u'a' + 1;
        if (character >= u'A' && character <= u'Z')
            return character - u'A' + 1;
    }
    return character;
}
