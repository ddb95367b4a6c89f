// The main window as a desktop program: the settings kept between runs, File >
// Open Recent, the title that names the open file, and the standard shortcuts
// that add to the window's own keys (the first shortcut of every menu item
// stays the window's own).
#include "MainFm.h"

#include "ErrorBox.h"
#include "MsgBox.h"
#include "PaintBox.h"
#include "VParamDg.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>

namespace {

// A file dialog's folder: the one of the name it offers next.
QString FolderOf(const TFileDialog& Dialog) {
    return Dialog.FileName().isEmpty() ? QString() : QFileInfo(Dialog.FileName()).absolutePath();
}

// Offers Folder in a dialog that has no name of its own to offer yet.
void OfferFolder(TFileDialog& Dialog, const QString& Folder) {
    if (Dialog.FileName().isEmpty() && !Folder.isEmpty())
        Dialog.SetFileName(Folder + '/');
}

bool IsEnterKey(const QKeyEvent& Event) {
    return Event.key() == Qt::Key_Return || Event.key() == Qt::Key_Enter;
}

// Enter or Return, with no modifier but the keypad's, on the field view runs or stops.
class TFieldEnterKey : public QObject {
public:
    explicit TFieldEnterKey(TMainForm& Form) : QObject(&Form), FForm(Form) {
        Form.PaintBoxField->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const auto& key = *static_cast<QKeyEvent*>(Event);
        if (!IsEnterKey(key) || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        RunGuarded(FForm.ViewRun->isEnabled() ? "Run" : "Stop", [this] { FForm.RunStopToggle(); });
        return true;
    }

private:
    TMainForm& FForm;
};

} // namespace

void TMainForm::CreateDesktopCommands() {
    FileOpenRecent = new QMenu("Open &Recent", MenuFile);
    FileOpenRecent->setObjectName("FileOpenRecent");
    const QList<QAction*> items = MenuFile->actions();
    const qsizetype openIndex = items.indexOf(FileOpenBitmap);
    MenuFile->insertMenu(items.value(openIndex + 1), FileOpenRecent);
    ShowRecentFiles();

    FilePatternInfo = new QAction("Pattern &Info...", this);
    FilePatternInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    FilePatternInfo->setObjectName("FilePatternInfo");
    MenuFile->insertAction(items.value(items.indexOf(FileSaveAs) + 1), FilePatternInfo);
    connect(FilePatternInfo, &QAction::triggered, this, [this] {
        RunGuarded(CommandNameOf(FilePatternInfo), [this] { FilePatternInfoClick(); });
    });

    FileOpenBitmap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    FileExit->setShortcuts({FileExit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q)});
    ViewZoomIn->setShortcuts({ViewZoomIn->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                              QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ViewZoomOut->setShortcuts({ViewZoomOut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    Rules1->setShortcut(QKeySequence(Qt::Key_F1));

    // Ctrl+Enter switches between running and stopped: Run and Stop share
    // it, and only the enabled one of the two takes it.
    for (QAction* item : {ViewRun, ViewStop})
        item->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    new TFieldEnterKey(*this);
}

void TMainForm::RunStopToggle() {
    if (ViewRun->isEnabled())
        StartRun();
    else
        StopRun();
}

// The field is drawn in device pixels: its text must grow as the screen's does.
QFont TMainForm::FieldFont() const {
    QFont scaled = font();
    const qreal ratio = PaintBoxField->PixelRatio();
    if (scaled.pixelSize() > 0)
        scaled.setPixelSize(qRound(scaled.pixelSize() * ratio));
    else
        scaled.setPointSizeF(scaled.pointSizeF() * ratio);
    return scaled;
}

// ---- Settings ----

TDialogFilters TMainForm::DialogFilters() const {
    return {OpenDialogField.Filter(), SaveDialogField.Filter()};
}

void TMainForm::KeepSettings() {
    QSettings settings;
    ApplyKeptState(ReadKeptState(settings, DialogFilters()));
    FKeepSettings = true;
}

void TMainForm::WriteSettings() {
    if (!FKeepSettings)
        return;
    QSettings settings;
    // Said once on standard error: a box at every recent file or at closing
    // would stand in the way of the work, which is not at risk.
    if (!WriteKeptState(settings, KeptState()) && !FSettingsUnwritable) {
        FSettingsUnwritable = true;
        qWarning("quorvan: cannot write the settings to %s; they are not kept",
                 qPrintable(settings.fileName()));
    }
}

TKeptState TMainForm::KeptState() const {
    TKeptState state;
    state.ShowEvery = ViewOptions->ShowEvery;
    state.DelayIndex = ViewOptions->DelayIndex;
    state.Zoom = FPlace.Zoom;
    state.FitAfterOpen = ViewOptions->FitAfterOpen;
    state.StopWhenSettled = ViewOptions->StopWhenSettled;
    state.StepBackMegabytes = static_cast<int32_t>(FStepBack.BudgetBytes() >> 20);
    state.Geometry = saveGeometry();
    state.WindowState = saveState();
    state.OpenFolder = FolderOf(OpenDialogField);
    state.OpenFilter = OpenDialogField.SelectedFilter();
    state.SaveFolder = FolderOf(SaveDialogField);
    state.SaveFilter = SaveDialogField.SelectedFilter();
    state.RecentFiles = FRecentFiles.Files();
    return state;
}

void TMainForm::ApplyKeptState(const TKeptState& State) {
    ViewOptions->ShowEvery = State.ShowEvery;
    ViewOptions->DelayIndex = State.DelayIndex;
    ViewOptions->DelayTime = TViewOptions::DelayOfIndex(State.DelayIndex);
    ViewOptions->FitAfterOpen = State.FitAfterOpen;
    ViewOptions->StopWhenSettled = State.StopWhenSettled;
    FStepBack.SetBudget(int64_t{State.StepBackMegabytes} << 20);
    ShowOptionsInToolBar();
    SetZoom(State.Zoom);
    // Data that Qt does not take (damaged or from another program) leaves the window as it is.
    if (!State.Geometry.isEmpty())
        restoreGeometry(State.Geometry);
    if (!State.WindowState.isEmpty())
        restoreState(State.WindowState);
    OfferFolder(OpenDialogField, State.OpenFolder);
    OfferFolder(SaveDialogField, State.SaveFolder);
    OpenDialogField.SetSelectedFilter(State.OpenFilter);
    SaveDialogField.SetSelectedFilter(State.SaveFilter);
    FRecentFiles.Load(State.RecentFiles);
    ShowRecentFiles();
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    RunGuarded("Exit", [this] { WriteSettings(); });
    QMainWindow::closeEvent(Event);
}

// ---- Recent files and the title ----

void TMainForm::FileInUse(const QString& FileName) {
    FPatternFile = FileName;
    ShowFileInTitle(FileName);
    FRecentFiles.Add(FileName);
    ShowRecentFiles();
    WriteSettings();
}

void TMainForm::ShowFileInTitle(const QString& FileName) {
    // The program's name ends the title, so that the platform adds it to
    // none (X11 would add it only to the title of the newer property).
    const QString program = QStringLiteral("Quorvan");
    const QString file = QFileInfo(FileName).fileName();
    const QString name = QString::fromStdString(FPatternNotes.Name);
    // Another rule than Conway's is named, as it changes what the pattern does.
    const QString rule = FField && !FField->Rule().IsConway()
                             ? " [" + QString::fromStdString(FField->Rule().Name()) + "]"
                             : QString();
    if (FileName.isEmpty())
        setWindowTitle(rule.isEmpty() ? program : rule.mid(2, rule.size() - 3) + " - " + program);
    else
        setWindowTitle((name.isEmpty() ? file : name + " (" + file + ")") + rule + " - " + program);
}

void TMainForm::ShowRecentFiles() {
    FileOpenRecent->clear();
    const QStringList& files = FRecentFiles.Files();
    for (qsizetype index = 0; index < files.size(); ++index) {
        const QString& file = files[index];
        // "&1" to "&9", then "1&0": every entry has its own key.
        const QString number = index < 9 ? QString("&%1").arg(index + 1) : QStringLiteral("1&0");
        QAction* item = FileOpenRecent->addAction(number + "  " + QFileInfo(file).fileName());
        item->setToolTip(file);
        item->setStatusTip(file);
        item->setData(file);
        connect(item, &QAction::triggered, this,
                [this, file] { RunGuarded("Open Recent", [&] { OpenRecentFile(file); }); });
    }
    FileOpenRecent->addSeparator();
    QAction* clear = FileOpenRecent->addAction("&Clear List");
    connect(clear, &QAction::triggered, this, [this] {
        FRecentFiles.Clear();
        ShowRecentFiles();
        WriteSettings();
    });
    clear->setEnabled(!files.isEmpty());
    FileOpenRecent->setToolTipsVisible(true);
}

void TMainForm::OpenRecentFile(const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) {
        FRecentFiles.Remove(FileName);
        ShowRecentFiles();
        WriteSettings();
        ShowMessageBox("File " + FileName +
                           " is no longer there; it was taken off the recent files",
                       "Open Recent", mbIconStop);
        return;
    }
    OpenPatternFileNamed(FileName);
}
