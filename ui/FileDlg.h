// The program's open and save dialogs. Each dialog object keeps the name and
// the filter entry last chosen and offers them again; the choosing goes through a replaceable
// service, the Qt file dialog or, in tests, a chooser with preset answers.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

enum TFileDialogKind { fkOpen, fkSave };

class TFileChooserService {
public:
    virtual ~TFileChooserService() = default;
    // Asks for a file name; Previous is offered first. Nothing when cancelled.
    // SelectedFilter names the filter entry shown first (empty: the first
    // one) and receives the entry the user chose.
    virtual std::optional<QString> Choose(QWidget* Parent, TFileDialogKind Kind,
                                          const QString& Filter, const QString& Previous,
                                          QString& SelectedFilter) = 0;
};

// Qt's file dialog; Filter entries are separated by ";;". A save dialog asks
// before replacing a file and adds the chosen entry's extension to a bare name.
class TQtFileChooser final : public TFileChooserService {
public:
    std::optional<QString> Choose(QWidget* Parent, TFileDialogKind Kind, const QString& Filter,
                                  const QString& Previous, QString& SelectedFilter) override;
};

// Stands in for the Qt dialog while it lives: answers from its queue in order
// (an empty answer, or an empty queue, is a cancel), chooses the filter entry
// FilterAnswers names next where it names one, and records every request.
class TPresetFileChooser final : public TFileChooserService {
public:
    struct TRequest {
        TFileDialogKind Kind;
        QString Filter;
        QString Previous;
        QString SelectedFilter; // the entry shown first
    };

    explicit TPresetFileChooser(QStringList Answers = {});
    ~TPresetFileChooser() override;
    TPresetFileChooser(const TPresetFileChooser&) = delete;
    TPresetFileChooser& operator=(const TPresetFileChooser&) = delete;

    std::optional<QString> Choose(QWidget* Parent, TFileDialogKind Kind, const QString& Filter,
                                  const QString& Previous, QString& SelectedFilter) override;

    QStringList Answers;
    QStringList FilterAnswers;
    std::vector<TRequest> Requests;

private:
    TFileChooserService* FPrevious;
};

// One dialog of the program: its kind, its filter, and the name and the
// filter entry last chosen, kept for the session. Until an entry is chosen
// or set, FirstEntry is shown first (empty: the filter's first entry).
class TFileDialog {
public:
    TFileDialog(TFileDialogKind Kind, QString Filter, QString FirstEntry = {});

    // Runs the dialog; true and FileName() set when a name was chosen.
    bool Execute(QWidget* Parent);
    const QString& FileName() const { return FFileName; }
    // The name the dialog offers next, as if it had been chosen.
    void SetFileName(const QString& FileName) { FFileName = FileName; }
    const QString& Filter() const { return FFilter; }
    const QString& SelectedFilter() const { return FSelectedFilter; }
    // The filter entry the dialog shows first next time (empty: FirstEntry).
    void SetSelectedFilter(const QString& Entry) {
        FSelectedFilter = Entry.isEmpty() ? FFirstEntry : Entry;
    }

private:
    TFileDialogKind FKind;
    QString FFilter;
    QString FFirstEntry;
    QString FFileName;
    QString FSelectedFilter;
};
