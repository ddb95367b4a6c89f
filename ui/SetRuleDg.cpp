/*
 * Lets the user type a rule or pick a preset, with one check behind both. Picking a row only
 * writes its rule into the edit; the edit's change signal then runs CheckText, which sets FChosen,
 * the label and the OK button together. So once the dialog is built, FChosen holds a rule exactly
 * while the current text parses, and ExecuteSetRuleDialog copies it out after the dialog is
 * accepted.
 */
#include "SetRuleDg.h"

#include "Common.h"
#include "DlgUtil.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

const std::vector<TRulePreset>& RulePresets() {
    static const std::vector<TRulePreset> presets = {
        {"Conway's Life", "B3/S23"},
        {"HighLife", "B36/S23"},
        {"Day & Night", "B3678/S34678"},
        {"Seeds", "B2/S"},
        {"Life without Death", "B3/S012345678"},
        {"Morley", "B368/S245"},
        {"2x2", "B36/S125"},
        {"Replicator", "B1357/S1357"},
        {"Maze", "B3/S12345"},
        // Rules of the Hensel letters: which neighbour shapes count.
        {"Isotropic", "B2-a/S12"},
        {"Isotropic", "B3/S23-a"},
        {"Isotropic", "B2e3i/S23"},
    };
    return presets;
}

TSetRuleDlg::TSetRuleDlg(const TLifeRule& Current, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Set Rule");
    setFont(BoldDialogFont());
    EditRule = new QLineEdit(QString::fromStdString(Current.Name()), this);
    EditRule->setObjectName("EditRule");
    EditRule->setMinimumWidth(EditRule->fontMetrics().horizontalAdvance("0") * 36);
    LabelReason = new QLabel(this);
    LabelReason->setFont(PlainDialogFont());
    LabelReason->setWordWrap(true);
    ListPresets = new QListWidget(this);
    ListPresets->setFont(PlainDialogFont());
    // A row of the list serves as an index into RulePresets, so the list must keep that order and
    // stay unsorted.
    for (const TRulePreset& preset : RulePresets())
        ListPresets->addItem(QString::fromUtf8(preset.Name) + "  " + preset.Rule);
    ListPresets->setMinimumHeight(ListPresets->sizeHintForRow(0) * 8);
    auto* fields = new QFormLayout;
    fields->addRow("&Rule:", EditRule);
    fields->addRow(LabelReason);
    fields->addRow("&Presets:", ListPresets);
    OKBtn = LayOutFieldsAboveOkCancel(*this, fields);
    connect(EditRule, &QLineEdit::textChanged, this, [this] { CheckText(); });
    // The row is -1 when the list has no current item, and that must not become an index.
    connect(ListPresets, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            EditRule->setText(RulePresets()[static_cast<size_t>(row)].Rule);
    });
    // accept() does not ask whether OK is enabled, so FChosen is tested here.
    connect(ListPresets, &QListWidget::itemActivated, this, [this] {
        if (FChosen)
            accept();
    });
    // The text was set before textChanged was connected, so the first check is made by hand; it
    // needs LabelReason and OKBtn, which exist by now.
    CheckText();
    EditRule->selectAll();
}

// Every change is checked at once: OK waits for a rule the engines run, and
// the parser's reason says what is wrong with any other text, in the colour
// that sets it apart from the canonical name a valid text shows.
void TSetRuleDlg::CheckText() {
    try {
        TLifeRule rule = TLifeRule::Parse(EditRule->text().toStdString());
        LabelReason->setText(QString::fromStdString(rule.Name()));
        FChosen = std::move(rule);
    } catch (const TQuorvanError& error) {
        LabelReason->setText(QString::fromStdString(error.what()));
        FChosen.reset();
    }
    // Starting from the dialog's own palette brings back the normal colour once the text is valid
    // again.
    QPalette palette = this->palette();
    if (!FChosen)
        palette.setColor(QPalette::WindowText, RefusalColour);
    LabelReason->setPalette(palette);
    OKBtn->setEnabled(FChosen.has_value());
}

bool ExecuteSetRuleDialog(TLifeRule& Rule, QWidget* Parent) {
    TSetRuleDlg dialog(Rule, Parent);
    CentreOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return false;
    Rule = *dialog.Chosen();
    return true;
}
