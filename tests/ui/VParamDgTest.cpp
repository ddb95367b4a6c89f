/*
 * Tests the options dialog and the helpers that read and change the stop generation. The first
 * tests call the text parser, the toolbar helpers and the key filter directly on a TViewOptions of
 * their own; the later ones open the real dialog. Most dialog tests go through Run, which opens it
 * modally and hands it to a lambda from inside the dialog's event loop. The lambda acts as the
 * user and copies what it sees into locals, and the checks on those and on the options follow once
 * the dialog has closed.
 */
#include "VParamDg.h"

#include "MsgBox.h"
#include "RadioGrp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Clicks the mark of a radio button or check box, the part that takes a click.
void ClickItem(QAbstractButton* Item) {
    // Without a position QTest clicks the centre of the widget, which for a check box 281 pixels
    // wide lies far from its mark at the left edge.
    QTest::mouseClick(Item, Qt::LeftButton, {}, QPoint(8, Item->height() / 2));
}

// The upper limit in the text is 2^63 - 1, the largest signed 64-bit value, and must agree with
// MaxStopGeneration.
const QString StopMessage =
    "Stop at generation value must be a number between 0 and 9223372036854775807";

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once for every
// row added there.
class TVParamDgTest : public QObject {
    Q_OBJECT

private slots:
    void StrToStopGeneration_data();
    void StrToStopGeneration();
    void ToolbarTextSetsTheStopGeneration_data();
    void ToolbarTextSetsTheStopGeneration();
    void ToolbarUpAndDownStayWithinTheRange();
    void StopGenerationKeys_data();
    void StopGenerationKeys();

    void DialogShowsItsTextsAtTheDesignValues();
    void DialogOpensWithTheOptionsAndOkTakesTheChoice();
    void DialogOkAcceptsTheLimits_data();
    void DialogOkAcceptsTheLimits();
    void DialogCancelAndEscapeLeaveTheOptions_data();
    void DialogCancelAndEscapeLeaveTheOptions();
    void DialogInvalidStopGenerationKeepsItOpen_data();
    void DialogInvalidStopGenerationKeepsItOpen();
    void DialogEditTakesOnlyDigitsAndEnterPressesOk();

private:
    // Runs ExecuteOptionsDialog and calls Interact once the dialog is up; the
    // dialog is cancelled afterwards if Interact left it open. False when it
    // never came up.
    bool Run(TViewOptions& Options, const std::function<void(TViewParamsDlg&)>& Interact);
};

// ExecuteOptionsDialog blocks until the dialog closes, so the interaction has to be queued
// beforehand: the zero timer fires once the dialog's own event loop runs. Interact may close the
// dialog itself, and whatever it stores through captured references is ready when Run returns.
bool TVParamDgTest::Run(TViewOptions& Options,
                        const std::function<void(TViewParamsDlg&)>& Interact) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TViewParamsDlg*>(QApplication::activeModalWidget());
        // Leaves shown false, so the QVERIFY around Run fails in the calling test.
        if (!dialog)
            return;
        shown = true;
        Interact(*dialog);
        // A dialog still open here would keep ExecuteOptionsDialog from returning. Cancel ends it
        // without storing the choices, which the invalid input test relies on.
        if (dialog->isVisible())
            dialog->CancelBtn->click();
    });
    ExecuteOptionsDialog(Options);
    return shown;
}

void TVParamDgTest::StrToStopGeneration_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    // The row name puts the text in quotes, so that rows made of blanks or a tab can be told apart
    // in the test output.
    const auto row = [](const char* text, qint64 expected) {
        QTest::addRow("\"%s\"", text) << QString::fromLatin1(text) << expected;
    };
    row("0", 0);
    row("12", 12);
    row("007", 7);
    row("   42", 42);
    row("+7", 7);
    row("-0", 0);
    // -1 is the answer for every text refused, and a negative number is refused too, while -0
    // counts as 0.
    row("-5", -1);
    row("2147483647", 2147483647);
    row("2147483648", 2147483648);
    row("-2147483648", -1);
    row("99999999999", 99999999999);
    row("9223372036854775807", 9223372036854775807);
    // 2^63, one past the largest value accepted.
    row("9223372036854775808", -1);
    // 2^64 would wrap to 0 in 64-bit arithmetic, and the next row to 7766279631452241919, which
    // looks valid; both must be caught as overflow.
    row("18446744073709551616", -1);
    row("99999999999999999999", -1);
    // A dollar sign starts a hexadecimal number with digits in either case: $1F is 1 * 16 + 15 =
    // 31.
    row("$1F", 31);
    row("$1f", 31);
    row(" +$7FFFFFFF", 2147483647);
    row("-$0", 0);
    // Twenty digits are more than the sixteen a 64-bit value holds, but leading zeros don't count
    // towards overflow.
    row("$00000000000000000001", 1);
    row("$80000000", 2147483648);
    row("$7FFFFFFFFFFFFFFF", 9223372036854775807);
    // As a signed 64-bit pattern this would be the lowest negative number; it must be refused, not
    // reinterpreted.
    row("$8000000000000000", -1);
    row("$FFFFFFFFFFFFFFFF", -1);
    row("-$FFFFFFFF", -1);
    row("$10000000000000000", -1);
    // From here on the form is wrong: no digits at all, two signs, or a sign after the dollar or
    // apart from its number.
    row("", -1);
    row("   ", -1);
    row("+", -1);
    row("-", -1);
    row("$", -1);
    row("+$", -1);
    row("++5", -1);
    row("$-5", -1);
    row("- 5", -1);
    // Only blanks may lead the number, not a tab, and below a blank after the number is refused as
    // well.
    row("\t5", -1);
    row("12a", -1);
    row("12 ", -1);
    row("1 2", -1);
    row("$1G", -1);
    row("0x10", -1);
}

void TVParamDgTest::StrToStopGeneration() {
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(TViewOptions::StrToStopGeneration(text.toStdString()), expected);
}

void TVParamDgTest::ToolbarTextSetsTheStopGeneration_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    // The toolbar never refuses a text: empty means 0, and what can't be read or is too large
    // becomes the maximum. The dialog instead rejects an empty text and stays open.
    QTest::newRow("empty") << "" << qint64{0};
    QTest::newRow("number") << "250" << qint64{250};
    QTest::newRow("eleven digits") << "12345678901" << qint64{12345678901};
    QTest::newRow("largest") << "9223372036854775807" << qint64{MaxStopGeneration};
    QTest::newRow("twenty digits") << "12345678901234567890" << qint64{MaxStopGeneration};
    QTest::newRow("pasted letter") << "12a" << qint64{MaxStopGeneration};
}

void TVParamDgTest::ToolbarTextSetsTheStopGeneration() {
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    TViewOptions options;
    // 99 is expected by no row, so a call that left the value alone would fail.
    options.StopGeneration = 99;
    SetStopGenerationFromText(options, text.toStdString());
    QCOMPARE(options.StopGeneration, expected);
}

void TVParamDgTest::ToolbarUpAndDownStayWithinTheRange() {
    TViewOptions options;
    // The first step up reaches the maximum and returns its text; the second has nowhere to go,
    // returns no text and leaves the value as it is.
    options.StopGeneration = MaxStopGeneration - 1;
    QCOMPARE(StopGenerationUp(options), std::optional<std::string>("9223372036854775807"));
    QCOMPARE(StopGenerationUp(options), std::nullopt);
    QCOMPARE(options.StopGeneration, MaxStopGeneration);

    // The same at the lower end: 1 goes to 0, and a further step down must not make it negative.
    options.StopGeneration = 1;
    QCOMPARE(StopGenerationDown(options), std::optional<std::string>("0"));
    QCOMPARE(StopGenerationDown(options), std::nullopt);
    QCOMPARE(options.StopGeneration, 0);
    // The new text reads back as the same value.
    SetStopGenerationFromText(options, *StopGenerationUp(options));
    QCOMPARE(options.StopGeneration, 1);
}

void TVParamDgTest::StopGenerationKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("passes");
    QTest::newRow("0") << int(u'0') << true;
    QTest::newRow("9") << int(u'9') << true;
    // Control characters have to pass, or editing, Enter, Escape and pasting would stop working in
    // the edit.
    QTest::newRow("backspace") << 8 << true;
    QTest::newRow("enter") << 13 << true;
    QTest::newRow("escape") << 27 << true;
    QTest::newRow("ctrl+v") << 22 << true;
    QTest::newRow("letter") << int(u'a') << false;
    QTest::newRow("blank") << int(u' ') << false;
    QTest::newRow("minus") << int(u'-') << false;
    QTest::newRow("plus") << int(u'+') << false;
    QTest::newRow("dollar") << int(u'$') << false;
    QTest::newRow("delete character") << 127 << false;
    // Unicode counts this character as a decimal digit, so the filter has to compare with 0 to 9
    // and not ask for digits in general.
    QTest::newRow("arabic-indic digit") << 0x0663 << false;
}

void TVParamDgTest::StopGenerationKeys() {
    QFETCH(int, key);
    QFETCH(bool, passes);
    QCOMPARE(IsStopGenerationKey(static_cast<char16_t>(key)), passes);
}

void TVParamDgTest::DialogShowsItsTextsAtTheDesignValues() {
    TViewParamsDlg dialog;
    QCOMPARE(dialog.windowTitle(), QString("Options"));
    QCOMPARE(dialog.size(), QSize(297, 283));
    QVERIFY(dialog.font().bold());
    QCOMPARE(dialog.RadioGroupShow->geometry(), QRect(8, 8, 153, 181));
    QCOMPARE(dialog.RadioGroupDelay->geometry(), QRect(168, 8, 121, 105));
    QCOMPARE(dialog.PanelStopGeneration->geometry(), QRect(168, 120, 121, 49));
    // Relative to the panel, not the dialog: in the dialog the edit begins at 168 + 8 = 176, 120 +
    // 21 = 141.
    QCOMPARE(dialog.EditStopGeneration->geometry(), QRect(8, 21, 105, 20));
    QCOMPARE(dialog.EditStopGeneration->parentWidget(), dialog.PanelStopGeneration);
    QCOMPARE(dialog.CheckBoxFitAfterOpen->geometry(), QRect(8, 196, 281, 20));
    QCOMPARE(dialog.CheckBoxFitAfterOpen->text(), QString("&Fit the pattern after opening"));
    QCOMPARE(dialog.CheckBoxStopWhenSettled->geometry(), QRect(8, 220, 281, 20));
    QCOMPARE(dialog.CheckBoxStopWhenSettled->text(), QString("Stop &when the pattern settles"));
    QCOMPARE(dialog.OKBtn->geometry(), QRect(64, 248, 77, 27));
    QCOMPARE(dialog.CancelBtn->geometry(), QRect(156, 248, 77, 27));
    QVERIFY(dialog.OKBtn->isDefault());

    // The letters after the ampersands, S, D, T, F and W, must stay distinct, or an Alt shortcut
    // would be ambiguous.
    QCOMPARE(dialog.RadioGroupShow->title(), QString("&Show"));
    QCOMPARE(dialog.RadioGroupDelay->title(), QString("&Delay"));
    QCOMPARE(dialog.PanelStopGeneration->title(), QString("S&top at generation"));
    QCOMPARE(dialog.EditStopGeneration->text(), QString("0"));
    const QStringList show = {"Every generation",     "Every 2nd generation",
                              "Every 3rd generation", "Every 4th generation",
                              "Every 5th generation", "Every 6th generation",
                              "Every 7th generation", "As fast as possible"};
    for (int index = 0; index < show.size(); ++index)
        QCOMPARE(dialog.RadioGroupShow->Item(index)->text(), show[index]);
    // Item gives null past the last button, which proves that there are exactly eight.
    QVERIFY(!dialog.RadioGroupShow->Item(8));
    const QStringList delay = {"None", "0.2 sec", "0.5 sec", "1 sec"};
    for (int index = 0; index < delay.size(); ++index)
        QCOMPARE(dialog.RadioGroupDelay->Item(index)->text(), delay[index]);
    QVERIFY(!dialog.RadioGroupDelay->Item(4));
}

void TVParamDgTest::DialogOpensWithTheOptionsAndOkTakesTheChoice() {
    TPresetMessageBox messages;
    TViewOptions options;
    options.ShowEvery = 3;
    options.DelayIndex = 2;
    options.DelayTime = 500;
    options.StopGeneration = 77;
    // These start as values the checks below refuse, so a lambda that didn't fill them in can't
    // pass. The checks wait until after Run because a failing QVERIFY inside the lambda would
    // leave only the lambda.
    int shownShow = -1, shownDelay = -1;
    QString shownStop;
    bool shownFit = false;
    bool shownSettled = true;
    QVERIFY(Run(options, [&](TViewParamsDlg& dialog) {
        shownShow = dialog.RadioGroupShow->ItemIndex();
        shownDelay = dialog.RadioGroupDelay->ItemIndex();
        shownStop = dialog.EditStopGeneration->text();
        shownFit = dialog.CheckBoxFitAfterOpen->isChecked();
        ClickItem(dialog.CheckBoxFitAfterOpen);
        shownSettled = dialog.CheckBoxStopWhenSettled->isChecked();
        ClickItem(dialog.CheckBoxStopWhenSettled);
        ClickItem(dialog.RadioGroupShow->Item(3));
        ClickItem(dialog.RadioGroupDelay->Item(3));
        // With 77 selected the typing replaces it: 1234, then Backspace, leaves 123.
        dialog.EditStopGeneration->selectAll();
        QTest::keyClicks(dialog.EditStopGeneration, "1234");
        QTest::keyClick(dialog.EditStopGeneration, Qt::Key_Backspace);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    }));
    // The button index is one less than ShowEvery: 3 opens on index 2, and a click on index 3
    // stores 4.
    QCOMPARE(shownShow, 2);
    QCOMPARE(shownDelay, 2);
    QCOMPARE(shownStop, QString("77"));
    QVERIFY(shownFit); // on unless the user turned it off
    QVERIFY(!options.FitAfterOpen);
    QVERIFY(!shownSettled); // off unless the user turned it on
    QVERIFY(options.StopWhenSettled);
    QCOMPARE(options.ShowEvery, 4);
    QCOMPARE(options.DelayIndex, int16_t(3));
    QCOMPARE(options.DelayTime, 1000);
    QCOMPARE(options.StopGeneration, 123);
    QVERIFY(messages.Shown.empty());
}

void TVParamDgTest::DialogOkAcceptsTheLimits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("zero") << "0" << qint64{0};
    QTest::newRow("largest") << "9223372036854775807" << qint64{MaxStopGeneration};
}

void TVParamDgTest::DialogOkAcceptsTheLimits() {
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    TPresetMessageBox messages;
    TViewOptions options;
    options.StopGeneration = 5;
    bool okFocused = false;
    QVERIFY(Run(options, [&](TViewParamsDlg& dialog) {
        // Read before anything is clicked: the dialog opens with the focus on OK, not on the edit.
        okFocused = dialog.focusWidget() == dialog.OKBtn;
        dialog.EditStopGeneration->setText(text);
        dialog.OKBtn->click();
    }));
    QVERIFY(okFocused);
    QCOMPARE(options.StopGeneration, expected);
    QVERIFY(messages.Shown.empty());
}

void TVParamDgTest::DialogCancelAndEscapeLeaveTheOptions_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel") << false;
    QTest::newRow("escape") << true;
}

void TVParamDgTest::DialogCancelAndEscapeLeaveTheOptions() {
    QFETCH(bool, escape);
    TPresetMessageBox messages;
    TViewOptions options;
    options.StopGeneration = 10;
    bool closed = false;
    QVERIFY(Run(options, [&](TViewParamsDlg& dialog) {
        dialog.RadioGroupShow->Item(6)->click();
        dialog.RadioGroupDelay->Item(1)->click();
        dialog.EditStopGeneration->setText("not a number"); // not even checked
        if (escape)
            QTest::keyClick(dialog.EditStopGeneration, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
        // Has to be read here, since Run cancels a dialog left open and would hide that the key or
        // button had failed.
        closed = !dialog.isVisible();
    }));
    QVERIFY(closed);
    // The values of a fresh TViewOptions, so neither radio group click got through.
    QCOMPARE(options.ShowEvery, 1);
    QCOMPARE(options.DelayIndex, int16_t(0));
    QCOMPARE(options.DelayTime, 0);
    QCOMPARE(options.StopGeneration, 10);
    QVERIFY(messages.Shown.empty());
}

void TVParamDgTest::DialogInvalidStopGenerationKeepsItOpen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::newRow("too large") << "9223372036854775808" << false;
    QTest::newRow("empty") << "" << false;
    // The key filter would stop these characters if typed; pasting brings them in, so OK has to
    // check the whole text again.
    QTest::newRow("pasted letter") << "12a" << true;
    QTest::newRow("pasted negative") << "-3" << true;
}

void TVParamDgTest::DialogInvalidStopGenerationKeepsItOpen() {
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    TPresetMessageBox messages;
    TViewOptions options;
    options.ShowEvery = 2;
    options.StopGeneration = 10;
    bool openAfterOk = false;
    QString textAfterOk;
    bool editFocused = false;
    QVERIFY(Run(options, [&](TViewParamsDlg& dialog) {
        dialog.RadioGroupShow->Item(4)->click();
        dialog.EditStopGeneration->clear();
        if (pasted) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(dialog.EditStopGeneration, Qt::Key_V, Qt::ControlModifier);
        } else
            dialog.EditStopGeneration->setText(text);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        // Taken before Run cancels the dialog: the refused text must still be there, with the
        // focus back on the edit for correcting it.
        openAfterOk = dialog.isVisible();
        textAfterOk = dialog.EditStopGeneration->text();
        editFocused = dialog.focusWidget() == dialog.EditStopGeneration;
    }));
    QVERIFY(openAfterOk);
    QCOMPARE(textAfterOk, text);
    QVERIFY(editFocused);
    QCOMPARE(messages.Shown.size(), size_t(1));
    QCOMPARE(messages.Shown[0].Text, StopMessage);
    QCOMPARE(messages.Shown[0].Caption, QString("Options"));
    QCOMPARE(messages.Shown[0].Flags, uint16_t(16));
    // Cancelled in the end: nothing was stored.
    QCOMPARE(options.ShowEvery, 2);
    QCOMPARE(options.StopGeneration, 10);
}

void TVParamDgTest::DialogEditTakesOnlyDigitsAndEnterPressesOk() {
    TPresetMessageBox messages;
    TViewOptions options;
    QString typed;
    QVERIFY(Run(options, [&](TViewParamsDlg& dialog) {
        dialog.EditStopGeneration->clear();
        // Only the 4 and the 2 get through the key filter, in that order, giving 42.
        QTest::keyClicks(dialog.EditStopGeneration, "4a -+$2");
        typed = dialog.EditStopGeneration->text();
        // Enter pressed in the edit reaches OK as the default button, so the 42 is stored without
        // a click.
        QTest::keyClick(dialog.EditStopGeneration, Qt::Key_Return);
    }));
    QCOMPARE(typed, QString("42"));
    QCOMPARE(options.StopGeneration, 42);
    QVERIFY(messages.Shown.empty());
}

QTEST_MAIN(TVParamDgTest)
#include "VParamDgTest.moc"
