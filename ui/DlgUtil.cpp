#include "DlgUtil.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

QFont PlainDialogFont() {
    // The design sizes of the dialogs fit a face with Arial's widths; the
    // scripts install Liberation Sans, the others stand in where it is missing.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    // Set explicitly, or a child would take the weight of its bold dialog.
    font.setWeight(QFont::Normal);
    return font;
}

QFont BoldDialogFont() {
    QFont font = PlainDialogFont();
    font.setBold(true);
    return font;
}

QPushButton* NewOkButton(QDialog* Dialog) {
    auto* button = new QPushButton(Dialog->style()->standardIcon(QStyle::SP_DialogOkButton),
                                   QStringLiteral("OK"), Dialog);
    QObject::connect(button, &QPushButton::clicked, Dialog, &QDialog::accept);
    return button;
}

QPushButton* NewCancelButton(QDialog* Dialog) {
    auto* button = new QPushButton(Dialog->style()->standardIcon(QStyle::SP_DialogCancelButton),
                                   QStringLiteral("Cancel"), Dialog);
    QObject::connect(button, &QPushButton::clicked, Dialog, &QDialog::reject);
    return button;
}

void CentreOnScreen(QWidget& Dialog) {
    const QRect screen = Dialog.screen()->availableGeometry();
    Dialog.move(screen.center() - Dialog.rect().center());
}

QPushButton* LayOutFieldsAboveOkCancel(QDialog& Dialog, QFormLayout* Fields) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = NewOkButton(&Dialog);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(NewCancelButton(&Dialog));
    auto* column = new QVBoxLayout(&Dialog);
    column->addLayout(Fields);
    column->addLayout(buttons);
    return ok;
}
