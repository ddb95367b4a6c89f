#include "KeyMenu.h"

#include <QAction>
#include <QStyleOptionMenuItem>

namespace {

// Modifiers as Qt writes them before a key: "Ctrl+" of "Ctrl+A".
QString ModifiersText(Qt::KeyboardModifiers Modifiers) {
    QString text = QKeySequence(Modifiers | Qt::Key_A).toString(QKeySequence::NativeText);
    text.chop(1);
    return text;
}

} // namespace

// The main keyboard's Return key is named Enter, as most keyboards label it.
QString MenuShortcutText(const QKeySequence& Shortcut) {
    if (Shortcut.count() != 1)
        return Shortcut.toString(QKeySequence::NativeText);
    const QKeyCombination combination = Shortcut[0];
    if (combination.key() == Qt::Key_Return)
        return ModifiersText(combination.keyboardModifiers()) + QStringLiteral("Enter");
    if (!(combination.keyboardModifiers() & Qt::KeypadModifier))
        return Shortcut.toString(QKeySequence::NativeText);
    const Qt::KeyboardModifiers others = combination.keyboardModifiers() & ~Qt::KeypadModifier;
    QString key = QKeySequence(combination.key()).toString(QKeySequence::NativeText);
    if (combination.key() == Qt::Key_Minus)
        key = QString(QChar(0x2212));
    return ModifiersText(others) + QStringLiteral("Num ") + key;
}

QString TKeyMenu::ItemText(const QAction* Action) const {
    QStyleOptionMenuItem option;
    initStyleOption(&option, Action);
    return option.text;
}

// The platform menu writes caption, a tab and the shortcut's own text; only
// the part after the tab is replaced.
void TKeyMenu::initStyleOption(QStyleOptionMenuItem* Option, const QAction* Action) const {
    QMenu::initStyleOption(Option, Action);
    const qsizetype tab = Option->text.indexOf(u'\t');
    if (tab < 0 || Action->text().contains(u'\t') || Action->shortcut().isEmpty())
        return;
    Option->text = Option->text.left(tab + 1) + MenuShortcutText(Action->shortcut());
}
