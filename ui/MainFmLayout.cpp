// The main window's components and where they sit: the menus, the toolbar
// with its buttons, lists and stop edit (and "»" with what a narrow window
// cannot show), the editing panel with the field view and its scroll bars,
// and the status panel.
#include "MainFm.h"

#include "DlgUtil.h"
#include "Editbtn.h"
#include "FieldScrollBar.h"
#include "InfoPanel.h"
#include "KeyMenu.h"
#include "PaintBox.h"
#include "SpeedBtn.h"
#include "StatusText.h"
#include "Viewport.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int32_t ScrollBarThickness = 17;
// Used twice, for the corner panel's own size and as LayOutEditPanel's argument in FormResize. It
// equals ToolBarHeight by value only; neither is derived from the other.
constexpr int32_t BevelScrollsSize = 37;
constexpr int32_t ToolBarHeight = 37;

// A toolbar list or edit: 21 high, or as high as the style needs up to 25,
// centred in the toolbar.
void PlaceInToolBar(QWidget* Control, int32_t Left, int32_t Width) {
    // A hint of 30 is cut to 25 and gives a top of (37 - 25) / 2 = 6; a hint of 18 is raised to 21
    // and gives a top of 8.
    const int32_t height = std::clamp(Control->sizeHint().height(), 21, 25);
    Control->setGeometry(Left, (ToolBarHeight - height) / 2, Width, height);
}

// A drop-down list that can only be chosen from, in the toolbar's bold font.
QComboBox* NewToolBarList(QWidget* Parent, const char* Name, const QString& Hint,
                          const QStringList& Items, int32_t Left, int32_t Width) {
    auto* list = new QComboBox(Parent);
    list->setObjectName(Name);
    list->setEditable(false);
    list->setToolTip(Hint);
    list->setFont(BoldDialogFont());
    list->addItems(Items);
    list->setCurrentIndex(0);
    // Comes after the font and the items, since the size hint that decides the height depends on
    // them.
    PlaceInToolBar(list, Left, Width);
    return list;
}

// Without a Shortcut the item is left with none. The ampersand in Caption marks the letter that
// picks the item in the open menu.
QAction* AddMenuItem(QMenu* Menu, const char* Caption, const QKeySequence& Shortcut = {}) {
    QAction* item = Menu->addAction(Caption);
    if (!Shortcut.isEmpty())
        item->setShortcut(Shortcut);
    return item;
}

// A line at the toolbar's top or bottom edge, two pixels high.
QFrame* NewBevel(QWidget* Parent, const char* Name) {
    auto* bevel = new QFrame(Parent);
    bevel->setObjectName(Name);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setLineWidth(1);
    bevel->setFixedHeight(2);
    return bevel;
}

// Lays the toolbar out again whenever its width changes.
class TToolBarResize : public QObject {
public:
    explicit TToolBarResize(TMainForm& Form) : QObject(&Form), FForm(Form) {
        Form.ToolBar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Resize)
            FForm.LayOutToolBar();
        return false;
    }

private:
    TMainForm& FForm;
};

// "»" sits this far from the toolbar's right edge, as the first button from its left.
constexpr int32_t MoreButtonMargin = 4;
constexpr int32_t MoreButtonWidth = 25;

// A menu entry for a hidden toolbar button: its picture and tooltip, and a click.
void AddButtonEntry(QMenu* Menu, QToolButton* Button) {
    QAction* entry = Menu->addAction(Button->icon(), Button->toolTip());
    entry->setEnabled(Button->isEnabled());
    QObject::connect(entry, &QAction::triggered, Button, &QToolButton::click);
}

// A submenu for a hidden toolbar list: its items, the current one checked;
// choosing one is choosing it in the list.
void AddListEntry(QMenu* Menu, QComboBox* List) {
    QMenu* items = Menu->addMenu(List->toolTip());
    auto* group = new QActionGroup(items);
    for (int index = 0; index < List->count(); ++index) {
        QAction* item = items->addAction(List->itemText(index));
        item->setCheckable(true);
        item->setChecked(index == List->currentIndex());
        group->addAction(item);
        QObject::connect(item, &QAction::triggered, List, [List, index] {
            List->setCurrentIndex(index);
            emit List->activated(index);
        });
    }
}

} // namespace

void TMainForm::CreateMenus() {
    MenuFile = menuBar()->addMenu("&File");
    FileNew = AddMenuItem(MenuFile, "&Clear");
    FileOpenBitmap = AddMenuItem(MenuFile, "&Open...");
    FileSaveAs = AddMenuItem(MenuFile, "Save &As...");
    MenuFile->addSeparator();
    FileExit = AddMenuItem(MenuFile, "E&xit", Qt::ALT | Qt::Key_F4);

    MenuView = new TKeyMenu("&View", this);
    menuBar()->addMenu(MenuView);
    ViewRun = AddMenuItem(MenuView, "&Run");
    ViewStop = AddMenuItem(MenuView, "&Stop");
    MenuView->addSeparator();
    ViewStep = AddMenuItem(MenuView, "S&tep", Qt::Key_Space);
    ViewStepBack = AddMenuItem(MenuView, "Step &Back", Qt::SHIFT | Qt::Key_Space);
    // Until a run has shown a generation after its first.
    ViewStepBack->setEnabled(false);
    ViewIdentify = AddMenuItem(MenuView, "&Identify", Qt::CTRL | Qt::SHIFT | Qt::Key_I);
    MenuView->addSeparator();
    ViewZoomIn = AddMenuItem(MenuView, "Zoom &In", Qt::KeypadModifier | Qt::Key_Plus);
    ViewZoomOut = AddMenuItem(MenuView, "Zoom O&ut", Qt::KeypadModifier | Qt::Key_Minus);
    MenuView->addSeparator();
    ViewCenter = AddMenuItem(MenuView, "&Center", Qt::Key_Backspace);
    ViewGoToCell = AddMenuItem(MenuView, "&Go To Cell...", Qt::CTRL | Qt::Key_G);
    ViewGoToGeneration =
        AddMenuItem(MenuView, "Go To Ge&neration...", Qt::CTRL | Qt::SHIFT | Qt::Key_G);
    ViewFit = AddMenuItem(MenuView, "&Fit Pattern", Qt::Key_F);
    MenuView->addSeparator();
    ViewSetRule = AddMenuItem(MenuView, "Set Ru&le...", Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    ViewParams = AddMenuItem(MenuView, "&Options...");
    // The window starts stopped.
    ViewStop->setEnabled(false);

    CreateEditMenu();
    Help1 = menuBar()->addMenu("&Help");
    Rules1 = AddMenuItem(Help1, "&Rules...");
    Help1->addSeparator();
    HelpAbout = AddMenuItem(Help1, "&About...");
}

void TMainForm::CreateToolBar() {
    ToolBar = new QFrame(this);
    ToolBar->setObjectName("ToolBar");
    ToolBar->setFixedHeight(ToolBarHeight);
    Bevel1 = NewBevel(ToolBar, "Bevel1");
    Bevel2 = NewBevel(ToolBar, "Bevel2");
    auto* edges = new QVBoxLayout(ToolBar);
    edges->setContentsMargins(0, 0, 0, 0);
    edges->setSpacing(0);
    edges->addWidget(Bevel1);
    edges->addStretch(1);
    edges->addWidget(Bevel2);

    ButtonNew = NewSpeedButton(ToolBar, "Clear", "Clear", 7, 25);
    ButtonOpen = NewSpeedButton(ToolBar, "Open", "Open", 31, 26);
    ButtonRun = NewSpeedButton(ToolBar, "Run", "Run", 64, 25);
    ButtonStop = NewSpeedButton(ToolBar, "Stop", "Stop", 88, 25);
    ButtonStep = NewSpeedButton(ToolBar, "Step", "Step", 120, 25);
    ButtonNew->setObjectName("ButtonNew");
    ButtonOpen->setObjectName("ButtonOpen");
    ButtonRun->setObjectName("ButtonRun");
    ButtonStop->setObjectName("ButtonStop");
    ButtonStep->setObjectName("ButtonStep");
    // The last control of the toolbar.
    ButtonFit = NewSpeedButton(ToolBar, "Fit", "Fit Pattern", 572, 25);
    ButtonFit->setObjectName("ButtonFit");
    auto* runGroup = new QButtonGroup(ToolBar);
    runGroup->setExclusive(true);
    for (QToolButton* button : {ButtonRun, ButtonStop}) {
        button->setCheckable(true);
        runGroup->addButton(button);
    }
    ButtonStop->setChecked(true);
    CreateOptionLists();
    ButtonMore = new QToolButton(ToolBar);
    ButtonMore->setObjectName("ButtonMore");
    ButtonMore->setText(QString::fromUtf8("\u00bb"));
    ButtonMore->setToolTip("More of the toolbar");
    ButtonMore->setFocusPolicy(Qt::NoFocus);
    ButtonMore->setPopupMode(QToolButton::InstantPopup);
    MenuMore = new QMenu(ButtonMore);
    MenuMore->setObjectName("MenuMore");
    ButtonMore->setMenu(MenuMore);
    connect(MenuMore, &QMenu::aboutToShow, this, [this] { FillMoreMenu(); });
    ButtonMore->hide();
    new TToolBarResize(*this);
}

std::vector<QWidget*> TMainForm::ToolBarControls() const {
    return {ButtonNew,    ButtonOpen,   ButtonRun,     ButtonStop,     ButtonStep,
            ComboBoxZoom, ComboBoxShow, ComboBoxDelay, ButtonEditStop, ButtonFit};
}

// The controls keep their places; those that would reach under "»" (or past
// the edge) are hidden, and "»" shows only while one is.
void TMainForm::LayOutToolBar() {
    const int32_t width = ToolBar->width();
    const std::vector<QWidget*> controls = ToolBarControls();
    const bool allFit = controls.back()->geometry().right() < width;
    const int32_t moreLeft = width - MoreButtonMargin - MoreButtonWidth;
    for (QWidget* control : controls)
        control->setVisible(allFit || control->geometry().right() < moreLeft - MoreButtonMargin);
    ButtonMore->setGeometry(moreLeft, 6, MoreButtonWidth, 25);
    ButtonMore->setVisible(!allFit);
}

// Built as it opens, so that each entry shows its control as it is now. A
// hidden stop edit is reached through the Options dialog, which edits the
// same stop generation.
void TMainForm::FillMoreMenu() {
    for (QMenu* submenu : MenuMore->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete submenu;
    MenuMore->clear();
    for (QWidget* control : ToolBarControls()) {
        if (!control->isHidden())
            continue;
        if (auto* button = qobject_cast<QToolButton*>(control))
            AddButtonEntry(MenuMore, button);
        else if (auto* list = qobject_cast<QComboBox*>(control))
            AddListEntry(MenuMore, list);
        else if (control == ButtonEditStop)
            connect(MenuMore->addAction("Stop at Generation " + ButtonEditStop->text() + "..."),
                    &QAction::triggered, ViewParams, &QAction::trigger);
    }
}

void TMainForm::CreateOptionLists() {
    // The zoom-out scales follow "8x" once the field area's size is known.
    QStringList zooms;
    for (int16_t zoom = MinZoom; zoom <= MaxZoom; ++zoom)
        zooms << QString::fromStdString(ZoomItemText(zoom));
    ComboBoxZoom = NewToolBarList(ToolBar, "ComboBoxZoom", "Zoom", zooms, 156, 49);
    ComboBoxShow = NewToolBarList(ToolBar, "ComboBoxShow", "Show",
                                  {"Every generation", "Every 2nd gen.", "Every 3rd gen.",
                                   "Every 4th gen.", "Every 5th gen.", "Every 6th gen.",
                                   "Every 7th gen.", "As fast as possible"},
                                  212, 137);
    ComboBoxDelay = NewToolBarList(ToolBar, "ComboBoxDelay", "Delay",
                                   {"None", "0.2 second", "0.5 second", "1 second"}, 356, 105);

    ButtonEditStop = new TButtonEdit(ToolBar);
    ButtonEditStop->setObjectName("ButtonEditStop");
    ButtonEditStop->setToolTip("Stop at generation");
    ButtonEditStop->SetEditButtonType(etSpin);
    ButtonEditStop->SetTopIndent(2);
    ButtonEditStop->SetLeftIndent(1);
    ButtonEditStop->setFont(BoldDialogFont());
    ButtonEditStop->setText("0");
    ButtonEditStop->setGeometry(468, 8, 97, 21);
    // A file dragged over the edit is for the window to open, not text to insert.
    ButtonEditStop->setAcceptDrops(false);
}

// PanelEdit has no layout of its own: the scroll bars, the corner panel and PaintField get their
// places from FormResize.
void TMainForm::CreateEditPanel() {
    PanelEdit = new QFrame(this);
    PanelEdit->setObjectName("PanelEdit");
    PanelEdit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelEdit->setLineWidth(2);
    ScrollBarH = new TFieldScrollBar(Qt::Horizontal, PanelEdit);
    // FormResize reads this height, and the vertical bar's width, back from the widgets, so a
    // change of the constant reaches the layout by itself.
    ScrollBarH->setFixedHeight(ScrollBarThickness);
    ScrollBarV = new TFieldScrollBar(Qt::Vertical, PanelEdit);
    ScrollBarV->setFixedWidth(ScrollBarThickness);
    BevelScrolls = new QFrame(PanelEdit);
    BevelScrolls->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // A plain frame lets what lies under it show through; the fill hides the part of the paint box
    // that this panel covers.
    BevelScrolls->setAutoFillBackground(true);
    BevelScrolls->resize(BevelScrollsSize, BevelScrollsSize);
    // Created after BevelScrolls, so it would stack above it without the raise further down.
    PaintField = new QFrame(PanelEdit);
    PaintField->setFrameStyle(QFrame::NoFrame);
    PaintBoxField = new TPaintBox(PaintField);
    PaintBoxField->setObjectName("PaintBoxField");
    // With the focus, the arrow keys scroll the view.
    PaintBoxField->setFocusPolicy(Qt::StrongFocus);
    // Keeps the paint box as large as PaintField, so FormResize has to place only the frame.
    auto* fill = new QVBoxLayout(PaintField);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(PaintBoxField);
    // The corner panel lies over the paint box's ruler corner.
    BevelScrolls->raise();
    // Installed last, so that the window's event filter sees the panel's events only once all its
    // child widgets exist.
    PanelEdit->installEventFilter(this);
}

void TMainForm::CreateInfoPanel() {
    PanelInfo = new QFrame(this);
    PanelInfo->setObjectName("PanelInfo");
    PanelInfo->setFixedHeight(24);
    PanelInfo->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* row = new TInfoRowLayout(PanelInfo);
    row->setContentsMargins(1, 1, 1, 1);
    const QFont font = PlainDialogFont();
    struct TPanelDesign {
        QLabel** Panel;
        const char* Caption;
        int32_t Width;
    };
    // The speed panel, last, takes the rest of the bar at the design size,
    // beside the rule's share.
    constexpr int32_t RuleShare = 96;
    const TPanelDesign designs[] = {
        {&PanelInfoCoord, "Coordinates", 96},
        {&PanelInfoFishs, " Fishes", 80},
        {&PanelInfoGeneration, " Generation", 104},
        {&PanelInfoTime, " Calc Time", 112},
        {&PanelInfoSpeed, " Speed", 596 - 96 - 80 - 104 - 112 - RuleShare},
    };
    const auto widest = WidestStatusTexts();
    const auto add = [&](QLabel** Panel, const char* Caption, const std::string& Widest,
                         int32_t Width) {
        auto* panel = new TInfoPanel(Caption, QString::fromStdString(Widest), Width, PanelInfo);
        panel->setFont(font);
        row->addWidget(panel);
        *Panel = panel;
    };
    for (int index = 0; index < spCount; ++index) {
        // The rule's panel, before the speed, asks for its present text
        // only, which a long rule shortens as the other texts do; the
        // panel's tip holds it whole.
        if (index == spSpeed)
            add(&PanelInfoRule, " Rule", "", 0);
        const TPanelDesign& design = designs[index];
        add(design.Panel, design.Caption, widest[index], design.Width);
    }
    PanelInfoCoord->setAlignment(Qt::AlignCenter);
    PanelInfoRule->setObjectName("PanelInfoRule");
}

// Must not run before CreateEditPanel, whose widgets it uses. The places are relative to
// PanelEdit, the parent of all four widgets moved here.
void TMainForm::FormResize() {
    const TEditLayout layout =
        LayOutEditPanel(PanelEdit->width(), PanelEdit->height(), ScrollBarV->width(),
                        ScrollBarH->height(), BevelScrollsSize);
    auto place = [](QWidget* widget, const TPlace& at) {
        widget->setGeometry(at.Left, at.Top, at.Width, at.Height);
    };
    place(ScrollBarH, layout.ScrollBarH);
    place(ScrollBarV, layout.ScrollBarV);
    place(BevelScrolls, layout.BevelScrolls);
    place(PaintField, layout.PaintField);
}
