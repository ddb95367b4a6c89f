// View > Set Rule: the text is checked as it is typed, a preset fills it, the
// field then runs the chosen rule, and the change is one step that Undo takes
// back with the title.
#include "BlockUniverse.h"
#include "GoToGenerationDg.h"
#include "MainFm.h"
#include "MsgBox.h"
#include "RulesDg.h"
#include "SetRuleDg.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace WindowTest;

// The replicator of HighLife; under Conway's rule it turns into something else.
const TCellSet Replicator = {{2, 0}, {3, 0}, {4, 0}, {1, 1}, {4, 1}, {0, 2},
                             {4, 2}, {0, 3}, {3, 3}, {0, 4}, {1, 4}, {2, 4}};

class TSetRuleTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    // Opens the dialog, lets Interact work on it and returns what it saw.
    void WithDialog(const std::function<void(TSetRuleDlg&)>& Interact) {
        bool opened = false;
        OnModal([&](QDialog& dialog) {
            auto* setRule = qobject_cast<TSetRuleDlg*>(&dialog);
            QVERIFY(setRule != nullptr);
            opened = true;
            Interact(*setRule);
        });
        Form->ViewSetRule->trigger();
        QVERIFY(opened);
    }
    void ChoosePreset(const char* Rule) {
        WithDialog([Rule](TSetRuleDlg& dialog) {
            const auto& presets = RulePresets();
            for (size_t row = 0; row < presets.size(); ++row)
                if (QString(presets[row].Rule) == Rule)
                    dialog.ListPresets->setCurrentRow(static_cast<int>(row));
            QCOMPARE(dialog.EditRule->text(), QString(Rule));
            QVERIFY(dialog.OKBtn->isEnabled());
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        });
    }
    // The cells after a run of Generations from Cells alone, at generation 0.
    TCellSet RunFrom(const TCellSet& Cells, int64_t Generations) {
        Form->ChangePattern([](TEngineRun& Pattern) { Pattern.Clear(); });
        Form->SetGeneration(0);
        PutCells(*Form, Cells);
        ViewOptions->StopGeneration = Generations;
        Form->ViewRun->trigger();
        while (!IdleOnce()) {
        }
        [&] { QCOMPARE(Form->Generation(), Generations); }();
        return LiveCells(Form->Field());
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() {
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    void invalidTextShowsTheReasonAndDisablesOk() {
        struct TCase {
            const char* Text;
            const char* Reason; // empty: a valid rule, shown by its canonical name
        };
        const TCase cases[] = {
            {"B3/S23", ""}, {"b36s23", ""}, {"B9/S23", "B9/S23"},
            {"xyz", "xyz"}, {"b0/s8", ""},  {"B2-a/S12", ""},
        };
        WithDialog([&](TSetRuleDlg& dialog) {
            for (const TCase& check : cases) {
                dialog.EditRule->setText(check.Text);
                const bool valid = QString(check.Reason).isEmpty();
                QVERIFY2(dialog.OKBtn->isEnabled() == valid, check.Text);
                QVERIFY2((dialog.LabelReason->palette().color(QPalette::WindowText) ==
                          RefusalColour) == !valid,
                         check.Text);
                if (valid)
                    QCOMPARE(dialog.LabelReason->text(),
                             QString::fromStdString(TLifeRule::Parse(check.Text).Name()));
                else
                    QVERIFY2(dialog.LabelReason->text().contains(check.Reason),
                             qPrintable(dialog.LabelReason->text()));
            }
            // Enter on an invalid rule does not close the dialog with it.
            dialog.EditRule->setText("nonsense");
            QTest::keyClick(dialog.EditRule, Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            dialog.reject();
        });
        QVERIFY(Form->Field().Rule().IsConway());
        QVERIFY(!Form->EditUndo->isEnabled());
    }

    void everyPresetIsARuleInItsCanonicalName() {
        for (const TRulePreset& preset : RulePresets()) {
            const TLifeRule rule = TLifeRule::Parse(preset.Rule);
            QCOMPARE(QString::fromStdString(rule.Name()), QString(preset.Rule));
        }
    }

    void aPresetRunsTheFieldUnderItAndUndoRestoresConway() {
        const TCellSet conway = RunFrom(Replicator, 12);
        ChoosePreset("B36/S23");
        QCOMPARE(QString::fromStdString(Form->Field().Rule().Name()), QString("B36/S23"));
        QVERIFY(Form->windowTitle().contains("B36/S23"));
        QCOMPARE(Form->EditUndo->text().remove('&'), QString("Undo Set Rule"));
        QVERIFY(RulesText(QString::fromStdString(Form->Field().Rule().Name())).contains("B36/S23"));
        const TCellSet highLife = RunFrom(Replicator, 12);
        QVERIFY(highLife != conway);
        // Every 12 generations the replicator makes two copies of itself.
        QVERIFY(highLife.size() > Replicator.size());

        Form->EditUndo->trigger(); // the run
        Form->EditUndo->trigger(); // the rule
        QVERIFY(Form->Field().Rule().IsConway());
        QCOMPARE(Form->windowTitle(), QString("Quorvan"));
        Form->EditRedo->trigger();
        QCOMPARE(Form->windowTitle(), QString("B36/S23 - Quorvan"));
        Form->EditUndo->trigger();
        QCOMPARE(RunFrom(Replicator, 12), conway);
    }

    // A pasted pattern that names a rule of its own asks whether the field
    // takes it: Yes switches with the placement, one Undo taking back both;
    // No pastes the cells alone. A text naming no rule, or Conway's (which
    // is what a text without one reads as), asks nothing.
    void aPasteOfAnotherRuleAsksWhetherTheFieldTakesIt() {
        struct TCase {
            const char* FieldRule;
            const char* Header;
            int16_t Answer;
            const char* Asked; // the rule the question names; empty: none asked
            const char* RuleAfter;
        };
        const TCase cases[] = {
            {"B3/S23", ", rule = B36/S23", idYes, "B36/S23", "B36/S23"},
            {"B3/S23", ", rule = b36s23", idNo, "B36/S23", "B3/S23"},
            {"B3/S23", "", idYes, "", "B3/S23"},
            {"B36/S23", ", rule = B3/S23", idYes, "", "B36/S23"},
            {"B36/S23", ", rule = 23/2", idYes, "B2/S23", "B2/S23"},
        };
        for (const TCase& check : cases) {
            Form->NewField();
            if (!TLifeRule::Parse(check.FieldRule).IsConway())
                ChoosePreset(check.FieldRule);
            const TLifeRule before = Form->Field().Rule();
            QGuiApplication::clipboard()->setText(QString("x = 3, y = 1") + check.Header +
                                                  "\n3o!\n");
            TPresetMessageBox box(check.Answer);
            Form->EditPaste->trigger();
            const bool asked = QString(check.Asked) != "";
            QCOMPARE(box.Shown.size(), size_t{asked ? 1u : 0u});
            if (asked) {
                QVERIFY((box.Shown[0].Flags & mbYesNo) != 0);
                QVERIFY2(box.Shown[0].Text.contains(QString(" runs under ") + check.Asked +
                                                    ", the field under " + check.FieldRule),
                         qPrintable(box.Shown[0].Text));
            }
            QTest::mouseClick(Window(), Qt::LeftButton, {}, CellPoint(4, 4));
            QCOMPARE(LiveCells(Form->Field()), (TCellSet{{4, 4}, {5, 4}, {6, 4}}));
            QCOMPARE(QString::fromStdString(Form->Field().Rule().Name()), QString(check.RuleAfter));
            QCOMPARE(Form->PanelInfoRule->text(), QString(" Rule: ") + check.RuleAfter);
            Form->EditUndo->trigger();
            QVERIFY(LiveCells(Form->Field()).empty());
            QVERIFY(Form->Field().Rule() == before);
        }
    }

    // On a torus the pen stops at the grid's edge, Fit shows the whole grid,
    // and a run or a jump wraps the glider round: after 80 generations on a
    // 20 x 10 torus it is back where it started.
    void aBoundedGridTakesNoCellBeyondItsEdgeAndWrapsRound() {
        WithDialog([](TSetRuleDlg& dialog) {
            dialog.EditRule->setText("b3s23:t20,10");
            QCOMPARE(dialog.LabelReason->text(), QString("B3/S23:T20,10"));
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        });
        QCOMPARE(Form->PanelInfoRule->text(), QString(" Rule: B3/S23:T20,10"));
        // The grid is -10 .. 9 across, -5 .. 4 down.
        QTest::mousePress(Window(), Qt::LeftButton, {}, CellPoint(6, 0));
        QTest::mouseMove(Window(), CellPoint(14, 0));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, CellPoint(14, 0));
        QTest::mouseClick(Window(), Qt::LeftButton, {}, CellPoint(0, 7));
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{6, 0}, {7, 0}, {8, 0}, {9, 0}}));

        Form->ViewFit->trigger();
        TViewInfiniteLifeField view = Form->View();
        for (const auto& [x, y] : {std::pair{-10, -5}, {9, 4}})
            QVERIFY(view.CellInView(x, y, Form->OriginX(), Form->OriginY(), Form->Zoom()));

        QCOMPARE(RunFrom(Glider, 80), Glider);
        OnModal([](QDialog& dialog) {
            static_cast<TGoToGenerationDlg&>(dialog).EditGeneration->setText("160");
            dialog.accept();
        });
        Form->ViewGoToGeneration->trigger();
        QCOMPARE(Form->Generation(), int64_t{160});
        QCOMPARE(LiveCells(Form->Field()), Glider);
        QCOMPARE(QString::fromStdString(Form->Field().Rule().Name()), QString("B3/S23:T20,10"));
    }

    // The real box asks with Yes and No and answers the button pressed; closed, No.
    void theQuestionBoxAnswersTheButtonPressed() {
        const std::pair<const char*, int16_t> presses[] = {
            {"yes", idYes}, {"no", idNo}, {"escape", idNo}};
        for (const auto& [press, answer] : presses) {
            OnModal([press = press](QDialog& dialog) {
                auto* box = qobject_cast<QMessageBox*>(&dialog);
                QVERIFY(box != nullptr);
                QCOMPARE(box->icon(), QMessageBox::Question);
                if (QString(press) == "escape")
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->button(QString(press) == "yes" ? QMessageBox::Yes : QMessageBox::No)
                        ->click();
            });
            TQtMessageBox box;
            QCOMPARE(box.Show("Switch?", "Paste", mbYesNo | mbIconQuestion), answer);
        }
    }

    // Open Clipboard takes the text's rule as File > Open takes a file's.
    void openClipboardTakesTheTextsRuleUndoably() {
        QGuiApplication::clipboard()->setText("x = 3, y = 1, rule = B36/S23\n3o!\n");
        Form->FileOpenClipboard->trigger();
        QCOMPARE(QString::fromStdString(Form->Field().Rule().Name()), QString("B36/S23"));
        QVERIFY(Form->windowTitle().contains("B36/S23"));
        Form->EditUndo->trigger();
        QVERIFY(Form->Field().Rule().IsConway());
    }

    // The rule's panel follows each change of the rule: the dialog, its Undo,
    // a file opened with its own rule. Under a B0 rule it marks a generation
    // the field keeps inverted: every one with S8, the odd ones without.
    void theStatusBarNamesTheRuleAndMarksAnInvertedGeneration() {
        const auto panel = [this] { return Form->PanelInfoRule->text(); };
        QCOMPARE(panel(), QString(" Rule: B3/S23"));
        ChoosePreset("B36/S23");
        QCOMPARE(panel(), QString(" Rule: B36/S23"));
        Form->EditUndo->trigger();
        QCOMPARE(panel(), QString(" Rule: B3/S23"));

        struct TCase {
            const char* Rule;
            bool InvertedAtEven;
            const char* Note;
        };
        const TCase cases[] = {{"B03/S23", false, "odd generations are kept inverted"},
                               {"B0123478/S34678", true, "every generation is kept inverted"}};
        QTemporaryDir folder;
        for (const TCase& check : cases) {
            const QString path = folder.filePath("b0.rle");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("x = 3, y = 1, rule = ") + check.Rule + "\n3o!\n");
            file.close();
            Form->OpenPatternFileNamed(path);
            const QString name = QString(" Rule: ") + check.Rule;
            const QString inverted = name + " (inverted)";
            QCOMPARE(panel(), check.InvertedAtEven ? inverted : name);
            QVERIFY2(Form->PanelInfoRule->toolTip().contains(check.Note),
                     qPrintable(Form->PanelInfoRule->toolTip()));
            RunFrom({{0, 0}, {1, 0}, {2, 0}}, 1);
            QCOMPARE(panel(), inverted);
            RunFrom({{0, 0}, {1, 0}, {2, 0}}, 2);
            QCOMPARE(panel(), check.InvertedAtEven ? inverted : name);
            // The window's run keeps the cells as the block engine alone does,
            // at an odd and then an even generation.
            for (const int64_t generations : {int64_t{13}, int64_t{12}}) {
                TBlockUniverse alone(1);
                alone.SetRule(Form->Field().Rule());
                PutCells(alone, Replicator);
                alone.Step(generations);
                QCOMPARE(RunFrom(Replicator, generations), LiveCells(alone));
            }
        }
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TSetRuleTest>(argc, argv);
}

#include "SetRuleTest.moc"
