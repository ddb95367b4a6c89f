#include "GoToCellDg.h"

#include "DlgUtil.h"

#include <QFormLayout>
#include <QSpinBox>

#include <limits>

namespace {

QSpinBox* NewCoordinateEdit(QWidget* Parent, const char* Name, int32_t Value) {
    auto* edit = new QSpinBox(Parent);
    edit->setObjectName(Name);
    edit->setRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    edit->setValue(Value);
    edit->setAccelerated(true);
    return edit;
}

} // namespace

TGoToCellDlg::TGoToCellDlg(int32_t X, int32_t Y, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Go To Cell");
    setFont(BoldDialogFont());
    EditX = NewCoordinateEdit(this, "EditX", X);
    EditY = NewCoordinateEdit(this, "EditY", Y);
    auto* fields = new QFormLayout;
    fields->addRow("&X:", EditX);
    fields->addRow("&Y:", EditY);
    LayOutFieldsAboveOkCancel(*this, fields);
    EditX->selectAll();
}

bool ExecuteGoToCellDialog(int32_t& X, int32_t& Y, QWidget* Parent) {
    TGoToCellDlg dialog(X, Y, Parent);
    CentreOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A value typed but not yet confirmed counts as it reads.
    dialog.EditX->interpretText();
    dialog.EditY->interpretText();
    X = dialog.EditX->value();
    Y = dialog.EditY->value();
    return true;
}
