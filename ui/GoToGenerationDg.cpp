#include "GoToGenerationDg.h"

#include "DlgUtil.h"
#include "MsgBox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <charconv>
#include <string>

TGoToGenerationDlg::TGoToGenerationDlg(int64_t Generation, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Go To Generation");
    setFont(BoldDialogFont());
    EditGeneration = new QLineEdit(QString::number(Generation), this);
    EditGeneration->setObjectName("EditGeneration");
    // Typing is limited to digits; the range is checked on OK.
    EditGeneration->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,19}"), EditGeneration));
    EditGeneration->setMinimumWidth(EditGeneration->fontMetrics().horizontalAdvance("0") * 22);
    auto* fields = new QFormLayout;
    fields->addRow("&Generation:", EditGeneration);
    LayOutFieldsAboveOkCancel(*this, fields);
    EditGeneration->selectAll();
}

bool ParseGenerationText(const QString& Text, int64_t& Generation) {
    const std::string digits = Text.trimmed().toStdString();
    const char* end = digits.data() + digits.size();
    int64_t value = 0;
    const auto [last, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || digits[0] == '-' || digits[0] == '+' || error != std::errc() ||
        last != end)
        return false;
    Generation = value;
    return true;
}

bool ExecuteGoToGenerationDialog(int64_t& Generation, QWidget* Parent) {
    TGoToGenerationDlg dialog(Generation, Parent);
    CentreOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int64_t chosen = 0;
    if (!ParseGenerationText(dialog.EditGeneration->text(), chosen)) {
        ShowMessageBox("The generation must be a whole number from 0 to 9223372036854775807",
                       "Go To Generation", mbIconStop);
        return false;
    }
    Generation = chosen;
    return true;
}
