// The Go To Generation dialog of the View menu: asks for a generation from 0
// to 2^63 - 1. It lives only while ExecuteGoToGenerationDialog runs.
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

class TGoToGenerationDlg : public QDialog {
    Q_OBJECT
public:
    TGoToGenerationDlg(int64_t Generation, QWidget* Parent = nullptr);

    QLineEdit* EditGeneration;
};

// The generation a text names: digits only, at most 9223372036854775807.
bool ParseGenerationText(const QString& Text, int64_t& Generation);

// Shows the dialog modally, starting from Generation; true with the chosen
// generation in Generation when the user pressed OK on a valid number, false
// with it unchanged otherwise (a number out of range is reported first).
bool ExecuteGoToGenerationDialog(int64_t& Generation, QWidget* Parent);
