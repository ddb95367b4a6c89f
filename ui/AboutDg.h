// The About dialog of the Help menu: the program's icon, name and version, who
// made it, the Qt it runs on and its license. It lives only while
// ExecuteAboutDialog runs.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TAboutBoxDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBoxDlg(QWidget* Parent = nullptr);

    QFrame* Bevel1;
    QLabel* AboutProgramIcon;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QPushButton* OKButton;

private:
    QLabel* NewLabel(const QString& Text, int Top);
};

// Shows the About dialog modally and destroys it when it closes.
void ExecuteAboutDialog(QWidget* Parent);
