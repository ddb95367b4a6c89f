// View > Go To Generation: a jump, with the engines quorvan-cli would
// choose, from the current field to a later generation, shown with the
// counter set and undoable; a result beyond the block field's board stays
// with HashLife; an earlier generation or a bad number leave the field and
// the counter as they were; a jump cancelled in its progress dialog stops
// at a generation it reached, the field and the counter agreeing.
#include "EngineRun.h"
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
#include <set>
#include <utility>

using namespace WindowTest;

namespace {

// Every live cell, moved by Offset across and down.
std::set<std::pair<int64_t, int64_t>> AllCells(const TLifeCells& Cells, int64_t Offset = 0) {
    std::set<std::pair<int64_t, int64_t>> cells;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        for (int64_t x = X; x < X + Length; ++x)
            cells.insert({x + Offset, Y + Offset});
    });
    return cells;
}

} // namespace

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
        PutCells(*Form, Glider);
        Form->SetGeneration(7);
        // A glider moves one cell diagonally every 4 generations.
        JumpTo("207");
        QCOMPARE(Form->Generation(), int64_t{207});
        TCellSet moved;
        for (const auto& [x, y] : Glider)
            moved.insert({x + 50, y + 50});
        QCOMPARE(LiveCells(Form->Field()), moved);
        QVERIFY(Form->PanelInfoGeneration->text().endsWith(" 207"));
        QVERIFY(Form->EditUndo->isEnabled());
        Form->EditUndo->trigger();
        QCOMPARE(Form->Generation(), int64_t{7});
        QCOMPARE(LiveCells(Form->Field()), Glider);
    }

    // 2^40 generations take the glider 2^38 cells away, off the block
    // field's board: HashLife holds it there, and Undo brings it back.
    void aResultBeyondTheBoardStaysWithHashLife() {
        PutCells(*Form, Glider);
        Form->SetGeneration(10);
        TPresetMessageBox box;
        JumpTo("1099511627786");
        QVERIFY(box.Shown.empty());
        QCOMPARE(Form->Generation(), int64_t{1099511627786});
        QVERIFY(Form->Field().InUniverse());
        constexpr int64_t away = int64_t{1} << 38;
        std::set<std::pair<int64_t, int64_t>> cells;
        Form->Field().VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
            for (int64_t x = X; x < X + Length; ++x)
                cells.insert({x - away, Y - away});
        });
        QCOMPARE(cells, (std::set<std::pair<int64_t, int64_t>>(Glider.begin(), Glider.end())));
        QVERIFY(Form->PanelInfoGeneration->text().endsWith(" 1099511627786"));
        QVERIFY(Form->PanelInfoFishs->text().endsWith(" 5"));
        Form->EditUndo->trigger();
        QCOMPARE(Form->Generation(), int64_t{10});
        QCOMPARE(LiveCells(Form->Field()), Glider);
    }

    void whatCannotBeShownChangesNothing() {
        PutCells(*Form, Glider);
        Form->SetGeneration(10);
        struct TCase {
            const char* Text;
            const char* Message;
        };
        for (const TCase& refused :
             {TCase{"9", "lies before the current generation 10"},
              TCase{"9223372036854775808", "from 0 to 9223372036854775807"}}) {
            TPresetMessageBox box;
            JumpTo(refused.Text);
            QCOMPARE(box.Shown.size(), size_t{1});
            QVERIFY2(box.Shown[0].Text.contains(refused.Message), qPrintable(box.Shown[0].Text));
            QCOMPARE(box.Shown[0].Caption, QString("Go To Generation"));
            QCOMPARE(Form->Generation(), int64_t{10});
            QCOMPARE(LiveCells(Form->Field()), Glider);
        }
    }

    void aCancelledJumpStopsWhereItGotAndTheProgramGoesOn_data() {
        QTest::addColumn<int64_t>("offset");
        QTest::addColumn<int>("threads");
        QTest::newRow("on the board") << int64_t{0} << 0;
        // Only HashLife can run it there: the jump is cancelled inside its steps.
        QTest::newRow("beyond the board, with HashLife") << (int64_t{1} << 40) << 0;
        // Cancelled while the threads share a step out (-j 4).
        QTest::newRow("beyond the board, with HashLife on 4 threads") << (int64_t{1} << 40) << 4;
    }

    void aCancelledJumpStopsWhereItGotAndTheProgramGoesOn() {
        QFETCH(int64_t, offset);
        QFETCH(int, threads);
        Form->SetThreads(static_cast<int16_t>(threads));
        // Under Seeds a soup grows chaotically for ever, every generation
        // larger than the last: no engine reaches the target, and the jump
        // is still going when the progress dialog shows after 0.3 s. (A
        // Conway soup settles, and HashLife can take it to the target first.)
        const TLifeRule seeds = TLifeRule::Parse("B2/S");
        std::mt19937 random(1);
        // The same soup at the centre, run as the window runs it, at about its cost.
        TEngineRun expected(laAuto, 8);
        expected.SetRule(seeds);
        THashLifeUniverse far;
        for (int64_t y = -128; y < 128; ++y)
            for (int64_t x = -128; x < 128; ++x)
                if (random() % 2 == 0) {
                    expected.SetCell(x, y, true);
                    far.SetCell(x + offset, y + offset, true);
                }
        Form->ChangePattern([&](TEngineRun& Pattern) {
            if (offset == 0) {
                expected.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
                    Pattern.SetRun(X, Y, Length, true);
                });
            } else {
                CellsToUniverse(far, Pattern.Universe());
                Pattern.LoadedIntoUniverse();
            }
            Pattern.SetRule(seeds);
        });
        Form->SetGeneration(5);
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
        // The field holds the generation the counter shows.
        const int64_t reached = Form->Generation();
        QVERIFY(reached >= 5 && reached < int64_t{1} << 40);
        // On the board either engine may hold it, as the choice went.
        if (offset != 0)
            QVERIFY(Form->Field().InUniverse());
        expected.Step(reached - 5);
        QCOMPARE(Form->Field().Population(), expected.Population());
        QCOMPARE(AllCells(Form->Field()), AllCells(expected, offset));
        QVERIFY(Form->PanelInfoGeneration->text().endsWith(" " + QString::number(reached)));
        // The time the jump computed counts as calculation time, cancelled or not.
        QCOMPARE(calcTime, QString(" Calc Time:  0:00:00.0"));
        QCOMPARE(Form->PanelInfoTime->text(), QString(" Calc Time:  0:00:01.5"));

        // The next step goes on from there.
        expected.Step(1);
        Form->ViewStep->trigger();
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->Generation(), reached + 1);
        QCOMPARE(AllCells(Form->Field()), AllCells(expected, offset));
    }

    void theDialogStartsAtTheCurrentGenerationAndTakesDigitsOnly() {
        Form->SetGeneration(123);
        OnModal([](QDialog& dialog) {
            auto* edit = static_cast<TGoToGenerationDlg&>(dialog).EditGeneration;
            QCOMPARE(edit->text(), QString("123"));
            // The number is selected: typing replaces it, with digits only.
            QTest::keyClicks(edit, "x-5");
            QCOMPARE(edit->text(), QString("5"));
            dialog.reject();
        });
        Form->ViewGoToGeneration->trigger();
        QCOMPARE(Form->Generation(), int64_t{123});
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TGoToGenerationTest>(argc, argv);
}

#include "GoToGenerationTest.moc"
