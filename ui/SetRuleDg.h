// The Set Rule dialog of the View menu: a rule typed or picked from a list of
// well-known ones, checked as it is typed. It lives only while
// ExecuteSetRuleDialog runs.
#pragma once

#include "LifeRuleTable.h"

#include <QColor>
#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

struct TRulePreset {
    const char* Name;
    const char* Rule;
};

// The colour of the reason a text is refused for.
inline constexpr QColor RefusalColour(176, 0, 0);

// The rules the list offers, each with its usual name.
const std::vector<TRulePreset>& RulePresets();

class TSetRuleDlg : public QDialog {
    Q_OBJECT
public:
    TSetRuleDlg(const TLifeRule& Current, QWidget* Parent = nullptr);

    // The rule the text names, when the engines run it.
    const std::optional<TLifeRule>& Chosen() const { return FChosen; }

    QLineEdit* EditRule;
    QLabel* LabelReason;
    QListWidget* ListPresets;
    QPushButton* OKBtn;

private:
    void CheckText();

    std::optional<TLifeRule> FChosen;
};

// Shows the dialog modally, starting from Rule; true with the chosen rule in
// Rule when the user pressed OK, false with it unchanged otherwise.
bool ExecuteSetRuleDialog(TLifeRule& Rule, QWidget* Parent);
