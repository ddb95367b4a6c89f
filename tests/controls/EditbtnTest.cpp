/*
 * Drives a TButtonEdit in a small host window with synthetic key presses, mouse clicks and
 * clipboard text, and compares the events, text and geometry that result. Qt Test calls init
 * before each test function and each data row, so every case starts with a new host, a new edit,
 * empty logs and a restarted clock. The handlers set there append to FEvents and FCharacters,
 * which the tests read back in order. Steps that set text during preparation also log a change, so
 * several tests clear FEvents just before the action they measure.
 */
#include "Editbtn.h"
#include "SpinBtn.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// Records the keys that the edit passes on to the window around it.
class THost : public QWidget {
public:
    // A key arrives here when the focused child ignores it and Qt offers the event to the parent.
    // The override does not call the base class, so the key stops here.
    std::vector<int> KeysReached;

protected:
    void keyPressEvent(QKeyEvent* Event) override { KeysReached.push_back(Event->key()); }
};

// One handler call: Sender is the object the handler was given, and Time is in milliseconds since
// init started FClock.
struct TEvent {
    QString Name;
    QObject* Sender;
    qint64 Time;
};

} // namespace

class TEditbtnTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void SpinClickGivesOneEventAndFocusesTheEdit();
    void SpinHeldRepeatsAfter400ThenEvery100Ms();
    void SpinHeldOffTheHalfStopsRepeating();
    void UpDownKeysSpinWithAnyModifiers_data();
    void UpDownKeysSpinWithAnyModifiers();
    void AltEnterClicksTheButtonEnterAloneDoesNot();
    void AltDownClicksTheDropButtonDownAloneDoesNot();
    void CharacterFilter_data();
    void CharacterFilter();
    void KeyPressHandlerSeesCharactersFirst();
    void ClipboardKeysPassADigitFilterAsControlCodes();
    void PasteKeepsTextBeforeTheFirstLineBreak_data();
    void PasteKeepsTextBeforeTheFirstLineBreak();
    void ContextMenuRoutesClipboardThroughTheFilter();
    void EditorDisabledBlocksClipboardButSpinWorks();
    void ReadOnlyBlocksCutAndPaste();
    void ChangeReportedOnlyWhenTheTextChanges();
    void TypeChangeKeepsOrReplacesTheChild();
    void OutOfRangeTypeChangesNothing();
    void DisablingReachesTheChildButton();
    void ResizeKeepsTheButtonAtTheRightEdge();
    void MainWindowInstanceGeometry();
    void MinimumHeightFollowsTheFont();
    void GlyphsHoldNormalAndDisabledImages();
    void FocusFromCodeSelectsTheText();

private:
    int Count(const QString& Name) const;
    void ClickHalf(QToolButton* Half);

    // Owns both edits below as their Qt parent, so the raw pointers are valid from init until
    // cleanup resets this one.
    std::unique_ptr<THost> FHost;
    TButtonEdit* FEdit = nullptr;
    QLineEdit* FOther = nullptr;
    std::vector<TEvent> FEvents;
    // Characters as OnKeyPress receives them, stored before a handler changes or drops them.
    std::vector<char16_t> FCharacters;
    QElapsedTimer FClock;
};

void TEditbtnTest::init() {
    FEvents.clear();
    FCharacters.clear();
    FHost = std::make_unique<THost>();
    FHost->resize(300, 120);
    FEdit = new TButtonEdit(FHost.get());
    // The geometry tests rely on this size: a 15 pixel button in a 97 pixel edit starts at x = 82.
    FEdit->setGeometry(10, 10, 97, 22);
    FOther = new QLineEdit(FHost.get());
    FOther->setGeometry(10, 60, 97, 22);
    FClock.start();
    // Makes one handler per event name. The returned lambda keeps just the pointer to the name,
    // which works because string literals live as long as the program.
    auto log = [this](const char* name) {
        return [this, name](QObject* sender) {
            FEvents.push_back({QString::fromLatin1(name), sender, FClock.elapsed()});
        };
    };
    FEdit->OnButtonClick = log("button");
    FEdit->OnDropButtonClick = log("drop");
    FEdit->OnUpClick = log("up");
    FEdit->OnDownClick = log("down");
    FEdit->OnChange = log("change");
    FEdit->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers) {
        // The test presses modifier keys on their own before the key they modify.
        const bool modifier = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt;
        if (!modifier)
            FEvents.push_back({QStringLiteral("keydown %1").arg(key), sender, FClock.elapsed()});
    };
    // Records without changing the key. A test that assigns its own OnKeyPress replaces this
    // recorder and has to fill FCharacters itself if it needs it.
    FEdit->OnKeyPress = [this](QObject*, char16_t& key) { FCharacters.push_back(key); };
    FHost->show();
    // Keyboard focus needs an active window; without this wait the hasFocus checks could fail for
    // reasons unrelated to the edit.
    QVERIFY(QTest::qWaitForWindowActive(FHost.get()));
    // Focus starts on the other edit, so a later hasFocus on FEdit proves that the tested action
    // moved it there.
    FOther->setFocus();
}

void TEditbtnTest::cleanup() {
    // Deleting the host deletes both edits with it. FEdit and FOther dangle until the next init
    // assigns them again.
    FHost.reset();
    // The clipboard outlives the host window, so text left in it would carry over into the next
    // test.
    QApplication::clipboard()->clear();
}

int TEditbtnTest::Count(const QString& Name) const {
    int count = 0;
    for (const TEvent& event : FEvents)
        count += event.Name == Name;
    // Each comparison above adds 0 or 1, so this is the number of logged events with exactly that
    // name.
    return count;
}

void TEditbtnTest::ClickHalf(QToolButton* Half) {
    QTest::mouseClick(Half, Qt::LeftButton, {}, Half->rect().center());
}

void TEditbtnTest::SpinClickGivesOneEventAndFocusesTheEdit() {
    FEdit->SetEditButtonType(etSpin);
    ClickHalf(FEdit->SpinButton()->UpButton());
    QCOMPARE(Count("up"), 1);
    QCOMPARE(Count("down"), 0);
    // The sender is the edit even though the click landed on a button inside the spin control.
    QCOMPARE(FEvents.front().Sender, FEdit);
    QVERIFY(FEdit->hasFocus());

    ClickHalf(FEdit->SpinButton()->DownButton());
    QCOMPARE(Count("up"), 1);
    QCOMPARE(Count("down"), 1);
    QCOMPARE(FEvents.back().Sender, FEdit);
}

void TEditbtnTest::SpinHeldRepeatsAfter400ThenEvery100Ms() {
    FEdit->SetEditButtonType(etSpin);
    QToolButton* up = FEdit->SpinButton()->UpButton();
    // Taken before the press, so the measured delay can come out slightly too long but not too
    // short.
    const qint64 pressed = FClock.elapsed();
    QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
    // With repeats due at 400, 500 and so on up to 1000 ms, at most seven fit into this wait.
    QTest::qWait(1000);
    const int repeats = Count("up");
    QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());

    // Timers may fire a little early (coarse timers by up to 5 %) and, on a
    // loaded machine, late; the bounds allow for both but not for a missing delay.
    QVERIFY2(repeats >= 3 && repeats <= 7, qPrintable(QString::number(repeats)));
    // 380 is the 400 ms delay less the 5 % that a coarse timer may fire early.
    QVERIFY(FEvents.front().Time - pressed >= 380);
    // Compares neighbouring repeats only. The event from the release comes after them in the log
    // and is left out.
    for (int index = 1; index < repeats; ++index) {
        const qint64 gap = FEvents[index].Time - FEvents[index - 1].Time;
        QVERIFY2(gap >= 90 && gap < 400, qPrintable(QString::number(gap)));
    }
    // Letting go over the half counts as a click of its own, which adds one event to the repeats.
    QCOMPARE(Count("up"), repeats + 1);
}

void TEditbtnTest::SpinHeldOffTheHalfStopsRepeating() {
    FEdit->SetEditButtonType(etSpin);
    QToolButton* up = FEdit->SpinButton()->UpButton();
    QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
    // Waits for the first repeat, so the move below interrupts a repetition that is already
    // running.
    QTRY_VERIFY_WITH_TIMEOUT(Count("up") >= 1, 2000);
    // The point lies 30 pixels above the top of the half, outside it, while the button stays
    // pressed.
    QTest::mouseMove(up, QPoint(up->width() / 2, -30));
    const int beforeLeaving = Count("up");
    // Four repeat intervals long: a repetition that went on would add about four events, well over
    // the one allowed below.
    QTest::qWait(400);
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(up->width() / 2, -30));
    QVERIFY(Count("up") <= beforeLeaving + 1); // one may have been under way
    QCOMPARE(Count("down"), 0);
}

void TEditbtnTest::UpDownKeysSpinWithAnyModifiers_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("none") << Qt::KeyboardModifiers();
    QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("alt") << Qt::KeyboardModifiers(Qt::AltModifier);
}

void TEditbtnTest::UpDownKeysSpinWithAnyModifiers() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    FEdit->SetEditButtonType(etSpin);
    FEdit->setFocus();
    QTest::keyClick(FEdit, Qt::Key_Up, modifiers);
    // One spin event, then one key-down event. The press of the modifier key itself is filtered
    // out in init, so the count is the same for all rows.
    QCOMPARE(FEvents.size(), size_t(2));
    QCOMPARE(FEvents[0].Name, QString("up"));
    QCOMPARE(FEvents[0].Sender, FEdit);
    QCOMPARE(FEvents[1].Name, QString("keydown %1").arg(Qt::Key_Up)); // passed on afterwards

    QTest::keyClick(FEdit, Qt::Key_Down, modifiers);
    QCOMPARE(FEvents.size(), size_t(4));
    QCOMPARE(FEvents[2].Name, QString("down"));
    QCOMPARE(FEvents[2].Sender, FEdit);
    QCOMPARE(FEvents[3].Name, QString("keydown %1").arg(Qt::Key_Down));
}

void TEditbtnTest::AltEnterClicksTheButtonEnterAloneDoesNot() {
    FEdit->SetEditButtonType(etButton);
    FEdit->setText("12");
    FEdit->setFocus();
    // setText has logged a change, which would spoil the exact size checks that follow.
    FEvents.clear();

    QTest::keyClick(FEdit, Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(FEvents.size(), size_t(1)); // the key is used up: no key-down event
    QCOMPARE(FEvents[0].Name, QString("button"));
    QCOMPARE(FEvents[0].Sender, FEdit);

    FEvents.clear();
    FHost->KeysReached.clear();
    QTest::keyClick(FEdit, Qt::Key_Return);
    QCOMPARE(Count("button"), 0);
    // FCharacters has not been cleared since init, so the single carriage return also shows that
    // Alt+Enter sent no character.
    QCOMPARE(FCharacters, std::vector<char16_t>{u'\r'});
    QCOMPARE(FEdit->text(), QString("12"));
    // Enter keeps its meaning for the window around the edit (a default button).
    QCOMPARE(FHost->KeysReached, std::vector<int>{Qt::Key_Return});

    QTest::mouseClick(FEdit->Button(), Qt::LeftButton);
    QCOMPARE(Count("button"), 1);
    // A mouse click reports the button as sender, while Alt+Enter above reported the edit.
    // Handlers that look at the sender can tell the two apart.
    QCOMPARE(FEvents.back().Sender, FEdit->Button());
}

void TEditbtnTest::AltDownClicksTheDropButtonDownAloneDoesNot() {
    FEdit->SetEditButtonType(etDropButton);
    FEdit->setFocus();
    QTest::keyClick(FEdit, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(Count("drop"), 1);
    QCOMPARE(FEvents.back().Sender, FEdit);
    QTest::keyClick(FEdit, Qt::Key_Down);
    // Still 1 from the Alt+Down above: Down without Alt leaves the drop button alone.
    QCOMPARE(Count("drop"), 1);

    // Takes the focus away first, so the hasFocus check at the end shows that the click brought it
    // back.
    FOther->setFocus();
    QTest::mouseClick(FEdit->DropButton(), Qt::LeftButton);
    QCOMPARE(Count("drop"), 2);
    QCOMPARE(FEvents.back().Sender, FEdit); // the edit, not the button
    QVERIFY(FEdit->hasFocus());
}

void TEditbtnTest::CharacterFilter_data() {
    QTest::addColumn<bool>("editorEnabled");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("expected");
    const Qt::KeyboardModifiers none;
    // The text is "12" with the caret between the digits.
    QTest::newRow("letter") << true << int(Qt::Key_A) << none << "1a2";
    QTest::newRow("digit") << true << int(Qt::Key_5) << none << "152";
    QTest::newRow("backspace") << true << int(Qt::Key_Backspace) << none << "2";
    QTest::newRow("delete") << true << int(Qt::Key_Delete) << none << "1";
    // Enter reaches the key press handler as a character but must not be inserted into the text.
    QTest::newRow("enter") << true << int(Qt::Key_Return) << none << "12";
    QTest::newRow("ctrl tab") << true << int(Qt::Key_Tab)
                              << Qt::KeyboardModifiers(Qt::ControlModifier) << "12";
    QTest::newRow("disabled letter") << false << int(Qt::Key_A) << none << "12";
    QTest::newRow("disabled digit") << false << int(Qt::Key_5) << none << "12";
    QTest::newRow("disabled space") << false << int(Qt::Key_Space) << none << "12";
    QTest::newRow("disabled backspace") << false << int(Qt::Key_Backspace) << none << "12";
    QTest::newRow("disabled delete") << false << int(Qt::Key_Delete) << none << "12";
    // If undo got through, it would take back the inserted "12" and leave the edit empty.
    QTest::newRow("disabled undo")
        << false << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier) << "12";
}

void TEditbtnTest::CharacterFilter() {
    QFETCH(bool, editorEnabled);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, expected);
    FEdit->setFocus();
    FEdit->insert("12"); // typed, so that there is something to undo
    // Puts the caret between the digits, so Backspace removes the 1 and leaves "2", while Delete
    // removes the 2 and leaves "1".
    FEdit->setCursorPosition(1);
    // Comes after the insertion, so the disabled rows start with the same text and undo history as
    // the enabled ones.
    FEdit->SetEditorEnabled(editorEnabled);
    QTest::keyClick(FEdit, Qt::Key(key), modifiers);
    QCOMPARE(FEdit->text(), expected);
    QVERIFY(FEdit->hasFocus()); // Ctrl+Tab does not leave the edit either
}

void TEditbtnTest::KeyPressHandlerSeesCharactersFirst() {
    // The key is passed by reference, and what the handler leaves in it is what the edit inserts;
    // 0 drops the character.
    FEdit->OnKeyPress = [this](QObject* sender, char16_t& key) {
        QCOMPARE(sender, FEdit);
        if (key == u'a')
            key = u'b';
        else if (key == u'x')
            key = 0;
    };
    FEdit->setFocus();
    QTest::keyClicks(FEdit, "axa1");
    // Typing "axa1" gives b for each a, nothing for x and the 1 unchanged, hence "bb1".
    QCOMPARE(FEdit->text(), QString("bb1"));
}

// A handler that lets only digits and control characters through, as the
// toolbar's stop-generation edit does, must not stop the clipboard keys.
void TEditbtnTest::ClipboardKeysPassADigitFilterAsControlCodes() {
    FEdit->OnKeyPress = [this](QObject*, char16_t& key) {
        FCharacters.push_back(key);
        if (key >= 32 && (key < u'0' || key > u'9'))
            key = 0;
    };
    FEdit->setFocus();
    QApplication::clipboard()->setText("42");
    QTest::keyClick(FEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(FEdit->text(), QString("42"));
    // Ctrl+V arrives as 22, V being the 22nd letter, and passes the filter because it is below 32.
    // The pasted 4 and 2 do not go through the handler one by one, or they would be listed too.
    QCOMPARE(FCharacters, std::vector<char16_t>{22});

    FCharacters.clear();
    QTest::keyClick(FEdit, Qt::Key_A, Qt::ControlModifier); // select all
    QTest::keyClick(FEdit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(FEdit->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QString("42"));
    // Ctrl+A and Ctrl+X arrive as 1 and 24, by the same position in the alphabet.
    QCOMPARE(FCharacters, (std::vector<char16_t>{1, 24}));

    FCharacters.clear();
    QTest::keyClick(FEdit, Qt::Key_B, Qt::AltModifier); // a command key, no character
    QVERIFY(FCharacters.empty());
}

void TEditbtnTest::PasteKeepsTextBeforeTheFirstLineBreak_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    // Pasted into "ab" between the letters.
    QTest::newRow("one line") << "12"
                              << "a12b";
    // The cut applies to the whole resulting text, not just to the pasted part: "a12\r\n34b" ends
    // at the break, so the b behind the caret is lost as well.
    QTest::newRow("cr lf") << "12\r\n34"
                           << "a12";
    QTest::newRow("lf") << "12\n34"
                        << "a12";
    // Nothing precedes the break, so the paste adds no character, yet the text still shrinks from
    // "ab" to "a" and counts as one change.
    QTest::newRow("starts with a break") << "\r\n34"
                                         << "a";
}

void TEditbtnTest::PasteKeepsTextBeforeTheFirstLineBreak() {
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    FEdit->setText("ab");
    FEdit->setFocus();
    FEdit->setCursorPosition(1);
    // Drops the change logged by setText, so that the count below covers the paste alone.
    FEvents.clear();
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(FEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(FEdit->text(), expected);
    QCOMPARE(Count("change"), 1); // one change for the whole paste
}

void TEditbtnTest::ContextMenuRoutesClipboardThroughTheFilter() {
    FEdit->setText("ab");
    // Selects the a, which the paste replaces. That gives "7\r\n8b", and cutting at the line break
    // leaves "7".
    FEdit->setSelection(0, 1);
    QApplication::clipboard()->setText("7\r\n8");
    // The caller owns the returned menu. Its actions are looked up by object name, which therefore
    // has to stay as it is.
    std::unique_ptr<QMenu> menu(FEdit->CreateContextMenu());
    QAction* paste = menu->findChild<QAction*>("edit-paste");
    QVERIFY(paste);
    paste->trigger();
    QCOMPARE(FEdit->text(), QString("7"));

    FEdit->selectAll();
    menu.reset(FEdit->CreateContextMenu());
    QAction* cut = menu->findChild<QAction*>("edit-cut");
    QVERIFY(cut);
    cut->trigger();
    QCOMPARE(FEdit->text(), QString());
    // The clipboard held "7\r\n8" before, so the bare "7" can only come from the cut.
    QCOMPARE(QApplication::clipboard()->text(), QString("7"));
}

void TEditbtnTest::EditorDisabledBlocksClipboardButSpinWorks() {
    FEdit->SetEditButtonType(etSpin);
    FEdit->SetEditorEnabled(false);
    FEdit->setText("12");
    // Sets the text from code, as a spin handler would. Turning the editor off blocks the user's
    // editing but not setText.
    FEdit->OnUpClick = [this](QObject*) { FEdit->setText("13"); };
    FEdit->setFocus();
    FEdit->selectAll();
    // A marker for both directions: a paste would bring x into the text, and a cut would overwrite
    // it with "12".
    QApplication::clipboard()->setText("x");

    QTest::keyClick(FEdit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(FEdit, Qt::Key_V, Qt::ControlModifier);
    // The direct calls have to be blocked as well as the keys, since they do not pass through key
    // handling.
    FEdit->Paste();
    FEdit->Cut();
    std::unique_ptr<QMenu> menu(FEdit->CreateContextMenu());
    for (const char* name : {"edit-paste", "edit-cut", "edit-delete", "edit-undo"}) {
        QAction* action = menu->findChild<QAction*>(name);
        QVERIFY(action);
        QVERIFY(!action->isEnabled());
    }
    QCOMPARE(FEdit->text(), QString("12"));
    QCOMPARE(QApplication::clipboard()->text(), QString("x"));

    // Removes the change logged when "12" was set and the key-down events of the blocked keys.
    FEvents.clear();
    ClickHalf(FEdit->SpinButton()->UpButton());
    QCOMPARE(FEdit->text(), QString("13"));
    QCOMPARE(Count("change"), 1);
}

void TEditbtnTest::ReadOnlyBlocksCutAndPaste() {
    FEdit->setText("12");
    // Text and clipboard are prepared before the checks so that either operation, if it worked,
    // would alter one of them.
    FEdit->setReadOnly(true);
    FEdit->selectAll();
    QApplication::clipboard()->setText("x");
    FEdit->Paste();
    FEdit->Cut();
    QCOMPARE(FEdit->text(), QString("12"));
    QCOMPARE(QApplication::clipboard()->text(), QString("x"));
}

void TEditbtnTest::ChangeReportedOnlyWhenTheTextChanges() {
    FEdit->setText("5");
    QCOMPARE(Count("change"), 1);
    QCOMPARE(FEvents.back().Sender, FEdit);
    // Setting the text it already has must not be reported, so the count stays at 1.
    FEdit->setText("5");
    QCOMPARE(Count("change"), 1);
    FEdit->setFocus();
    // Focusing from code selects the text. Moving to the end without selecting drops that
    // selection, so the 6 is appended and gives "56" instead of replacing the 5.
    FEdit->end(false);
    QTest::keyClick(FEdit, Qt::Key_6);
    QCOMPARE(Count("change"), 2);
    FEdit->setText(QString());
    QCOMPARE(Count("change"), 3);
}

void TEditbtnTest::TypeChangeKeepsOrReplacesTheChild() {
    FEdit->SetEditButtonType(etSpin);
    // A QPointer becomes null when its object is destroyed, which lets the test see whether the
    // child was kept or deleted.
    QPointer<TSpinButton> spin = FEdit->SpinButton();
    QVERIFY(spin);
    FEdit->SetEditButtonType(etSpin);
    QCOMPARE(FEdit->SpinButton(), spin.data());

    FEdit->SetEditButtonType(etNone);
    // Checked without returning to the event loop, so the old child must be deleted at once and
    // not through deleteLater.
    QVERIFY(spin.isNull());
    QVERIFY(!FEdit->SpinButton() && !FEdit->Button() && !FEdit->DropButton());
    const QRect client = FEdit->ClientRect();
    // QRect::right() is the last column inside, so adding 1 gives the edge. Without a button the
    // text area reaches one pixel past the client width, which is the margin of -1 checked next.
    QCOMPARE(FEdit->EditRect().right() + 1, client.width() + 1);
    QCOMPARE(FEdit->textMargins().right(), -1);

    FEdit->SetEditButtonType(etButton);
    QPointer<QToolButton> button = FEdit->Button();
    QVERIFY(button && !FEdit->SpinButton() && !FEdit->DropButton());
    FEdit->SetEditButtonType(etDropButton);
    QVERIFY(button.isNull());
    QVERIFY(FEdit->DropButton() && !FEdit->Button() && !FEdit->SpinButton());
    // With a button the text ends 17 pixels before the client edge: 15 for the button and 2 more.
    QCOMPARE(FEdit->EditRect().right() + 1, client.width() - 17);
}

void TEditbtnTest::OutOfRangeTypeChangesNothing() {
    FEdit->SetEditButtonType(etButton);
    QToolButton* button = FEdit->Button();
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             FEdit->SetEditButtonType(static_cast<TEditButtonType>(4)));
    // Type and child must both be the old ones, so the value has to be rejected before the
    // existing button is removed.
    QCOMPARE(FEdit->EditButtonType(), etButton);
    QCOMPARE(FEdit->Button(), button);
}

void TEditbtnTest::DisablingReachesTheChildButton() {
    for (TEditButtonType type : {etButton, etDropButton, etSpin}) {
        FEdit->SetEditButtonType(type);
        FEdit->setEnabled(false);
        QWidget* child = type == etButton ? static_cast<QWidget*>(FEdit->Button())
                         : type == etSpin ? static_cast<QWidget*>(FEdit->SpinButton())
                                          : static_cast<QWidget*>(FEdit->DropButton());
        QVERIFY(!child->isEnabled());
        // The point lies inside the 15 by 22 pixel child. No text is set in this test, so the log
        // is still empty unless the click gets through.
        QTest::mouseClick(child, Qt::LeftButton, {}, QPoint(7, 5));
        QVERIFY(FEvents.empty());
        FEdit->setEnabled(true);
        QVERIFY(child->isEnabled());
    }
}

void TEditbtnTest::ResizeKeepsTheButtonAtTheRightEdge() {
    FEdit->SetEditButtonType(etButton);
    FEdit->resize(150, 30);
    // The button keeps its width of 15 and moves to 150 - 15 = 135, while its height follows the
    // edit.
    QCOMPARE(FEdit->Button()->geometry(), QRect(135, 0, 15, 30));
    QCOMPARE(FEdit->EditRect().right() + 1, FEdit->ClientRect().width() - 17);
}

void TEditbtnTest::MainWindowInstanceGeometry() {
    FEdit->SetEditButtonType(etSpin);
    FEdit->SetLeftIndent(1);
    FEdit->SetTopIndent(2);
    // 97 - 15 = 82. The indents shift the text rectangle but leave the button where it is.
    QCOMPARE(FEdit->SpinButton()->geometry(), QRect(82, 0, 15, 22));
    const QRect client = FEdit->ClientRect();
    const QRect text = FEdit->EditRect();
    QCOMPARE(text.topLeft(), QPoint(1, 2));
    QCOMPARE(text.right() + 1, client.width() - 17);
    // Left and top are the indents set above, and 17 is the space kept free for the button.
    QCOMPARE(FEdit->textMargins(), QMargins(1, 2, 17, 0));

    // A long text scrolls inside the rectangle instead of running under the button.
    FEdit->setFocus();
    QTest::keyClicks(FEdit, "123456789012345678901234567890");
    FEdit->repaint(); // the edit scrolls its text while painting
    // 82 is the left edge of the spin button, so the caret after the last of thirty digits must
    // still be left of it.
    QVERIFY(FEdit->inputMethodQuery(Qt::ImCursorRectangle).toRect().right() < 82);
}

void TEditbtnTest::MinimumHeightFollowsTheFont() {
    QFont font = FEdit->font();
    font.setPixelSize(11);
    font.setBold(true);
    FEdit->setFont(font);
    // The expected height depends on the resolution: at 96 dpi, 11 pixels are 11 * 72 / 96 = 8.25
    // points, the 8 in the sum below.
    QCOMPARE(FEdit->logicalDpiY(), 96);
    QCOMPARE(FEdit->MinEditHeight(), 16); // 2 * 1 + 2 * 11 - 8 points

    // A height below the minimum is raised to 16, while the 30 requested afterwards is taken
    // unchanged.
    FEdit->resize(97, 10);
    QCOMPARE(FEdit->height(), 16);
    FEdit->resize(97, 30);
    QCOMPARE(FEdit->height(), 30);
}

void TEditbtnTest::GlyphsHoldNormalAndDisabledImages() {
    for (const char* name : {":/Bitmap_ModalDlg", ":/Bitmap_DropDown"}) {
        const QPixmap glyphs(QString::fromLatin1(name));
        // Two 11 by 11 images side by side, normal on the left and disabled on the right. A
        // resource that failed to load would have size 0 by 0 and fail here.
        QCOMPARE(glyphs.size(), QSize(22, 11));
        const QImage image = glyphs.toImage();
        QVERIFY(image.copy(0, 0, 11, 11) != image.copy(11, 0, 11, 11));
    }
    FEdit->SetEditButtonType(etDropButton);
    const QIcon icon = FEdit->DropButton()->icon();
    const QImage normal = icon.pixmap(11, 11, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(11, 11, QIcon::Disabled).toImage();
    QCOMPARE(normal.size(), QSize(11, 11));
    // The icon must return a different picture for each state at the same size.
    QVERIFY(normal != disabled);
}

void TEditbtnTest::FocusFromCodeSelectsTheText() {
    FEdit->setText("1234");
    // A plain QLineEdit selects its text on Tab or shortcut focus but not for this reason, so the
    // selection is behaviour of the edit itself.
    FEdit->setFocus(Qt::OtherFocusReason);
    QCOMPARE(FEdit->selectedText(), QString("1234"));
}

// The Q_OBJECT class is declared in a .cpp, so the code that moc generates for it is included at
// the end, where the class is complete.
QTEST_MAIN(TEditbtnTest)
#include "EditbtnTest.moc"
