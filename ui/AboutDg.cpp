#include "AboutDg.h"

#include "DlgUtil.h"
#include "Program.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The contact addresses of the project.
const char* const ProjectEmail = "quorvan@example.org";
const char* const ProjectWeb = "https://quorvan.example.org";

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
    Label5 = NewLabel(QStringLiteral("Made by the Quorvan project"), 76);

    Label6 = new QLabel(QStringLiteral("E-mail:"), this);
    Label6->move(56, 112);
    Edit1 = NewAddress(QString::fromLatin1(ProjectEmail), 110);
    Label7 = new QLabel(QStringLiteral("Web:"), this);
    Label7->move(56, 144);
    Edit2 = NewAddress(QString::fromLatin1(ProjectWeb), 142);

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

// A read-only edit, so that the address can be selected and copied.
QLineEdit* TAboutBoxDlg::NewAddress(const QString& Address, int Top) {
    auto* edit = new QLineEdit(Address, this);
    edit->setGeometry(104, Top, 257, 20);
    edit->setReadOnly(true);
    edit->setFont(BoldDialogFont());
    return edit;
}

void ExecuteAboutDialog(QWidget* Parent) {
    TAboutBoxDlg dialog(Parent); // destroyed on every way out
    CentreOnScreen(dialog);
    dialog.exec();
}
