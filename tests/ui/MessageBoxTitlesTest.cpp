// Every message box of the window names the command it comes from in its
// title and shows the icon of its kind: the stop sign where the command could
// not be done, the warning where it was done but something looks wrong. Errors
// that escape a command take the same box, titled with the command's name.
#include "ErrorBox.h"
#include "MsgBox.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <limits>

using namespace WindowTest;

class TMessageBoxTitlesTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    QTemporaryDir Folder;

    QString WriteFile(const QString& Name, const QByteArray& Data) {
        const QString path = Folder.filePath(Name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Errors go to the message box, as in the program, not to the fixture's list.
    void init() {
        OpenWindow();
        SetErrorBoxHook(nullptr);
    }
    void cleanup() { CloseWindow(); }

    void CommandNamesComeFromTheItemsAndButtons() {
        QCOMPARE(CommandNameOf(Form->ViewGoToCell), QString("Go To Cell"));
        QCOMPARE(CommandNameOf(Form->FileSaveAs), QString("Save As"));
        QCOMPARE(CommandNameOf(Form->EditCut), QString("Cut"));
        QCOMPARE(CommandNameOf(Form->ButtonStep), QString("Step"));
        QAction both("Fish && &Chips...");
        QCOMPARE(CommandNameOf(&both), QString("Fish & Chips"));
    }

    void EachBoxNamesItsCommandWithTheIconOfItsKind() {
        const QString cut = WriteFile("cut.rle", "x = 3, y = 3\nbo$2bo$3o");
        const QString missing = Folder.filePath("missing.rle");
        const struct {
            const char* Name;
            std::function<void()> Command;
            const char* Caption;
            uint16_t Flags;
        } cases[] = {
            {"missing file", [&] { Form->OpenPatternFileNamed(missing); }, "Open", mbIconStop},
            {"folder", [&] { Form->OpenPatternFileNamed(Folder.path()); }, "Open", mbIconStop},
            {"cut file", [&] { Form->OpenPatternFileNamed(cut); }, "Open", mbIconWarning},
            {"paste of prose",
             [&] {
                 QGuiApplication::clipboard()->setText("Dear Life users");
                 Form->EditPaste->trigger();
             },
             "Paste", mbIconStop},
            {"open clipboard of prose",
             [&] {
                 QGuiApplication::clipboard()->setText("Dear Life users");
                 Form->FileOpenClipboard->trigger();
             },
             "Open Clipboard", mbIconStop},
            // Larger than any grid a copy may take: the error of the copy.
            {"copy too large",
             [&] {
                 Form->SelectCells({0, 0, 99999, 99999});
                 Form->UpdateEditMenu();
                 Form->EditCopy->trigger();
             },
             "Copy", mbIconStop},
            {"cut too large",
             [&] {
                 Form->SelectCells({0, 0, 99999, 99999});
                 Form->UpdateEditMenu();
                 Form->EditCut->trigger();
             },
             "Cut", mbIconStop},
            {"step past the last generation",
             [&] {
                 Form->SetGeneration(std::numeric_limits<int64_t>::max());
                 Form->ButtonStep->click();
             },
             "Step", mbIconStop},
        };
        for (const auto& entry : cases) {
            TPresetMessageBox box;
            entry.Command();
            QVERIFY2(box.Shown.size() == 1, entry.Name);
            QVERIFY2(box.Shown[0].Caption == entry.Caption,
                     qPrintable(QString("%1: titled %2").arg(entry.Name, box.Shown[0].Caption)));
            QVERIFY2(box.Shown[0].Flags == entry.Flags, entry.Name);
        }
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TMessageBoxTitlesTest>(argc, argv);
}
#include "MessageBoxTitlesTest.moc"
