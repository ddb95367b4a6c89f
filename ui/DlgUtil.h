// Pieces the program's dialogs share: the bold dialog font, the standard OK and
// Cancel buttons and placing a dialog in the middle of its screen.
#pragma once

#include <QFont>

class QDialog;
class QFormLayout;
class QPushButton;
class QWidget;

// The bold 8-point sans-serif font of the dialogs and the toolbar controls.
QFont BoldDialogFont();
// The regular 8-point sans-serif font of plain text.
QFont PlainDialogFont();
// "OK" with the standard OK picture; closes its dialog as accepted.
QPushButton* NewOkButton(QDialog* Dialog);
// "Cancel" with the standard Cancel picture; closes its dialog as rejected.
QPushButton* NewCancelButton(QDialog* Dialog);
void CentreOnScreen(QWidget& Dialog);
// Lays Dialog out as its Fields above a right-aligned row of OK (the default
// button) and Cancel; returns the OK button.
QPushButton* LayOutFieldsAboveOkCancel(QDialog& Dialog, QFormLayout* Fields);
