// The Go To Cell dialog of the View menu: asks for the x and y of a cell
// anywhere on the 32-bit board. It lives only while ExecuteGoToCellDialog runs.
#pragma once

#include <QDialog>

#include <cstdint>

class QSpinBox;

class TGoToCellDlg : public QDialog {
    Q_OBJECT
public:
    TGoToCellDlg(int32_t X, int32_t Y, QWidget* Parent = nullptr);

    QSpinBox* EditX;
    QSpinBox* EditY;
};

// Shows the dialog modally, starting from (X, Y); true with the chosen cell in
// X and Y when the user pressed OK, false with both unchanged otherwise.
bool ExecuteGoToCellDialog(int32_t& X, int32_t& Y, QWidget* Parent);
