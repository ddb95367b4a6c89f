// The Rules dialog of the Help menu: the rules of the game in a read-only text
// box and an OK button. It lives only while ExecuteRulesDialog runs.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The rules of the game as the dialog shows them, naming the rule the field
// runs (its canonical name) and, for a B0 rule, which generations it shows
// inverted.
QString RulesText(const QString& RuleName);

class TRulesDlg : public QDialog {
    Q_OBJECT
public:
    explicit TRulesDlg(const QString& RuleName, QWidget* Parent = nullptr);

    // Sees every key before the focused control: Escape closes the dialog.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// Shows the Rules dialog modally and destroys it when it closes.
void ExecuteRulesDialog(const QString& RuleName, QWidget* Parent);
