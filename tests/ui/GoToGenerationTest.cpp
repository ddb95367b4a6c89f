// View > Go To Generation: a jump with HashLife from the current field to a
// later generation, shown with the counter set and undoable; a result that
// does not fit the field, an earlier generation or a bad number leave the
// field and the counter as they were.
#include "GoToGenerationDg.h"
#include "MainFm.h"
#include "MsgBox.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace WindowTest;

class TGoToGenerationTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    void JumpTo(const QString& Text) {
        OnModal([Text](QDialog& dialog) {
            auto* edit = static_cast<TGoToGenerationDlg&>(dialog).EditGeneration;
            edit->setText(Text);
            dialog.accept();
        });
        Form->ViewGoToGeneration->trigger();
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    void jumpsAheadWithTheCounterSetAndUndoes() {
        PutCells(*Form->FField, Glider);
        Form->FGeneration = 7;
        // A glider moves one cell diagonally every 4 generations.
        JumpTo("207");
        QCOMPARE(Form->FGeneration, int64_t{207});
        TCellSet moved;
        for (const auto& [x, y] : Glider)
            moved.insert({x + 50, y + 50});
        QCOMPARE(LiveCells(*Form->FField), moved);
        QVERIFY(Form->PanelInfoGeneration->text().endsWith(" 207"));
        QVERIFY(Form->EditUndo->isEnabled());
        Form->EditUndo->trigger();
        QCOMPARE(Form->FGeneration, int64_t{7});
        QCOMPARE(LiveCells(*Form->FField), Glider);
    }

    void whatCannotBeShownChangesNothing() {
        PutCells(*Form->FField, Glider);
        Form->FGeneration = 10;
        struct TCase {
            const char* Text;
            const char* Message;
        };
        // 2^40 generations take the glider 2^38 cells away, off the board.
        for (const TCase& refused :
             {TCase{"1099511627786", "does not fit the field"},
              TCase{"9", "lies before the current generation 10"},
              TCase{"9223372036854775808", "from 0 to 9223372036854775807"}}) {
            TPresetMessageBox box;
            JumpTo(refused.Text);
            QCOMPARE(box.Shown.size(), size_t{1});
            QVERIFY2(box.Shown[0].Text.contains(refused.Message), qPrintable(box.Shown[0].Text));
            QCOMPARE(box.Shown[0].Caption, QString("Go To Generation"));
            QCOMPARE(Form->FGeneration, int64_t{10});
            QCOMPARE(LiveCells(*Form->FField), Glider);
        }
    }

    void theDialogStartsAtTheCurrentGenerationAndTakesDigitsOnly() {
        Form->FGeneration = 123;
        OnModal([](QDialog& dialog) {
            auto* edit = static_cast<TGoToGenerationDlg&>(dialog).EditGeneration;
            QCOMPARE(edit->text(), QString("123"));
            // The number is selected: typing replaces it, with digits only.
            QTest::keyClicks(edit, "x-5");
            QCOMPARE(edit->text(), QString("5"));
            dialog.reject();
        });
        Form->ViewGoToGeneration->trigger();
        QCOMPARE(Form->FGeneration, int64_t{123});
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TGoToGenerationTest>(argc, argv);
}

#include "GoToGenerationTest.moc"
