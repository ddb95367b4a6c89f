#include "RulesDg.h"

#include "DlgUtil.h"
#include "Program.h"
#include "RulePhases.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// What the field shows under a rule under which empty space fills.
QString InvertedText(const QString& RuleName) {
    switch (TRulePhases(TLifeRule::Parse(RuleName.toStdString())).Background()) {
    case rbInverted:
        return " Under it empty space fills with fishes for good, and the field shows every "
               "generation inverted: a fish shown is an empty cell.";
    case rbAlternates:
        return " Under it empty space fills with fishes every other generation, and the field "
               "shows the odd generations inverted: a fish shown there is an empty cell.";
    case rbDead:
        break;
    }
    return {};
}

} // namespace

QString RulesText(const QString& RuleName) {
    return ProgramName() +
           QStringLiteral(
               "\n\n"
               "The game imitates how colonies of living organisms come into being, grow "
               "and decline. You start from a simple arrangement of fishes and watch how it "
               "develops under the \"genetic\" laws of the game. Although the rules are very "
               "simple, nobody can foresee what a pattern will turn into.\n\n"
               "The board is infinite. Every cell has 8 adjacent cells: its vertical, "
               "horizontal and diagonal neighbours.\n\n"
               "The laws:\n\n"
               "1. Survival. A fish with exactly two or three adjacent fishes survives into "
               "the next generation.\n\n"
               "2. Destruction. A fish with more than three neighbours dies of "
               "over-population. A fish with no neighbour or only one dies of loneliness.\n\n"
               "3. Birth. An empty cell with exactly three adjacent fishes receives a new "
               "fish in the next turn.\n\n"
               "All deaths and births happen at the same time. Together they make up one "
               "generation, also called one \"turn\", of the evolution.\n\n") +
           (RuleName == "B3/S23" ? "This field runs these laws, the rule B3/S23"
                                 : "This field runs the rule " + RuleName + " instead") +
           " (View > Set Rule chooses another)." + InvertedText(RuleName);
}

TRulesDlg::TRulesDlg(const QString& RuleName, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Rules"));
    setFont(BoldDialogFont());
    setFixedSize(573, 408);

    Memo1 = new QPlainTextEdit(RulesText(RuleName), this);
    Memo1->setGeometry(4, 4, 565, 365);
    Memo1->setReadOnly(true);
    Memo1->setFont(PlainDialogFont());
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    Memo1->setPalette(palette);

    OKBtn = NewOkButton(this);
    OKBtn->setGeometry(248, 376, 77, 27);
    OKBtn->setDefault(true);
    OKBtn->setFocus();

    // Key preview: the form sees the keys of its controls first.
    Memo1->installEventFilter(this);
    OKBtn->installEventFilter(this);
}

void TRulesDlg::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Escape) {
        Key = 0;
        reject();
    }
}

bool TRulesDlg::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(Event);
        int key = keyEvent->key();
        FormKeyDown(this, key, keyEvent->modifiers());
        if (key == 0)
            return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void ExecuteRulesDialog(const QString& RuleName, QWidget* Parent) {
    TRulesDlg dialog(RuleName, Parent); // destroyed on every way out
    CentreOnScreen(dialog);
    dialog.exec();
}
