// View > Go To Generation: a jump, with the engines quorvan-cli would
// choose, from the current field to a later generation, shown with the
// counter set and undoable; a result that does not fit the field, an
// earlier generation or a bad number leave the field and the counter as
// they were, and so does a jump cancelled in its progress dialog.
#include "GoToGenerationDg.h"
#include "HashLifeConvert.h"
#include "HashLifeUniverse.h"
#include "MainFm.h"
#include "MsgBox.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <random>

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

    void aCancelledJumpChangesNothingAndTheProgramGoesOn() {
        // A dense 768 x 768 soup stays chaotic for thousands of generations
        // and sends gliders off: far more work than the progress dialog's
        // wait of 0.3 s before it shows (seconds here, even in a release build).
        std::mt19937 random(1);
        TCellSet soup;
        for (int32_t y = -384; y < 384; ++y)
            for (int32_t x = -384; x < 384; ++x)
                if (random() % 2 == 0)
                    soup.insert({x, y});
        PutCells(*Form->FField, soup);
        Form->FGeneration = 5;
        const QImage field = Form->PaintBoxField->grab().toImage();
        const QString calcTime = Form->PanelInfoTime->text();
        bool cancelled = false;
        OnModal([&cancelled](QDialog& dialog) {
            static_cast<TGoToGenerationDlg&>(dialog).EditGeneration->setText("4611686018427387904");
            dialog.accept();
            OnModal([&cancelled](QDialog& progress) {
                auto* box = qobject_cast<QProgressDialog*>(&progress);
                QVERIFY(box != nullptr);
                QCOMPARE(box->windowTitle(), QString("Go To Generation"));
                // Laid out for its longest text already: it does not grow
                // (and leave a part unpainted) when the steps report.
                const QSize size = box->size();
                box->setLabelText("Computing generation 4611686018427387909: "
                                  "4611686018427387909 reached...");
                QCOMPARE(box->size(), size);
                // The window's clock says the jump has computed for 1.5 s.
                Ticks += 1500;
                QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
                cancelled = true;
            });
        });
        TPresetMessageBox box; // a jump that went on would end in a message
        Form->ViewGoToGeneration->trigger();
        QVERIFY(cancelled);
        QVERIFY(box.Shown.empty());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(Form->FGeneration, int64_t{5});
        QCOMPARE(LiveCells(*Form->FField, 400), soup);
        QVERIFY(!Form->EditUndo->isEnabled());
        QCOMPARE(Form->PaintBoxField->grab().toImage(), field);
        // The time the jump computed counts as calculation time, cancelled or not.
        QCOMPARE(calcTime, QString(" Calc Time:  0:00:00.0"));
        QCOMPARE(Form->PanelInfoTime->text(), QString(" Calc Time:  0:00:01.5"));

        // The next step starts from the soup as it was.
        THashLifeUniverse next;
        FieldToUniverse(Form->FField->Field(), next);
        next.Advance(1);
        TCellSet expected;
        for (int32_t y = -400; y <= 400; ++y)
            for (int32_t x = -400; x <= 400; ++x)
                if (next.Cell(x, y))
                    expected.insert({x, y});
        Form->ViewStep->trigger();
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->FGeneration, int64_t{6});
        QCOMPARE(LiveCells(*Form->FField, 400), expected);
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
