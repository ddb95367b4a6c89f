#include "FileDlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace {

TQtFileChooser QtFileChooser;
// The one replaceable service; a preset chooser puts itself here while it lives.
TFileChooserService* CurrentService = &QtFileChooser;

// "RLE (*.rle)" gives "rle"; an entry with several or no patterns gives "".
QString SuffixOfFilter(const QString& Entry) {
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)\\)$"));
    const QRegularExpressionMatch match = single.match(Entry);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

std::optional<QString> TQtFileChooser::Choose(QWidget* Parent, TFileDialogKind Kind,
                                              const QString& Filter, const QString& Previous,
                                              QString& SelectedFilter) {
    QFileDialog dialog(Parent);
    dialog.setNameFilter(Filter);
    if (!SelectedFilter.isEmpty())
        dialog.selectNameFilter(SelectedFilter);
    if (Kind == fkSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(SuffixOfFilter(dialog.selectedNameFilter()));
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& Entry) { dialog.setDefaultSuffix(SuffixOfFilter(Entry)); });
    } else {
        // A name typed into the dialog that does not exist is the open
        // command's to report, so the dialog lets any name through.
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (!Previous.isEmpty()) {
        dialog.setDirectory(QFileInfo(Previous).absolutePath());
        dialog.selectFile(QFileInfo(Previous).fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    SelectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

TPresetFileChooser::TPresetFileChooser(QStringList PresetAnswers)
    : Answers(std::move(PresetAnswers)), FPrevious(CurrentService) {
    CurrentService = this;
}

TPresetFileChooser::~TPresetFileChooser() {
    CurrentService = FPrevious;
}

std::optional<QString> TPresetFileChooser::Choose(QWidget*, TFileDialogKind Kind,
                                                  const QString& Filter, const QString& Previous,
                                                  QString& SelectedFilter) {
    Requests.push_back({Kind, Filter, Previous, SelectedFilter});
    if (Answers.isEmpty())
        return std::nullopt;
    const QString answer = Answers.takeFirst();
    if (answer.isEmpty())
        return std::nullopt;
    if (!FilterAnswers.isEmpty())
        SelectedFilter = FilterAnswers.takeFirst();
    return answer;
}

TFileDialog::TFileDialog(TFileDialogKind Kind, QString Filter, QString FirstEntry)
    : FKind(Kind), FFilter(std::move(Filter)), FFirstEntry(std::move(FirstEntry)),
      FSelectedFilter(FFirstEntry) {}

bool TFileDialog::Execute(QWidget* Parent) {
    const std::optional<QString> chosen =
        CurrentService->Choose(Parent, FKind, FFilter, FFileName, FSelectedFilter);
    if (!chosen)
        return false;
    FFileName = *chosen;
    return true;
}
