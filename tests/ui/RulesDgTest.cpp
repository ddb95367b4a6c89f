#include "RulesDg.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

class TRulesDgTest : public QObject {
    Q_OBJECT

private slots:
    void TextGivesTitleBoardAndTheThreeLaws();
    void LaidOutAtTheDesignValuesWithTheWholeTextVisible();
    void EscapeClosesWhicheverControlHasTheFocus_data();
    void EscapeClosesWhicheverControlHasTheFocus();
    void OtherKeysReachTheFocusedControl();
    void EnterOrSpaceOnOkCloses();

private:
    // Runs the dialog and calls Interact once it is up; the dialog is closed
    // afterwards if Interact did not close it. False when it never came up.
    bool Run(const std::function<void(TRulesDlg&)>& Interact);
};

bool TRulesDgTest::Run(const std::function<void(TRulesDlg&)>& Interact) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TRulesDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        Interact(*dialog);
        dialog->reject();
    });
    ExecuteRulesDialog("B3/S23", nullptr);
    return shown;
}

void TRulesDgTest::TextGivesTitleBoardAndTheThreeLaws() {
    const QStringList paragraphs = RulesText("B3/S23").split("\n\n");
    QCOMPARE(paragraphs.front(), QString("Quorvan"));
    const QString text = RulesText("B3/S23");
    for (const char* part : {"fishes", "\"genetic\"", "infinite", "8 adjacent cells", "1. Survival",
                             "two or three", "2. Destruction", "more than three", "loneliness",
                             "3. Birth", "exactly three", "same time", "\"turn\""})
        QVERIFY2(text.contains(QString::fromLatin1(part)), part);
    QVERIFY(!text.contains("live cell", Qt::CaseInsensitive)); // they are fishes
    // The rule the field runs closes the text, and under a B0 rule how it shows.
    const std::pair<const char*, const char*> rules[] = {
        {"B3/S23", "This field runs these laws, the rule B3/S23 ("},
        {"B36/S23", "This field runs the rule B36/S23 instead ("},
        {"B03/S23", "the field shows the odd generations inverted: a fish shown there is an "
                    "empty cell."},
        {"B0/S8", "the field shows every generation inverted: a fish shown is an empty cell."}};
    for (const auto& [rule, ending] : rules) {
        const QString named = RulesText(rule);
        QVERIFY2(named.contains(ending), rule);
        QCOMPARE(named.contains("inverted"), QString(rule).startsWith("B0"));
        QVERIFY(!named.contains("live cell", Qt::CaseInsensitive));
    }
}

void TRulesDgTest::LaidOutAtTheDesignValuesWithTheWholeTextVisible() {
    TRulesDlg dialog("B3/S23");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Rules"));
    QCOMPARE(dialog.size(), QSize(573, 408));
    QCOMPARE(dialog.Memo1->geometry(), QRect(4, 4, 565, 365));
    QCOMPARE(dialog.OKBtn->geometry(), QRect(248, 376, 77, 27));
    QVERIFY(dialog.Memo1->isReadOnly());
    QVERIFY(!dialog.Memo1->font().bold()); // the text is regular, the dialog bold
    QCOMPARE(dialog.Memo1->toPlainText(), RulesText("B3/S23"));
    QCOMPARE(dialog.focusWidget(), dialog.OKBtn);
    // There are no scroll bars, so the text must fit.
    QCOMPARE(dialog.Memo1->verticalScrollBar()->maximum(), 0);
}

void TRulesDgTest::EscapeClosesWhicheverControlHasTheFocus_data() {
    QTest::addColumn<bool>("onMemo");
    QTest::newRow("memo") << true;
    QTest::newRow("ok button") << false;
}

void TRulesDgTest::EscapeClosesWhicheverControlHasTheFocus() {
    QFETCH(bool, onMemo);
    bool closed = false;
    QVERIFY(Run([&](TRulesDlg& dialog) {
        QWidget* control = onMemo ? static_cast<QWidget*>(dialog.Memo1) : dialog.OKBtn;
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        closed = !dialog.isVisible();
    }));
    QVERIFY(closed);
}

void TRulesDgTest::OtherKeysReachTheFocusedControl() {
    bool selected = false;
    bool open = false;
    QVERIFY(Run([&](TRulesDlg& dialog) {
        dialog.Memo1->setFocus();
        QTest::keyClick(dialog.Memo1, Qt::Key_A, Qt::ControlModifier);
        selected = dialog.Memo1->textCursor().selectedText().size() > 100;
        open = dialog.isVisible();
    }));
    QVERIFY(selected);
    QVERIFY(open);
}

void TRulesDgTest::EnterOrSpaceOnOkCloses() {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        bool closed = false;
        QVERIFY(Run([&](TRulesDlg& dialog) {
            QTest::keyClick(dialog.OKBtn, key);
            closed = !dialog.isVisible();
        }));
        QVERIFY(closed);
    }
}

QTEST_MAIN(TRulesDgTest)
#include "RulesDgTest.moc"
