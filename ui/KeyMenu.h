// TKeyMenu: a menu that names keys as they read on the keyboard: keypad
// shortcuts "Num +" and "Num −", where Qt would write "Num++" and "Num+-",
// and the Return key "Enter".
#pragma once

#include <QKeySequence>
#include <QMenu>

// The text a menu shows for Shortcut.
QString MenuShortcutText(const QKeySequence& Shortcut);

class TKeyMenu : public QMenu {
    Q_OBJECT
public:
    TKeyMenu(const QString& Title, QWidget* Parent) : QMenu(Title, Parent) {}

    // The item's text as the menu draws it: caption, tab, shortcut.
    QString ItemText(const QAction* Action) const;

protected:
    void initStyleOption(QStyleOptionMenuItem* Option, const QAction* Action) const override;
};
