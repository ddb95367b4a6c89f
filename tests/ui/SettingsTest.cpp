// What the window keeps between runs: reading trusts no value of the
// settings file, a damaged file gives the defaults, a window's state comes
// back in the next window; File > Open Recent, the title, the command line's
// neighbours the standard shortcuts. The settings live in a temporary folder.
#include "Settings.h"
#include "MainFm.h"
#include "MsgBox.h"
#include "PaintBox.h"
#include "RecentFiles.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace WindowTest;

namespace {

const TDialogFilters Filters{"RLE (*.rle);;All files (*)", "RLE (*.rle);;Text grid (*.txt)"};

void WriteLines(const QString& Path, const QByteArray& Lines) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Lines) != Lines.size())
        qFatal("cannot write %s", qPrintable(Path));
}

// A settings file of the given lines, read back. Each case has a file of its
// own: Qt does not read a file again that it has read before unchanged.
TKeptState ReadLines(const QString& Path, const QByteArray& Lines) {
    WriteLines(Path, Lines);
    QSettings settings(Path, QSettings::IniFormat);
    return ReadKeptState(settings, Filters);
}

} // namespace

class TSettingsTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    QTemporaryDir Folder;
    QTemporaryDir Patterns;

    QString SettingsFile() const { return QSettings().fileName(); }
    QString WritePattern(const QString& Name, const QByteArray& Data) {
        const QString path = Patterns.filePath(Name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    void OpenKeepingWindow() {
        OpenWindow();
        Form->KeepSettings();
    }
    QStringList RecentMenuFiles() const {
        QStringList files;
        for (QAction* item : Form->FileOpenRecent->actions())
            if (item->data().isValid())
                files << item->data().toString();
        return files;
    }

private slots:
    void initTestCase() {
        QVERIFY(Folder.isValid() && Patterns.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder.path());
    }
    void init() { QFile::remove(SettingsFile()); }
    void cleanup() { CloseWindow(); }

    void ValuesOutOfRangeOrOfTheWrongKindAreIgnored_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("showEvery");
        QTest::addColumn<int>("delayIndex");
        QTest::addColumn<int>("zoom");
        QTest::newRow("largest values") << QByteArray("[options]\nshowEvery=8\ndelayIndex=3\n"
                                                      "[view]\nzoom=8\n")
                                        << 8 << 3 << 8;
        QTest::newRow("deepest zoom out") << QByteArray("[view]\nzoom=-31\n") << 1 << 0 << -31;
        QTest::newRow("show every 0, delay -1, zoom 0")
            << QByteArray("[options]\nshowEvery=0\ndelayIndex=-1\n[view]\nzoom=0\n") << 1 << 0 << 1;
        QTest::newRow("show every 9, delay 4, zoom 9")
            << QByteArray("[options]\nshowEvery=9\ndelayIndex=4\n[view]\nzoom=9\n") << 1 << 0 << 1;
        QTest::newRow("zoom beyond the deepest") << QByteArray("[view]\nzoom=-32\n") << 1 << 0 << 1;
        QTest::newRow("not numbers")
            << QByteArray("[options]\nshowEvery=3x\ndelayIndex=2.5\n[view]\nzoom=@ByteArray(4)\n")
            << 1 << 0 << 1;
        QTest::newRow("too large for 32 bits")
            << QByteArray("[options]\nshowEvery=4294967298\n[view]\nzoom=65538\n") << 1 << 0 << 1;
    }
    void ValuesOutOfRangeOrOfTheWrongKindAreIgnored() {
        QFETCH(QByteArray, lines);
        QFETCH(int, showEvery);
        QFETCH(int, delayIndex);
        QFETCH(int, zoom);
        const TKeptState state = ReadLines(
            Folder.filePath(QString("values %1.conf").arg(QTest::currentDataTag())), lines);
        QCOMPARE(state.ShowEvery, showEvery);
        QCOMPARE(int(state.DelayIndex), delayIndex);
        QCOMPARE(int(state.Zoom), zoom);
    }

    void FileTypesFoldersAndRecentFilesAreChecked() {
        const TKeptState state = ReadLines(
            Folder.filePath("lists.conf"),
            "[open]\nfileType=Bitmaps (*.bmp)\nfolder=@ByteArray(/tmp)\n"
            "[saveAs]\nfileType=Text grid (*.txt)\nfolder=/home/someone/patterns\n"
            "[window]\ngeometry=not a geometry\n[view]\nfitAfterOpen=maybe\n"
            "[General]\nrecentFiles=/a/x.rle, relative.rle, , /a/./x.rle, /b/y.rle, /c/1, /c/2, "
            "/c/3, /c/4, /c/5, /c/6, /c/7, /c/8, /c/9\n");
        QCOMPARE(state.OpenFilter, QString()); // not an entry of the Open dialog
        QCOMPARE(state.OpenFolder, QString()); // not text
        QCOMPARE(state.SaveFilter, QString("Text grid (*.txt)"));
        QCOMPARE(state.SaveFolder, QString("/home/someone/patterns"));
        QVERIFY(state.Geometry.isEmpty());
        QVERIFY(state.FitAfterOpen);
        QCOMPARE(state.RecentFiles, QStringList({"/a/x.rle", "/b/y.rle", "/c/1", "/c/2", "/c/3",
                                                 "/c/4", "/c/5", "/c/6", "/c/7", "/c/8"}));
    }

    void ADamagedFileGivesTheDefaultsThroughout_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("a section never closed")
            << QByteArray("[options\nshowEvery=3\n[view]\nzoom=4\n");
        QTest::newRow("a line that is no setting")
            << QByteArray("[options]\ndelayIndex=2\nshowEvery\n[view]\nzoom=4\n");
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    void ADamagedFileGivesTheDefaultsThroughout() {
        QFETCH(QByteArray, lines);
        const QString path =
            Folder.filePath(QString("damaged %1.conf").arg(QTest::currentDataTag()));
        QVERIFY(ReadLines(path, lines) == TKeptState{});
        // The window, too, starts as on a first start, and goes on.
        WriteLines(SettingsFile(), lines);
        OpenKeepingWindow();
        QCOMPARE(Form->ComboBoxShow->currentIndex(), 0);
        QCOMPARE(ViewOptions->ShowEvery, 1);
        QCOMPARE(int(Form->Zoom()), 1);
        QCOMPARE(Form->size(), QSize(598, 333));
    }

    void AWrittenStateReadsBackTheSame() {
        TKeptState state;
        state.ShowEvery = 5;
        state.DelayIndex = 2;
        state.Zoom = -7;
        state.FitAfterOpen = false;
        state.StopWhenSettled = true;
        state.Geometry = QByteArray("\x01\xd9\xd0\xcb\0\x03", 6);
        state.WindowState = QByteArray("\0\0\0\xff", 4);
        state.OpenFolder = "/home/someone/patterns";
        state.OpenFilter = "All files (*)";
        state.SaveFolder = "/tmp/saved, with a comma";
        state.SaveFilter = "Text grid (*.txt)";
        state.RecentFiles = {"/a/one.rle"}; // one entry: written as a plain string
        const QString path = Folder.filePath("roundtrip.conf");
        {
            QSettings settings(path, QSettings::IniFormat);
            WriteKeptState(settings, state);
        }
        QSettings settings(path, QSettings::IniFormat);
        QVERIFY(ReadKeptState(settings, Filters) == state);
    }

    void TheNextWindowStartsAsTheLastOneClosed() {
        const QString glider = WritePattern("glider.rle", "x = 3, y = 3\nbo$2bo$3o!\n");
        OpenKeepingWindow();
        Form->ComboBoxShow->setCurrentIndex(3);
        emit Form->ComboBoxShow->activated(3);
        Form->ComboBoxDelay->setCurrentIndex(2);
        emit Form->ComboBoxDelay->activated(2);
        Form->SetZoom(4);
        Form->resize(700, 450);
        {
            TPresetFileChooser chooser({glider});
            chooser.FilterAnswers = {"RLE (*.rle)"};
            Form->FileOpenBitmap->trigger();
            // Nothing kept yet: every pattern file is shown first.
            QCOMPARE(chooser.Requests.at(0).SelectedFilter,
                     QString("All patterns (*.txt *.bmp *.rle *.cells *.lif *.life *.mc *.gz)"));
        }
        Form->close();
        CloseWindow();

        OpenKeepingWindow();
        QCOMPARE(ViewOptions->ShowEvery, 4);
        QCOMPARE(Form->ComboBoxShow->currentIndex(), 3);
        QCOMPARE(int(ViewOptions->DelayIndex), 2);
        QCOMPARE(ViewOptions->DelayTime, 500);
        QCOMPARE(Form->ComboBoxDelay->currentIndex(), 2);
        QCOMPARE(int(Form->Zoom()), 4);
        QCOMPARE(Form->size(), QSize(700, 450));
        QCOMPARE(RecentMenuFiles(), QStringList{glider});
        // The stop generation is the run's, not the user's: it starts at 0.
        QCOMPARE(ViewOptions->StopGeneration, 0);
        TPresetFileChooser chooser({""});
        Form->FileOpenBitmap->trigger();
        QCOMPARE(QFileInfo(chooser.Requests.at(0).Previous).absolutePath(), Patterns.path());
        QCOMPARE(chooser.Requests.at(0).SelectedFilter, QString("RLE (*.rle)"));
        // A window that does not keep settings starts at the defaults.
        CloseWindow();
        OpenWindow();
        QCOMPARE(int(Form->Zoom()), 1);
        QCOMPARE(ViewOptions->ShowEvery, 1);
    }

    // As the program starts: the settings are applied before the window is
    // shown and its field area has a size, so the zoom-out items do not exist yet.
    void AKeptZoomOutScaleShowsInTheZoomList() {
        {
            QSettings settings;
            TKeptState state;
            state.Zoom = -4;
            WriteKeptState(settings, state);
        }
        SetErrorBoxHook([this](const std::string& message) { Errors.push_back(message); });
        Form = std::make_unique<TMainForm>();
        Form->KeepSettings();
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        QCOMPARE(int(Form->Zoom()), -4);
        QCOMPARE(Form->ComboBoxZoom->currentText(), QString("1:16"));
    }

    void SettingsThatCannotBeWrittenAreReportedOnce() {
        // A settings folder below a plain file cannot be made, not even by root.
        const QString blocker = WritePattern("not-a-folder", "");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker + "/config");
        const QString glider = WritePattern("once.txt", ".*\n..*\n***\n");
        OpenKeepingWindow();
        const QRegularExpression warning("^quorvan: cannot write the settings to .*"
                                         "not-a-folder/config/.*; they are not kept$");
        // Said once: a second time fails the test.
        QTest::ignoreMessage(QtWarningMsg, warning);
        QTest::failOnWarning(warning);
        Form->OpenPatternFileNamed(glider);
        Form->OpenPatternFileNamed(glider);
        Form->close();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder.path());
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{5});
    }

    void RecentFilesLeadWithTheNewestEachOnce() {
        TRecentFiles recent;
        for (int index = 0; index < 12; ++index)
            recent.Add(QString("/p/%1.rle").arg(index));
        QCOMPARE(recent.Files().size(), MaxRecentFiles);
        QCOMPARE(recent.Files().front(), QString("/p/11.rle"));
        QCOMPARE(recent.Files().back(), QString("/p/2.rle"));
        recent.Add("/p/../p/5.rle");
        QCOMPARE(recent.Files().front(), QString("/p/5.rle"));
        QCOMPARE(recent.Files().count("/p/5.rle"), 1);
        recent.Remove("/p/5.rle");
        QVERIFY(!recent.Files().contains("/p/5.rle"));
        recent.Add("relative.rle");
        QCOMPARE(recent.Files().front(), QDir::current().absoluteFilePath("relative.rle"));
    }

    void OpenRecentOpensAndForgetsWhatIsGone() {
        const QString glider = WritePattern("glider.txt", ".*\n..*\n***\n");
        const QString block = WritePattern("block.txt", "**\n**\n");
        OpenKeepingWindow();
        Form->OpenPatternFileNamed(glider);
        Form->OpenPatternFileNamed(block);
        QCOMPARE(Form->windowTitle(), QString("block.txt - Quorvan"));
        QCOMPARE(RecentMenuFiles(), QStringList({block, glider}));
        QCOMPARE(Form->FileOpenRecent->actions().at(0)->text(), QString("&1  block.txt"));

        Form->FileOpenRecent->actions().at(1)->trigger();
        QCOMPARE(LiveCells(Form->Field()).size(), size_t{5});
        QCOMPARE(Form->windowTitle(), QString("glider.txt - Quorvan"));
        QCOMPARE(RecentMenuFiles(), QStringList({glider, block}));

        QVERIFY(QFile::remove(block));
        const TCellSet before = LiveCells(Form->Field());
        TPresetMessageBox box;
        Form->FileOpenRecent->actions().at(1)->trigger();
        QCOMPARE(box.Shown.size(), size_t{1});
        QCOMPARE(box.Shown[0].Caption, QString("Open Recent"));
        QVERIFY(box.Shown[0].Text.contains(block));
        QCOMPARE(LiveCells(Form->Field()), before);
        QCOMPARE(RecentMenuFiles(), QStringList{glider});
        // Kept at once, not only when the window closes.
        QSettings settings;
        QCOMPARE(ReadKeptState(settings, {}).RecentFiles, QStringList{glider});

        Form->NewField();
        QCOMPARE(Form->windowTitle(), QString("Quorvan"));
    }

    void StandardShortcutsAddToTheWindowsOwnKeys() {
        OpenWindow();
        // Ctrl+Enter runs and stops from anywhere, also from the stop edit.
        Form->ComboBoxShow->setFocus();
        QTest::keyClick(Form->ComboBoxShow, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!Form->ViewRun->isEnabled());
        QTest::keyClick(Form->ComboBoxShow, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(Form->ViewRun->isEnabled());
        // Enter on the field does the same; in a list it still moves the focus.
        QTest::keyClick(Form->PaintBoxField, Qt::Key_Return);
        QVERIFY(!Form->ViewRun->isEnabled());
        QTest::keyClick(Form->PaintBoxField, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(Form->ViewRun->isEnabled());
        Form->ComboBoxShow->setFocus();
        QTest::keyClick(Form->ComboBoxShow, Qt::Key_Return);
        QVERIFY(Form->ViewRun->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form->ScrollBarV));
        // Ctrl++ and Ctrl+- zoom as the keypad keys do.
        QTest::keyClick(Form.get(), Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(int(Form->Zoom()), 2);
        QTest::keyClick(Form.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(int(Form->Zoom()), 3);
        QTest::keyClick(Form.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(int(Form->Zoom()), 2);
        QTest::keyClick(Form.get(), Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(int(Form->Zoom()), 3);
        // Ctrl+O asks for a pattern, Ctrl+Shift+S for a name to save under.
        {
            TPresetFileChooser chooser({"", ""});
            QTest::keyClick(Form.get(), Qt::Key_O, Qt::ControlModifier);
            QTest::keyClick(Form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(chooser.Requests.size(), size_t{2});
            QCOMPARE(chooser.Requests[0].Kind, fkOpen);
            QCOMPARE(chooser.Requests[1].Kind, fkSave);
        }
        // F1 shows the rules.
        QString caption;
        OnModal([&](QDialog& dialog) {
            caption = dialog.windowTitle();
            dialog.reject();
        });
        QTest::keyClick(Form.get(), Qt::Key_F1);
        QCOMPARE(caption, QString("Rules"));
        // Ctrl+Q quits.
        QTest::keyClick(Form.get(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!Form->isVisible());
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TSettingsTest>(argc, argv);
}
#include "SettingsTest.moc"
