#include "MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

TQtMessageBox QtMessageBox;
// The one replaceable service; a preset box puts itself here while it lives.
TMessageBoxService* CurrentService = &QtMessageBox;

QMessageBox::Icon IconOfFlags(uint16_t Flags) {
    switch (Flags & 0xF0) {
    case 0x10:
        return QMessageBox::Critical;
    case 0x20:
        return QMessageBox::Question;
    case 0x30:
        return QMessageBox::Warning;
    case 0x40:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Gives the window that was active when the box opened the focus back when
// the box closes, however it closes.
struct TReactivation {
    QPointer<QWidget> Window = QApplication::activeWindow();
    ~TReactivation() {
        if (Window)
            Window->activateWindow();
    }
};

} // namespace

int16_t TQtMessageBox::Show(const QString& Text, const QString& Caption, uint16_t Flags) {
    const TReactivation reactivation;
    // Application-modal: every window is blocked while the box is open.
    const bool question = (Flags & mbYesNo) != 0;
    QMessageBox box(IconOfFlags(Flags), Caption, Text,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    reactivation.Window);
    if (question)
        box.setEscapeButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (!question)
        return idOk;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? idYes : idNo;
}

TPresetMessageBox::TPresetMessageBox(int16_t Answer) : FAnswer(Answer), FPrevious(CurrentService) {
    CurrentService = this;
}

TPresetMessageBox::~TPresetMessageBox() {
    CurrentService = FPrevious;
}

int16_t TPresetMessageBox::Show(const QString& Text, const QString& Caption, uint16_t Flags) {
    Shown.push_back({Text, Caption, Flags});
    return FAnswer;
}

int16_t ShowMessageBox(const QString& Text, const QString& Caption, uint16_t Flags) {
    return CurrentService->Show(Text, Caption, Flags);
}
