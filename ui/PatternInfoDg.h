// The Pattern Info dialog of the File menu: the open pattern's name, author,
// file and comment lines, as its file gave them. It lives only while
// ExecutePatternInfoDialog runs.
#pragma once

#include "PatternNotes.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TPatternInfoDlg : public QDialog {
    Q_OBJECT
public:
    // FileName: the file the pattern came from or was saved to; empty for
    // a pattern drawn by hand.
    TPatternInfoDlg(const TPatternNotes& Notes, const QString& FileName, QWidget* Parent = nullptr);

    QLabel* NameLabel;
    QLabel* AuthorLabel;
    QLabel* FileLabel;
    QPlainTextEdit* CommentsMemo;
    QPushButton* OKBtn;
};

// Shows the dialog modally and destroys it when it closes.
void ExecutePatternInfoDialog(const TPatternNotes& Notes, const QString& FileName, QWidget* Parent);
