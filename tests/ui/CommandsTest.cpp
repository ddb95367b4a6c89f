// Drives the main window's command map with real key and mouse events: every
// menu item, toolbar control and shortcut reaches its command, the shortcuts
// come before the focused control, the Enter key moves the focus between the
// toolbar and the scroll bars, and the toolbar and the Options dialog steer
// the options together.
#include "AboutDg.h"
#include "Editbtn.h"
#include "FieldScrollBar.h"
#include "FileDlg.h"
#include "KeyMenu.h"
#include "MainFm.h"
#include "PatternInfoDg.h"
#include "RadioGrp.h"
#include "RulesDg.h"
#include "SpinBtn.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace WindowTest;

namespace {

// Records the key presses that reach a control.
class TKeySpy : public QObject {
public:
    explicit TKeySpy(QObject* Target) { Target->installEventFilter(this); }
    QList<int> Keys;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::KeyPress)
            Keys.append(static_cast<QKeyEvent*>(Event)->key());
        return false;
    }
};

} // namespace

class TCommandsTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    void ClickHalf(QToolButton* Half) {
        QTest::mouseClick(Half, Qt::LeftButton, {}, Half->rect().center());
    }
    // Chooses Item of List as a user does: opens the list and clicks the item.
    void ChooseFromList(QComboBox* List, int Item) {
        QTest::mouseClick(List, Qt::LeftButton);
        QAbstractItemView* view = List->view();
        QTRY_VERIFY(view->isVisible());
        // The popup ignores a release that follows its opening too closely.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QModelIndex index = view->model()->index(Item, 0);
        view->scrollTo(index);
        const QRect itemRect = view->visualRect(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, itemRect.center());
        QTRY_VERIFY(!view->isVisible());
    }
    void FocusStopEditAtEnd(const QString& Text) {
        Form->ButtonEditStop->setFocus();
        Form->ButtonEditStop->setText(Text);
        Form->ButtonEditStop->deselect();
        Form->ButtonEditStop->end(false);
    }

private slots:
    void init() {
        OpenWindow();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
    void cleanup() {
        CloseWindow();
        QVERIFY(Errors.empty());
    }

    // ---- Layout ----

    void menusHoldTheirItemsShortcutsAndStartStates() {
        struct TItem {
            const char* Caption; // "-" for a separator
            QKeySequence Shortcut;
            bool Enabled;
        };
        const QKeySequence none;
        const std::vector<std::pair<QString, std::vector<TItem>>> menus = {
            {"&File",
             {{"&Clear", none, true},
              {"&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), true},
              {"Open &Recent", none, true},
              {"Open C&lipboard", none, true},
              {"Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), true},
              {"Pattern &Info...", QKeySequence(Qt::CTRL | Qt::Key_I), true},
              {"-", none, true},
              {"E&xit", QKeySequence(Qt::ALT | Qt::Key_F4), true}}},
            // Undo, Redo and Reset wait for a first edit and run, the
            // selection's items for a selection or a paste.
            {"&Edit",
             {{"&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
              {"&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false},
              {"R&eset", QKeySequence(Qt::CTRL | Qt::Key_R), false},
              {"-", none, true},
              {"Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), false},
              {"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), false},
              {"&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), true},
              {"Paste &Mode", none, true},
              {"C&lear", QKeySequence(Qt::Key_Delete), false},
              {"Clear &Outside", none, false},
              {"-", none, true},
              {"Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), true},
              {"&Deselect", QKeySequence(Qt::Key_Escape), false},
              {"-", none, true},
              {"Rotate Clock&wise", QKeySequence(Qt::Key_Greater), false},
              {"Rotate Anticloc&kwise", QKeySequence(Qt::Key_Less), false},
              {"Flip &Horizontally", QKeySequence(Qt::Key_H), false},
              {"Flip &Vertically", QKeySequence(Qt::Key_V), false},
              {"-", none, true},
              {"&Toggle Cell", QKeySequence(Qt::Key_T), true}}},
            {"&View",
             {{"&Run", QKeySequence(Qt::CTRL | Qt::Key_Return), true},
              {"&Stop", QKeySequence(Qt::CTRL | Qt::Key_Return), false},
              {"-", none, true},
              {"S&tep", QKeySequence(Qt::Key_Space), true},
              {"Step &Back", QKeySequence(Qt::SHIFT | Qt::Key_Space), false},
              {"&Identify", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), true},
              {"&Population Plot", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), true},
              {"-", none, true},
              {"Zoom &In", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), true},
              {"Zoom O&ut", QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), true},
              {"-", none, true},
              {"&Center", QKeySequence(Qt::Key_Backspace), true},
              {"&Go To Cell...", QKeySequence(Qt::CTRL | Qt::Key_G), true},
              {"Go To Ge&neration...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), true},
              {"&Fit Pattern", QKeySequence(Qt::Key_F), true},
              {"-", none, true},
              {"Set Ru&le...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), true},
              {"&Options...", none, true}}},
            {"&Help",
             {{"&Rules...", QKeySequence(Qt::Key_F1), true},
              {"-", none, true},
              {"&About...", none, true}}},
        };
        const QList<QAction*> bar = Form->menuBar()->actions();
        QCOMPARE(bar.size(), static_cast<qsizetype>(menus.size()));
        for (size_t menuIndex = 0; menuIndex < menus.size(); ++menuIndex) {
            QCOMPARE(bar[menuIndex]->text(), menus[menuIndex].first);
            const QList<QAction*> items = bar[menuIndex]->menu()->actions();
            const std::vector<TItem>& expected = menus[menuIndex].second;
            QCOMPARE(items.size(), static_cast<qsizetype>(expected.size()));
            for (size_t index = 0; index < expected.size(); ++index) {
                const QString caption = QString::fromLatin1(expected[index].Caption);
                QCOMPARE(items[index]->isSeparator(), caption == "-");
                if (caption == "-")
                    continue;
                QCOMPARE(items[index]->text(), caption);
                QCOMPARE(items[index]->shortcut(), expected[index].Shortcut);
                QCOMPARE(items[index]->isEnabled(), expected[index].Enabled);
            }
        }
    }

    void keypadShortcutsReadAsTheKeys_data() {
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("text");
        QTest::newRow("keypad plus") << QKeySequence(Qt::KeypadModifier | Qt::Key_Plus) << "Num +";
        QTest::newRow("keypad minus")
            << QKeySequence(Qt::KeypadModifier | Qt::Key_Minus) << QString("Num \u2212");
        QTest::newRow("keypad with Ctrl")
            << QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Asterisk)
            << "Ctrl+Num *";
        QTest::newRow("space") << QKeySequence(Qt::Key_Space) << "Space";
        QTest::newRow("alt F4") << QKeySequence(Qt::ALT | Qt::Key_F4) << "Alt+F4";
        QTest::newRow("ctrl return") << QKeySequence(Qt::CTRL | Qt::Key_Return) << "Ctrl+Enter";
    }

    void keypadShortcutsReadAsTheKeys() {
        QFETCH(QKeySequence, shortcut);
        QTEST(MenuShortcutText(shortcut), "text");
    }

    void viewMenuShowsTheKeypadKeys() {
        const auto* menu = static_cast<TKeyMenu*>(Form->MenuView);
        QCOMPARE(menu->ItemText(Form->ViewZoomIn), QString("Zoom &In\tNum +"));
        QCOMPARE(menu->ItemText(Form->ViewZoomOut), QString("Zoom O&ut\tNum \u2212"));
        QCOMPARE(menu->ItemText(Form->ViewCenter), QString("&Center\tBackspace"));
        QCOMPARE(menu->ItemText(Form->ViewRun), QString("&Run\tCtrl+Enter"));
        QCOMPARE(menu->ItemText(Form->ViewStop), QString("&Stop\tCtrl+Enter"));
        QCOMPARE(menu->ItemText(Form->ViewParams), QString("&Options..."));
        // Every item with a key shows it.
        for (const QAction* item : menu->actions())
            if (!item->isSeparator() && !item->shortcut().isEmpty())
                QVERIFY2(menu->ItemText(item).endsWith('\t' + MenuShortcutText(item->shortcut())),
                         qPrintable(item->text()));
    }

    // Ctrl+Enter runs when stopped and stops when running, with either Enter key.
    void ctrlEnterSwitchesBetweenRunAndStop() {
        Form->ScrollBarV->setFocus();
        for (const auto& [key, modifiers] :
             {std::pair<Qt::Key, Qt::KeyboardModifiers>{Qt::Key_Return, Qt::ControlModifier},
              std::pair<Qt::Key, Qt::KeyboardModifiers>{Qt::Key_Enter, Qt::ControlModifier |
                                                                           Qt::KeypadModifier}}) {
            QTest::keyClick(Form->ScrollBarV, key, modifiers);
            QVERIFY(Form->Running());
            QVERIFY(Form->ViewStop->isEnabled());
            QTest::keyClick(Form->ScrollBarV, key, modifiers);
            QVERIFY(!IdleOnce());
            QVERIFY(!Form->Running());
            QVERIFY(Form->ViewRun->isEnabled());
        }
    }

    void toolBarAndStatusBarFollowTheDesign() {
        Form->resize(598, 333);
        QCOMPARE(Form->windowTitle(), QString("Quorvan"));
        QVERIFY(!Form->windowIcon().isNull());
        QCOMPARE(Form->ToolBar->height(), 37);
        QCOMPARE(Form->Bevel1->geometry(), QRect(0, 0, Form->ToolBar->width(), 2));
        QCOMPARE(Form->Bevel2->geometry(), QRect(0, 35, Form->ToolBar->width(), 2));
        struct TButton {
            QToolButton* Button;
            int Left;
            int Width;
            const char* Hint;
        };
        for (const TButton& design :
             {TButton{Form->ButtonNew, 7, 25, "Clear"}, TButton{Form->ButtonOpen, 31, 26, "Open"},
              TButton{Form->ButtonRun, 64, 25, "Run"}, TButton{Form->ButtonStop, 88, 25, "Stop"},
              TButton{Form->ButtonStep, 120, 25, "Step"},
              TButton{Form->ButtonFit, 572, 25, "Fit Pattern"}}) {
            QCOMPARE(design.Button->geometry(), QRect(design.Left, 6, design.Width, 25));
            QCOMPARE(design.Button->toolTip(), QString(design.Hint));
            QVERIFY(design.Button->text().isEmpty() ||
                    design.Button->toolButtonStyle() == Qt::ToolButtonIconOnly);
            // A picture for the normal and another for the disabled look.
            const QIcon icon = design.Button->icon();
            const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
            const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
            QVERIFY(!normal.isNull());
            QVERIFY(normal != disabled);
        }
        struct TList {
            QComboBox* List;
            int Left;
            int Width;
            const char* Hint;
            QStringList Items;
        };
        for (const TList& design :
             {TList{Form->ComboBoxZoom,
                    156,
                    49,
                    "Zoom",
                    {"1x", "2x", "3x", "4x", "5x", "6x", "7x", "8x", "1:2", "1:4", "1:8", "1:16",
                     "1:32", "1:64", "2⁻⁷"}},
              TList{Form->ComboBoxShow,
                    212,
                    137,
                    "Show",
                    {"Every generation", "Every 2nd gen.", "Every 3rd gen.", "Every 4th gen.",
                     "Every 5th gen.", "Every 6th gen.", "Every 7th gen.", "As fast as possible"}},
              TList{Form->ComboBoxDelay,
                    356,
                    105,
                    "Delay",
                    {"None", "0.2 second", "0.5 second", "1 second"}}}) {
            QCOMPARE(design.List->x(), design.Left);
            QCOMPARE(design.List->width(), design.Width);
            QVERIFY(design.List->height() >= 21 && design.List->height() <= 25);
            QCOMPARE(design.List->toolTip(), QString(design.Hint));
            QVERIFY(!design.List->isEditable());
            QCOMPARE(design.List->currentIndex(), 0);
            QVERIFY(design.List->font().bold());
            QStringList items;
            for (int index = 0; index < design.List->count(); ++index)
                items << design.List->itemText(index);
            // The zoom list goes on to the scale that shows the whole board.
            if (design.List == Form->ComboBoxZoom) {
                QCOMPARE(items.last(),
                         QString::fromStdString(ZoomItemText(Form->DeepestZoomNow())));
                items = items.mid(0, design.Items.size());
            }
            QCOMPARE(items, design.Items);
        }
        QCOMPARE(Form->ButtonEditStop->geometry(), QRect(468, 8, 97, 21));
        QCOMPARE(Form->ButtonEditStop->EditButtonType(), etSpin);
        QCOMPARE(Form->ButtonEditStop->text(), QString("0"));
        QVERIFY(Form->ButtonEditStop->font().bold());

        QCOMPARE(Form->PanelInfo->height(), 24);
        const QList<QLabel*> panels = {Form->PanelInfoCoord,      Form->PanelInfoFishs,
                                       Form->PanelInfoGeneration, Form->PanelInfoTime,
                                       Form->PanelInfoRule,       Form->PanelInfoSpeed};
        int left = panels.front()->x();
        for (QLabel* panel : panels) {
            QCOMPARE(panel->frameShadow(), QFrame::Sunken);
            QCOMPARE(panel->x(), left);
            left += panel->width();
        }
        QVERIFY(Form->PanelInfoCoord->width() >= 96); // wider where the font needs it
        // The rest of the width, beside the rule's panel: at least its text's.
        QVERIFY(Form->PanelInfoSpeed->width() >= Form->PanelInfoSpeed->minimumSizeHint().width());
    }

    // ---- The command map ----

    void everyMenuItemAndToolBarButtonReachesItsCommand() {
        // Clear: menu and button.
        const std::function<void()> clears[] = {
            [this] { Form->FileNew->trigger(); },
            [this] { QTest::mouseClick(Form->ButtonNew, Qt::LeftButton); }};
        for (const auto& clear : clears) {
            PutCells(*Form, Glider);
            Form->SetGeneration(9);
            clear();
            QCOMPARE(Form->Field().Population(), uint64_t{0});
            QCOMPARE(Form->Generation(), int64_t{0});
        }
        // Open: menu and button ask the open dialog (cancelled here).
        {
            TPresetFileChooser chooser;
            Form->FileOpenBitmap->trigger();
            QTest::mouseClick(Form->ButtonOpen, Qt::LeftButton);
            QCOMPARE(chooser.Requests.size(), size_t{2});
            QCOMPARE(chooser.Requests[0].Kind, fkOpen);
            QCOMPARE(chooser.Requests[1].Kind, fkOpen);
        }
        // Save As asks the save dialog.
        {
            TPresetFileChooser chooser;
            Form->FileSaveAs->trigger();
            QCOMPARE(chooser.Requests.size(), size_t{1});
            QCOMPARE(chooser.Requests[0].Kind, fkSave);
        }
        // Run and Stop: menu and buttons; the group keeps exactly one button down.
        Form->ViewRun->trigger();
        QVERIFY(Form->Running() && Form->ButtonRun->isChecked() && !Form->ButtonStop->isChecked());
        Form->ViewStop->trigger();
        QVERIFY(Form->RunLoop().StopRequested());
        QVERIFY(!Form->ButtonRun->isChecked() && Form->ButtonStop->isChecked());
        QVERIFY(!IdleOnce());
        QTest::mouseClick(Form->ButtonRun, Qt::LeftButton);
        QVERIFY(Form->Running() && Form->ButtonRun->isChecked());
        QTest::mouseClick(Form->ButtonRun, Qt::LeftButton); // a down button stays down
        QVERIFY(Form->ButtonRun->isChecked() && !Form->ButtonStop->isChecked());
        QTest::mouseClick(Form->ButtonStop, Qt::LeftButton);
        QVERIFY(!IdleOnce());
        QVERIFY(!Form->Running());
        QVERIFY(Form->ButtonStop->isChecked() && !Form->ButtonRun->isChecked());
        // Step: menu, button, Space.
        const int32_t generation = Form->Generation();
        Form->ViewStep->trigger();
        QCOMPARE(ViewOptions->StopGeneration, generation + 1);
        QCOMPARE(Form->ButtonEditStop->text(), QString::number(generation + 1));
        while (!IdleOnce()) {
        }
        QTest::mouseClick(Form->ButtonStep, Qt::LeftButton);
        QCOMPARE(ViewOptions->StopGeneration, generation + 2);
        while (!IdleOnce()) {
        }
        QTest::keyClick(Form.get(), Qt::Key_Space);
        QCOMPARE(ViewOptions->StopGeneration, generation + 3);
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->Generation(), generation + 3);
        // Zoom: menu items, keypad keys and the list.
        Form->ViewZoomIn->trigger();
        QCOMPARE(Form->Zoom(), int16_t{2});
        QTest::keyClick(Form.get(), Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(Form->Zoom(), int16_t{3});
        Form->ViewZoomOut->trigger();
        QCOMPARE(Form->Zoom(), int16_t{2});
        QTest::keyClick(Form.get(), Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(Form->Zoom(), int16_t{1});
        Form->ComboBoxZoom->setFocus();
        for (int item = 1; item <= 5; ++item)
            QTest::keyClick(Form->ComboBoxZoom, Qt::Key_Down);
        QCOMPARE(Form->Zoom(), int16_t{6});
        // Centre: menu item and Backspace.
        Form->ScrollBarH->setValue(4);
        Form->ViewCenter->trigger();
        QCOMPARE(Form->OriginX(), 0);
        Form->ScrollBarH->setValue(4);
        QTest::keyClick(Form.get(), Qt::Key_Backspace);
        QCOMPARE(Form->OriginX(), 0);
        // The options lists.
        ChooseFromList(Form->ComboBoxShow, 3);
        QCOMPARE(ViewOptions->ShowEvery, 4);
        ChooseFromList(Form->ComboBoxDelay, 3);
        QCOMPARE(ViewOptions->DelayTime, 1000);
        // Exit and Alt+F4 close the window.
        QTest::keyClick(Form.get(), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!Form->isVisible());
        Form->show();
        Form->FileExit->trigger();
        QVERIFY(!Form->isVisible());
    }

    void dialogCommandsPauseARunAndRestoreIt() {
        struct TDialogCommand {
            QAction* Item;
            std::function<void(QDialog&)> Close;
            const char* ClassName;
        };
        const TDialogCommand commands[] = {
            {Form->ViewParams,
             [](QDialog& dialog) {
                 QTest::mouseClick(static_cast<TViewParamsDlg&>(dialog).CancelBtn, Qt::LeftButton);
             },
             "TViewParamsDlg"},
            {Form->Rules1, [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
             "TRulesDlg"},
            {Form->ViewSetRule, [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
             "TSetRuleDlg"},
            {Form->FilePatternInfo,
             [](QDialog& dialog) {
                 QTest::mouseClick(static_cast<TPatternInfoDlg&>(dialog).OKBtn, Qt::LeftButton);
             },
             "TPatternInfoDlg"},
            {Form->HelpAbout,
             [](QDialog& dialog) {
                 QTest::mouseClick(static_cast<TAboutBoxDlg&>(dialog).OKButton, Qt::LeftButton);
             },
             "TAboutBoxDlg"},
        };
        for (const TDialogCommand& command : commands) {
            for (const bool running : {true, false}) {
                Form->ResetRunState();
                if (running) {
                    Form->StartRun();
                    QVERIFY(!IdleOnce());
                }
                const int32_t generation = Form->Generation();
                bool opened = false;
                bool pausedInside = false;
                OnModal([&](QDialog& dialog) {
                    opened = dialog.inherits(command.ClassName);
                    Ticks += 100;
                    pausedInside = !Form->Running() && IdleOnce() && IdleOnce() &&
                                   Form->Generation() == generation;
                    command.Close(dialog);
                });
                command.Item->trigger();
                QVERIFY2(opened, command.ClassName);
                QVERIFY(pausedInside);
                QCOMPARE(Form->Running(), running);
                if (running) {
                    QVERIFY(!IdleOnce());
                    QVERIFY(!IdleOnce()); // the run went on without a further command
                    QCOMPARE(Form->Generation(), generation + 1);
                } else {
                    QVERIFY(IdleOnce());
                }
            }
        }
    }

    void optionsDialogBringsTheToolBarInStep() {
        Form->StartRun();
        QVERIFY(!IdleOnce());
        OnModal([](QDialog& dialog) {
            auto& options = static_cast<TViewParamsDlg&>(dialog);
            QTest::mouseClick(options.RadioGroupShow->Item(3), Qt::LeftButton);
            QTest::mouseClick(options.RadioGroupDelay->Item(2), Qt::LeftButton);
            options.EditStopGeneration->setText("250");
            QTest::mouseClick(options.OKBtn, Qt::LeftButton);
        });
        Form->ViewParams->trigger();
        QCOMPARE(ViewOptions->ShowEvery, 4);
        QCOMPARE(ViewOptions->DelayTime, 500);
        QCOMPARE(ViewOptions->StopGeneration, 250);
        QCOMPARE(Form->ComboBoxShow->currentText(), QString("Every 4th gen."));
        QCOMPARE(Form->ComboBoxDelay->currentText(), QString("0.5 second"));
        QCOMPARE(Form->ButtonEditStop->text(), QString("250"));
        QVERIFY(Form->Running());

        // Cancel after changing every control leaves options and toolbar as they were.
        Form->ScrollBarV->setValue(2);
        OnModal([](QDialog& dialog) {
            auto& options = static_cast<TViewParamsDlg&>(dialog);
            QTest::mouseClick(options.RadioGroupShow->Item(6), Qt::LeftButton);
            QTest::mouseClick(options.RadioGroupDelay->Item(0), Qt::LeftButton);
            // The window's shortcuts do not act in the dialog: Backspace deletes.
            options.EditStopGeneration->setFocus();
            options.EditStopGeneration->setText("78");
            options.EditStopGeneration->end(false);
            QTest::keyClick(options.EditStopGeneration, Qt::Key_Backspace);
            QCOMPARE(options.EditStopGeneration->text(), QString("7"));
            QTest::mouseClick(options.CancelBtn, Qt::LeftButton);
        });
        Form->ViewParams->trigger();
        QCOMPARE(ViewOptions->ShowEvery, 4);
        QCOMPARE(ViewOptions->DelayIndex, int16_t{2});
        QCOMPARE(ViewOptions->StopGeneration, 250);
        QCOMPARE(Form->ComboBoxShow->currentText(), QString("Every 4th gen."));
        QCOMPARE(Form->ButtonEditStop->text(), QString("250"));
        QCOMPARE(Form->OriginY(), 20); // the view was not centred
    }

    // ---- Shortcuts before the focused control ----

    void spaceStepsFromAFocusedList() {
        for (QComboBox* list : {Form->ComboBoxZoom, Form->ComboBoxShow, Form->ComboBoxDelay}) {
            Form->ResetRunState();
            list->setFocus();
            QVERIFY(list->hasFocus());
            QTest::keyClick(list, Qt::Key_Space);
            QCOMPARE(ViewOptions->StopGeneration, 1);
            QVERIFY(Form->Running());
            QVERIFY(!list->view()->isVisible()); // the list did not open
        }
    }

    // With nothing to step back to, Step Back's key does nothing at all: it
    // neither opens the focused list nor changes its value.
    void disabledStepBackKeyLeavesAFocusedListAlone() {
        QVERIFY(!Form->ViewStepBack->isEnabled());
        for (QComboBox* list : {Form->ComboBoxZoom, Form->ComboBoxShow, Form->ComboBoxDelay}) {
            list->setFocus();
            QVERIFY(list->hasFocus());
            const int index = list->currentIndex();
            TKeySpy spy(list);
            QTest::keyClick(list, Qt::Key_Space, Qt::ShiftModifier);
            QVERIFY2(!spy.Keys.contains(Qt::Key_Space), list->objectName().toLatin1());
            QVERIFY(!list->view()->isVisible());
            QCOMPARE(list->currentIndex(), index);
            QCOMPARE(Form->Generation(), int64_t{0});
            QVERIFY(!Form->Running());
        }
    }

    // In the stop edit the keys edit its text, as in any text field, and no
    // window command runs: the edit takes only digits, so Space, the keypad
    // signs and letters change nothing.
    void textFieldKeysEditTheStopEdit_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QString>("expected");
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers keypad(Qt::KeypadModifier);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << false << "12";
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << true << "23";
        QTest::newRow("Space") << int(Qt::Key_Space) << none << false << "123";
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << keypad << false << "123";
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << keypad << false << "123";
        QTest::newRow("keypad digit") << int(Qt::Key_4) << keypad << false << "1234";
        QTest::newRow("F") << int(Qt::Key_F) << none << false << "123";
        QTest::newRow("H") << int(Qt::Key_H) << none << false << "123";
        QTest::newRow("greater") << int(Qt::Key_Greater) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << false << "123";
    }

    void textFieldKeysEditTheStopEdit() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, atStart);
        QFETCH(QString, expected);
        PutCells(*Form, {{300, 300}, {301, 300}});
        Form->SelectAll();
        Form->SetView(3, 30, 40);
        FocusStopEditAtEnd("123");
        if (atStart)
            Form->ButtonEditStop->home(false);
        QTest::keyClick(Form->ButtonEditStop, static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(Form->ButtonEditStop->text(), expected);
        QCOMPARE(ViewOptions->StopGeneration, expected.toLongLong());
        QVERIFY(!Form->Running());
        QCOMPARE(Form->Zoom(), int16_t{3});
        QCOMPARE(Form->OriginX(), 30);
        QCOMPARE(Form->OriginY(), 40);
        QCOMPARE(Form->Field().Population(), uint64_t{2});
        QVERIFY(Form->Editing().Selection().has_value());
        QVERIFY(Form->ButtonEditStop->hasFocus());
    }

    // What a text field does not claim stays the window's; the rest is
    // reached through the menu, or with the focus on the field view.
    void fieldShortcutsWorkBesideATextField() {
        FocusStopEditAtEnd("123");
        Form->SetView(3, 30, 40);
        QTest::keyClick(Form->ButtonEditStop, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(Form->Running());
        QTest::keyClick(Form->ButtonEditStop, Qt::Key_Return, Qt::ControlModifier);
        while (!IdleOnce()) {
        }
        Form->ViewCenter->trigger();
        QCOMPARE(Form->OriginY(), 0);
        Form->SetView(3, 30, 40);
        Form->PaintBoxField->setFocus();
        QTest::keyClick(Form->PaintBoxField, Qt::Key_Backspace);
        QCOMPARE(Form->OriginX(), 0);
        QCOMPARE(Form->OriginY(), 0);
        const int64_t generation = Form->Generation();
        QTest::keyClick(Form->PaintBoxField, Qt::Key_Space);
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->Generation(), generation + 1);
        QCOMPARE(Form->ButtonEditStop->text(), QString::number(generation + 1));
    }

    // Delete as the keyboards report it: X11 gives the main Delete key the
    // text of character 127, keypad Delete (Num Lock off) and QTest none.
    void deleteKeyDeletesInBothStopEdits_data() {
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("expected");
        const QString del(QChar(127));
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers keypad(Qt::KeypadModifier);
        QTest::newRow("Delete at the start") << del << none << false << "23";
        QTest::newRow("Delete of the whole text") << del << none << true << "";
        QTest::newRow("keypad Delete") << QString() << keypad << false << "23";
        QTest::newRow("Delete without text") << QString() << none << true << "";
    }

    void deleteKeyDeletesInBothStopEdits() {
        QFETCH(QString, keyText);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, selectAll);
        QFETCH(QString, expected);
        const auto pressDelete = [&](QLineEdit* edit) {
            edit->setFocus();
            edit->setText("123");
            if (selectAll)
                edit->selectAll();
            else
                edit->home(false);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, modifiers, keyText);
            QApplication::sendEvent(edit, &press);
            return edit->text();
        };
        QCOMPARE(pressDelete(Form->ButtonEditStop), expected);
        QCOMPARE(ViewOptions->StopGeneration, expected.isEmpty() ? 0 : 23);
        QString inDialog;
        OnModal([&](QDialog& dialog) {
            inDialog = pressDelete(static_cast<TViewParamsDlg&>(dialog).EditStopGeneration);
            dialog.reject();
        });
        Form->ViewParams->trigger();
        QCOMPARE(inDialog, expected);
    }

    void keypadMinusAtTheDeepestZoomReachesTheControl() {
        const int16_t deepest = Form->DeepestZoomNow();
        Form->SetZoom(deepest);
        QComboBox* list = Form->ComboBoxShow;
        TKeySpy spy(list);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(Form->Zoom(), deepest);
        QCOMPARE(spy.Keys, QList<int>{Qt::Key_Minus}); // not taken
        QCOMPARE(list->currentIndex(), 0);

        // Enabled, the same key is taken before the list sees it.
        Form->SetZoom(3);
        spy.Keys.clear();
        QTest::keyClick(list, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(Form->Zoom(), int16_t{2});
        QVERIFY(spy.Keys.isEmpty());

        // A key press that the platform's shortcut map let through, as the X11
        // key mapping does with keypad keys, is still taken.
        QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
        QApplication::sendEvent(list, &plus);
        QCOMPARE(Form->Zoom(), int16_t{3});
        QVERIFY(spy.Keys.isEmpty());
    }

    // ---- Enter focus map ----

    void enterMovesTheFocusToTheScrollBars() {
        for (QWidget* control :
             std::initializer_list<QWidget*>{Form->ComboBoxZoom, Form->ComboBoxShow,
                                             Form->ComboBoxDelay, Form->ButtonEditStop}) {
            for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
                control->setFocus();
                QVERIFY(control->hasFocus());
                QTest::keyClick(control, enter,
                                enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
                QVERIFY2(Form->ScrollBarV->hasFocus(), control->objectName().toLatin1());
            }
        }
        QCOMPARE(Form->ButtonEditStop->text(), QString("0"));
        for (int round = 0; round < 2; ++round) {
            QTest::keyClick(Form->ScrollBarV, Qt::Key_Return);
            QVERIFY(Form->ScrollBarH->hasFocus());
            QTest::keyClick(Form->ScrollBarH, Qt::Key_Return);
            QVERIFY(Form->ScrollBarV->hasFocus());
        }
        QCOMPARE(Form->ScrollBarV->value(), 0);
        QCOMPARE(Form->ScrollBarH->value(), 0);
        // Other keys pass: the arrow keys still move a scroll bar.
        QTest::keyClick(Form->ScrollBarV, Qt::Key_Down);
        QCOMPARE(Form->ScrollBarV->value(), 1);
    }

    // A scroll position is ten cells; a page at zoom 1 is 80.
    void scrollBarKeysMoveTheViewTheirWay_data() {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("originChange");
        QTest::newRow("horizontal Right") << true << int(Qt::Key_Right) << 10;
        QTest::newRow("horizontal Left") << true << int(Qt::Key_Left) << -10;
        QTest::newRow("horizontal Page Down") << true << int(Qt::Key_PageDown) << 80;
        QTest::newRow("horizontal Page Up") << true << int(Qt::Key_PageUp) << -80;
        QTest::newRow("vertical Down") << false << int(Qt::Key_Down) << 10;
        QTest::newRow("vertical Up") << false << int(Qt::Key_Up) << -10;
        QTest::newRow("vertical Page Down") << false << int(Qt::Key_PageDown) << 80;
    }

    void scrollBarKeysMoveTheViewTheirWay() {
        QFETCH(bool, horizontal);
        QFETCH(int, key);
        QFETCH(int, originChange);
        QScrollBar* bar = horizontal ? Form->ScrollBarH : Form->ScrollBarV;
        const auto origin = [&] { return horizontal ? Form->OriginX() : Form->OriginY(); };
        bar->setFocus();
        QTest::keyClick(bar, static_cast<Qt::Key>(key));
        QCOMPARE(origin(), originChange);
        // The arrow the key stands for moves the view the same way.
        const bool forwards = originChange > 0;
        if (std::abs(originChange) == 10) {
            bar->triggerAction(forwards ? QAbstractSlider::SliderSingleStepSub
                                        : QAbstractSlider::SliderSingleStepAdd);
            QCOMPARE(origin(), 0);
        }
    }

    void focusedScrollBarShowsItsFocus() {
        for (QScrollBar* bar : {Form->ScrollBarH, Form->ScrollBarV}) {
            Form->ButtonEditStop->setFocus();
            const QImage unfocused = bar->grab().toImage();
            bar->setFocus();
            QVERIFY(bar->hasFocus());
            const QImage focused = bar->grab().toImage();
            QVERIFY(focused != unfocused);
            // The frame lies on the thumb: outside it the bar looks as before.
            const QRect thumb =
                static_cast<TFieldScrollBar*>(bar)->FocusRect().adjusted(-2, -2, 2, 2);
            for (int y = 0; y < focused.height(); ++y)
                for (int x = 0; x < focused.width(); ++x)
                    if (!thumb.contains(x, y))
                        QCOMPARE(focused.pixel(x, y), unfocused.pixel(x, y));
        }
    }

    // ---- The toolbar's options ----

    void stopEditSteersTheStopGeneration() {
        TButtonEdit* edit = Form->ButtonEditStop;
        FocusStopEditAtEnd("5");
        QCOMPARE(ViewOptions->StopGeneration, 5);
        QTest::keyClicks(edit, "a-+ $7");
        QCOMPARE(edit->text(), QString("57"));
        // Cleared with the keyboard: the stop generation is 0.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(ViewOptions->StopGeneration, 0);
        // Twenty digits: the largest stop generation, the text as typed.
        QTest::keyClicks(edit, "12345678901234567890");
        QCOMPARE(edit->text(), QString("12345678901234567890"));
        QCOMPARE(ViewOptions->StopGeneration, MaxStopGeneration);
        // Up at the largest value and down at 0 change nothing.
        edit->setText("9223372036854775807");
        ClickHalf(edit->SpinButton()->UpButton());
        QCOMPARE(edit->text(), QString("9223372036854775807"));
        QCOMPARE(ViewOptions->StopGeneration, MaxStopGeneration);
        edit->setText("0");
        ClickHalf(edit->SpinButton()->DownButton());
        QCOMPARE(edit->text(), QString("0"));
        QCOMPARE(ViewOptions->StopGeneration, 0);
        // Up and down otherwise count, also from the arrow keys.
        ClickHalf(edit->SpinButton()->UpButton());
        ClickHalf(edit->SpinButton()->UpButton());
        QCOMPARE(edit->text(), QString("2"));
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->text(), QString("1"));
        QCOMPARE(ViewOptions->StopGeneration, 1);
        // A reset shows 0 again.
        Form->FileNew->trigger();
        QCOMPARE(edit->text(), QString("0"));
    }

    void delayListChoiceSetsItsTimeOnlyWhenTheUserChooses() {
        ChooseFromList(Form->ComboBoxDelay, 2);
        QCOMPARE(Form->ComboBoxDelay->currentText(), QString("0.5 second"));
        QCOMPARE(ViewOptions->DelayIndex, int16_t{2});
        QCOMPARE(ViewOptions->DelayTime, 500);
        // The keyboard chooses too.
        Form->ComboBoxShow->setFocus();
        QTest::keyClick(Form->ComboBoxShow, Qt::Key_Down);
        QCOMPARE(ViewOptions->ShowEvery, 2);
        // The program selecting an item runs no handler.
        Form->ComboBoxDelay->setCurrentIndex(3);
        QCOMPARE(ViewOptions->DelayTime, 500);
        Form->ComboBoxDelay->setCurrentIndex(2);
        // The dialog then opens with "0.5 sec" chosen.
        int shownDelay = -1;
        int shownShow = -1;
        OnModal([&](QDialog& dialog) {
            auto& options = static_cast<TViewParamsDlg&>(dialog);
            shownDelay = options.RadioGroupDelay->ItemIndex();
            shownShow = options.RadioGroupShow->ItemIndex();
            options.reject();
        });
        Form->ViewParams->trigger();
        QCOMPARE(shownDelay, 2);
        QCOMPARE(shownShow, 1);
    }

    void holdingTheStepButtonDoesNotRepeat() {
        QTest::mousePress(Form->ButtonStep, Qt::LeftButton);
        QTest::qWait(700);
        QCOMPARE(ViewOptions->StopGeneration, 0);
        QVERIFY(!Form->Running());
        QTest::mouseRelease(Form->ButtonStep, Qt::LeftButton);
        QCOMPARE(ViewOptions->StopGeneration, 1);
        while (!IdleOnce()) {
        }
        QCOMPARE(Form->Generation(), 1);
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TCommandsTest>(argc, argv);
}

#include "CommandsTest.moc"
