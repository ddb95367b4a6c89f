#include "PatternInfoDg.h"

#include "DlgUtil.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A value the user may select and copy; "none" in grey where the file gave none.
QLabel* NewValueLabel(const std::string& Value, QWidget* Parent) {
    auto* label = new QLabel(Parent);
    label->setFont(PlainDialogFont());
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (Value.empty()) {
        label->setText(QStringLiteral("none"));
        label->setEnabled(false);
    } else {
        label->setText(QString::fromStdString(Value));
    }
    return label;
}

QString CommentsText(const TPatternNotes& Notes) {
    QStringList lines;
    for (const std::string& comment : Notes.Comments)
        lines << QString::fromStdString(comment);
    return lines.join('\n');
}

} // namespace

TPatternInfoDlg::TPatternInfoDlg(const TPatternNotes& Notes, const QString& FileName,
                                 QWidget* Parent)
    : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Pattern Info"));
    setFont(BoldDialogFont());

    NameLabel = NewValueLabel(Notes.Name, this);
    AuthorLabel = NewValueLabel(Notes.Author, this);
    FileLabel = NewValueLabel(QFileInfo(FileName).fileName().toStdString(), this);
    FileLabel->setToolTip(FileName);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Name:"), NameLabel);
    fields->addRow(QStringLiteral("Author:"), AuthorLabel);
    fields->addRow(QStringLiteral("File:"), FileLabel);

    CommentsMemo = new QPlainTextEdit(CommentsText(Notes), this);
    CommentsMemo->setReadOnly(true);
    CommentsMemo->setFont(PlainDialogFont());
    CommentsMemo->setPlaceholderText(QStringLiteral("No comments"));
    CommentsMemo->setMinimumSize(420, 160);

    OKBtn = NewOkButton(this);
    OKBtn->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("Comments:"), this));
    layout->addWidget(CommentsMemo, 1);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    OKBtn->setFocus();
}

void ExecutePatternInfoDialog(const TPatternNotes& Notes, const QString& FileName,
                              QWidget* Parent) {
    TPatternInfoDlg dialog(Notes, FileName, Parent); // destroyed on every way out
    CentreOnScreen(dialog);
    dialog.exec();
}
