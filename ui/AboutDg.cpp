#include "AboutDg.h"

#include "DlgUtil.h"
#include "Program.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// The dialog's own font: a 13-pixel bold face like the system font.
QFont SystemFont() {
    QFont font = BoldDialogFont();
    font.setPixelSize(13);
    return font;
}

} // namespace

TAboutBoxDlg::TAboutBoxDlg(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("About"));
    setFont(SystemFont());
    setFixedSize(369, 207);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Bevel1->setGeometry(48, 8, 313, 89);
    AboutProgramIcon = new QLabel(this);
    AboutProgramIcon->setGeometry(8, 8, 32, 32);
    AboutProgramIcon->setPixmap(ProgramIcon().pixmap(32, 32));

    // Five lines inside the frame, 16 pixels apart.
    Label1 = NewLabel(ProgramName(), 12);
    Label2 = NewLabel(QStringLiteral("Version ") + ProgramVersion(), 28);
    Label3 = NewLabel(QStringLiteral("A Game of Life simulator"), 44);
    Label4 = NewLabel(QStringLiteral("on a board without edges"), 60);
    Label5 = NewLabel(QStringLiteral("Made by the Quorvan developers"), 76);

    // Below the frame, where a web site or mail address could stand (the
    // project has neither): the Qt the program runs on and its license.
    Label6 = NewLabel(QStringLiteral("Uses Qt ") + QtVersion(), 112);
    Label7 = NewLabel(QStringLiteral("License: ") + ProgramLicense(), 136);

    OKButton = NewOkButton(this);
    OKButton->setGeometry(138, 174, 77, 27);
    OKButton->setFont(BoldDialogFont());
    OKButton->setDefault(true);
    OKButton->setFocus();
}

QLabel* TAboutBoxDlg::NewLabel(const QString& Text, int Top) {
    auto* label = new QLabel(Text, this);
    label->setGeometry(56, Top, 297, 16);
    return label;
}

void ExecuteAboutDialog(QWidget* Parent) {
    TAboutBoxDlg dialog(Parent); // destroyed on every way out
    CentreOnScreen(dialog);
    dialog.exec();
}
