#include "MainFm.h"

#include "AboutDg.h"
#include "DlgUtil.h"
#include "Editbtn.h"
#include "ErrorBox.h"
#include "KeyChar.h"
#include "MakeLine.h"
#include "MsgBox.h"
#include "PaintBox.h"
#include "PatternFile.h"
#include "Program.h"
#include "QtCanvas.h"
#include "RulesDg.h"
#include "SpeedBtn.h"
#include "StatusText.h"
#include "VParamDg.h"
#include "Viewport.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t ScrollBarThickness = 17;
constexpr int32_t BevelScrollsSize = 37;

int32_t WrapAdd(int32_t A, int32_t B) {
    return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}

int32_t WrapSub(int32_t A, int32_t B) {
    return static_cast<int32_t>(static_cast<uint32_t>(A) - static_cast<uint32_t>(B));
}

// A slot that shows an error instead of letting it unwind through Qt.
template <typename TAction> auto Guarded(TAction Action) {
    return [Action] { RunGuarded(Action); };
}

// The open dialog's first entry is the one of the text and bitmap readers.
const char* const OpenFilter = "Life Compatible (*.txt *.bmp);;RLE (*.rle);;Plaintext (*.cells);;"
                               "Life 1.05/1.06 (*.lif *.life);;All files (*)";
const char* const SaveFilter = "RLE (*.rle);;Plaintext (*.cells);;Text grid (*.txt)";

constexpr int32_t ToolBarHeight = 37;

// A toolbar list or edit: 21 high, or as high as the style needs up to 25,
// centred in the toolbar.
void PlaceInToolBar(QWidget* Control, int32_t Left, int32_t Width) {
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
    PlaceInToolBar(list, Left, Width);
    return list;
}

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

// Sees every key press of the program before its receiver. A key that is an
// enabled shortcut of the main window, pressed in it, runs its menu item here,
// before the focused control sees it. Keys that the platform's shortcut map
// took never arrive; those that do are keys a focused line edit claims first
// (Space, Backspace) and keypad keys that the X11 key mapping cannot match
// with a keypad shortcut.
class TShortcutKeys : public QObject {
public:
    explicit TShortcutKeys(TMainForm& Form) : QObject(&Form), FForm(Form) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const auto* widget = qobject_cast<const QWidget*>(Watched);
        if (widget == nullptr || widget->window() != &FForm)
            return false;
        return FForm.TakeShortcutKey(*static_cast<QKeyEvent*>(Event));
    }

private:
    TMainForm& FForm;
};

void SetCaption(QLabel* Panel, const std::string& Text) {
    const QString caption = QString::fromStdString(Text);
    if (Panel->text() != caption)
        Panel->setText(caption);
}

} // namespace

TMainForm::TMainForm()
    : OpenDialogField(fkOpen, QString::fromLatin1(OpenFilter)),
      SaveDialogField(fkSave, QString::fromLatin1(SaveFilter)) {
    setWindowTitle("Quorvan");
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    resize(598, 333);
    setMinimumSize(300, 300);
    CreateMenus();
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(client);
    CreateToolBar();
    CreateEditPanel();
    CreateInfoPanel();
    column->addWidget(ToolBar);
    column->addWidget(PanelEdit, 1);
    column->addWidget(PanelInfo);
    ConnectCommands();
    TakeShortcutsFirst();
    FormCreate();
}

TMainForm::~TMainForm() {
    FormDestroy();
}

void TMainForm::CreateMenus() {
    MenuFile = menuBar()->addMenu("&File");
    FileNew = AddMenuItem(MenuFile, "&Clear");
    FileOpenBitmap = AddMenuItem(MenuFile, "&Open...");
    FileSaveAs = AddMenuItem(MenuFile, "Save &As...");
    MenuFile->addSeparator();
    FileExit = AddMenuItem(MenuFile, "E&xit", Qt::ALT | Qt::Key_F4);

    MenuView = menuBar()->addMenu("&View");
    ViewRun = AddMenuItem(MenuView, "&Run");
    ViewStop = AddMenuItem(MenuView, "&Stop");
    MenuView->addSeparator();
    ViewStep = AddMenuItem(MenuView, "S&tep", Qt::Key_Space);
    MenuView->addSeparator();
    ViewZoomIn = AddMenuItem(MenuView, "Zoom &In", Qt::KeypadModifier | Qt::Key_Plus);
    ViewZoomOut = AddMenuItem(MenuView, "Zoom O&ut", Qt::KeypadModifier | Qt::Key_Minus);
    MenuView->addSeparator();
    ViewCenter = AddMenuItem(MenuView, "&Center", Qt::Key_Backspace);
    MenuView->addSeparator();
    ViewParams = AddMenuItem(MenuView, "&Options...");
    // The window starts stopped, at the smallest zoom.
    ViewStop->setEnabled(false);
    ViewZoomOut->setEnabled(false);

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
    auto* runGroup = new QButtonGroup(ToolBar);
    runGroup->setExclusive(true);
    for (QToolButton* button : {ButtonRun, ButtonStop}) {
        button->setCheckable(true);
        runGroup->addButton(button);
    }
    ButtonStop->setChecked(true);
    CreateOptionLists();
}

void TMainForm::CreateOptionLists() {
    QStringList zooms;
    for (int zoom = MinZoom; zoom <= MaxZoom; ++zoom)
        zooms << QString("%1x").arg(zoom);
    ComboBoxZoom = NewToolBarList(ToolBar, "ComboBoxZoom", "Zoom", zooms, 156, 49);
    ComboBoxShow =
        NewToolBarList(ToolBar, "ComboBoxShow", "Show",
                       {"Every generation", "Every 2nd gen.", "Every 3rd gen.", "Every 4th gen.",
                        "Every 5th gen.", "Every 6th gen.", "Every 7th gen."},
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

void TMainForm::CreateEditPanel() {
    PanelEdit = new QFrame(this);
    PanelEdit->setObjectName("PanelEdit");
    PanelEdit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelEdit->setLineWidth(2);
    ScrollBarH = new QScrollBar(Qt::Horizontal, PanelEdit);
    ScrollBarH->setFixedHeight(ScrollBarThickness);
    ScrollBarV = new QScrollBar(Qt::Vertical, PanelEdit);
    ScrollBarV->setFixedWidth(ScrollBarThickness);
    for (QScrollBar* bar : {ScrollBarH, ScrollBarV})
        bar->setFocusPolicy(Qt::StrongFocus);
    BevelScrolls = new QFrame(PanelEdit);
    BevelScrolls->setFrameStyle(QFrame::Panel | QFrame::Raised);
    BevelScrolls->setAutoFillBackground(true);
    BevelScrolls->resize(BevelScrollsSize, BevelScrollsSize);
    PaintField = new QFrame(PanelEdit);
    PaintField->setFrameStyle(QFrame::NoFrame);
    PaintBoxField = new TPaintBox(PaintField);
    PaintBoxField->setObjectName("PaintBoxField");
    auto* fill = new QVBoxLayout(PaintField);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(PaintBoxField);
    // The corner panel lies over the paint box's ruler corner.
    BevelScrolls->raise();
    PanelEdit->installEventFilter(this);
}

void TMainForm::CreateInfoPanel() {
    PanelInfo = new QFrame(this);
    PanelInfo->setObjectName("PanelInfo");
    PanelInfo->setFixedHeight(24);
    PanelInfo->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* row = new QHBoxLayout(PanelInfo);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    const QFont font = PlainDialogFont();
    struct TPanelDesign {
        QLabel** Panel;
        const char* Caption;
        int32_t Width;
        const char* WidestText;
    };
    const TPanelDesign designs[] = {
        {&PanelInfoCoord, "Coordinates", 96, "-100000 : -100000"},
        {&PanelInfoFishs, " Fishes", 80, " Fishes: 0000000"},
        {&PanelInfoGeneration, " Generation", 104, " Generation: 000000"},
        {&PanelInfoTime, " Calc Time", 112, " Calc Time:  0:00:00.0"},
        {&PanelInfoSpeed, " Speed", 0, ""},
    };
    const QFontMetrics metrics(font);
    for (const TPanelDesign& design : designs) {
        auto* panel = new QLabel(design.Caption, PanelInfo);
        panel->setFont(font);
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The design widths grow where a larger font would cut the texts.
        if (design.Width > 0) {
            panel->setFixedWidth(
                std::max<int32_t>(design.Width, metrics.horizontalAdvance(design.WidestText) + 8));
        }
        row->addWidget(panel, design.Width > 0 ? 0 : 1);
        *design.Panel = panel;
    }
    PanelInfoCoord->setAlignment(Qt::AlignCenter);
}

void TMainForm::ConnectCommands() {
    connect(FileNew, &QAction::triggered, this, Guarded([this] { FileNewClick(); }));
    connect(FileOpenBitmap, &QAction::triggered, this, Guarded([this] { FileOpenBitmapClick(); }));
    connect(FileSaveAs, &QAction::triggered, this, Guarded([this] { FileSaveAsClick(); }));
    connect(FileExit, &QAction::triggered, this, Guarded([this] { FileExitClick(); }));
    connect(ViewRun, &QAction::triggered, this, Guarded([this] { ViewRunClick(); }));
    connect(ViewStop, &QAction::triggered, this, Guarded([this] { ViewStopClick(); }));
    connect(ViewStep, &QAction::triggered, this, Guarded([this] { ViewStepClick(); }));
    connect(ViewZoomIn, &QAction::triggered, this, Guarded([this] { ViewZoomInClick(); }));
    connect(ViewZoomOut, &QAction::triggered, this, Guarded([this] { ViewZoomOutClick(); }));
    connect(ViewCenter, &QAction::triggered, this, Guarded([this] { ViewCenterClick(); }));
    connect(ViewParams, &QAction::triggered, this, Guarded([this] { ViewParamsClick(); }));
    connect(Rules1, &QAction::triggered, this, Guarded([this] { Rules1Click(); }));
    connect(HelpAbout, &QAction::triggered, this, Guarded([this] { HelpAboutClick(); }));
    connect(ButtonNew, &QToolButton::clicked, this, Guarded([this] { ButtonNewClick(); }));
    connect(ButtonOpen, &QToolButton::clicked, this, Guarded([this] { ButtonOpenClick(); }));
    connect(ButtonRun, &QToolButton::clicked, this, Guarded([this] { ButtonRunClick(); }));
    connect(ButtonStop, &QToolButton::clicked, this, Guarded([this] { ButtonStopClick(); }));
    connect(ButtonStep, &QToolButton::clicked, this, Guarded([this] { ButtonStepClick(); }));
    connect(ComboBoxZoom, &QComboBox::activated, this,
            [this](int index) { RunGuarded([&] { ComboBoxZoomChange(index); }); });
    connect(ScrollBarH, &QScrollBar::valueChanged, this, Guarded([this] { ScrollBarHChange(); }));
    connect(ScrollBarV, &QScrollBar::valueChanged, this, Guarded([this] { ScrollBarVChange(); }));
    ConnectToolBarOptions();
    PaintBoxField->OnPaint = [this] { PaintBoxFieldPaint(); };
    PaintBoxField->OnMouseDown = [this](Qt::MouseButton button, int32_t x, int32_t y) {
        PaintBoxFieldMouseDown(button, x, y);
    };
    PaintBoxField->OnMouseMove = [this](int32_t x, int32_t y) { PaintBoxFieldMouseMove(x, y); };
    PaintBoxField->OnMouseUp = [this](Qt::MouseButton button, int32_t x, int32_t y) {
        PaintBoxFieldMouseUp(button, x, y);
    };
}

// Only the user's choice in a list runs its change handler (activated); the
// program selects items without it.
void TMainForm::ConnectToolBarOptions() {
    connect(ComboBoxShow, &QComboBox::activated, this,
            [this](int index) { RunGuarded([&] { ComboBoxShowChange(index); }); });
    connect(ComboBoxDelay, &QComboBox::activated, this,
            [this](int index) { RunGuarded([&] { ComboBoxDelayChange(index); }); });
    ButtonEditStop->OnChange = [this](QObject* sender) { ButtonEditStopChange(sender); };
    ButtonEditStop->OnUpClick = [this](QObject* sender) { ButtonEditStopUpClick(sender); };
    ButtonEditStop->OnDownClick = [this](QObject* sender) { ButtonEditStopDownClick(sender); };
    ButtonEditStop->OnKeyPress = [this](QObject* sender, char16_t& key) {
        ButtonEditStopKeyPress(sender, key);
    };
}

// The lists and scroll bars pass their keys through the Enter focus map; every
// key pressed in the window passes the shortcut keys first.
void TMainForm::TakeShortcutsFirst() {
    for (QWidget* control : std::initializer_list<QWidget*>{
             ComboBoxZoom, ComboBoxShow, ComboBoxDelay, ButtonEditStop, ScrollBarH, ScrollBarV})
        control->installEventFilter(this);
    new TShortcutKeys(*this);
}

QAction* TMainForm::EnabledShortcut(const QKeyEvent& Event) const {
    const QKeySequence pressed(Event.keyCombination());
    for (QAction* action : {FileExit, ViewStep, ViewZoomIn, ViewZoomOut, ViewCenter}) {
        if (action->isEnabled() && action->shortcut() == pressed)
            return action;
    }
    return nullptr;
}

bool TMainForm::TakeShortcutKey(const QKeyEvent& Event) {
    QAction* action = EnabledShortcut(Event);
    if (action == nullptr)
        return false;
    action->trigger();
    return true;
}

// Everything that ResetRunState reads exists before it runs: a moved scroll bar
// repaints the view and the status panel at once.
void TMainForm::FormCreate() {
    FZoom = 1;
    FTimer = std::make_unique<TTimer1000>();
    FField = std::make_unique<TViewInfiniteLifeField>();
    FField->SetSurface(PaintBoxField);
    FNextField = std::make_unique<TViewInfiniteLifeField>();
    FNextField->SetSurface(PaintBoxField);
    MainData = new TMainData();
    ResetRunState();
    ResetScrollBars();
    SetScrollSteps();
    ComboBoxZoom->setCurrentIndex(0);
    FStopRequest = 0;
    FRunning = 0;
    FCursorX = 0;
    FCursorY = 0;
}

void TMainForm::FormDestroy() {
    FTimer.reset();
    FField.reset();
    FNextField.reset();
    delete MainData;
    MainData = nullptr;
}

void TMainForm::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    RepaintAll();
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == PanelEdit && Event->type() == QEvent::Resize)
        RunGuarded([this] { FormResize(); });
    if (Event->type() == QEvent::KeyPress && Watched != ButtonEditStop)
        return FocusMapKeyPress(Watched, *static_cast<QKeyEvent*>(Event));
    return QMainWindow::eventFilter(Watched, Event);
}

// The key-press handlers of the lists and scroll bars; true when the key was swallowed.
bool TMainForm::FocusMapKeyPress(QObject* Watched, const QKeyEvent& Event) {
    char16_t key = KeyCharacter(Event);
    if (key == 0)
        return false;
    if (Watched == ComboBoxZoom)
        ComboBoxZoomKeyPress(Watched, key);
    else if (Watched == ComboBoxShow)
        ComboBoxShowKeyPress(Watched, key);
    else if (Watched == ComboBoxDelay)
        ComboBoxDelayKeyPress(Watched, key);
    else if (Watched == ScrollBarH)
        ScrollBarHKeyPress(Watched, key);
    else if (Watched == ScrollBarV)
        ScrollBarVKeyPress(Watched, key);
    return key == 0;
}

void TMainForm::EnterMovesFocus(char16_t& Key, QWidget* Next) {
    if (Key != u'\r')
        return;
    Key = 0;
    Next->setFocus(Qt::OtherFocusReason);
}

void TMainForm::ComboBoxZoomKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarV);
}

void TMainForm::ComboBoxShowKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarV);
}

void TMainForm::ComboBoxDelayKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarV);
}

void TMainForm::ScrollBarHKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarV);
}

void TMainForm::ScrollBarVKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarH);
}

// Files dropped on the window: the first one is opened.
void TMainForm::dragEnterEvent(QDragEnterEvent* Event) {
    const QList<QUrl> urls = Event->mimeData()->urls();
    if (!urls.isEmpty() && urls.constFirst().isLocalFile())
        Event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* Event) {
    const QList<QUrl> urls = Event->mimeData()->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return;
    Event->acceptProposedAction();
    const QString fileName = urls.constFirst().toLocalFile();
    RunGuarded([&] { OpenPatternFileNamed(fileName); });
}

// ---- Start-up, reset and commands ----

void TMainForm::ResetRunState() {
    StopRun();
    FRunning = 0;
    FGeneration = 0;
    FCalcTime = 0;
    FRunStart = FTimer->Elapsed();
    FLastShow = FRunStart;
    ResetScrollBars();
    SetStopGeneration(0);
    FDrawing = 0;
    FErasing = 0;
}

void TMainForm::NewField() {
    ResetRunState();
    FField->ClearField();
    RepaintAll();
}

void TMainForm::FileExitClick() {
    close();
}

// The one place that shows a stop generation set by the program; the edit's
// change handler reads the same value back from the text.
void TMainForm::SetStopGeneration(int32_t Value) {
    ViewOptions->StopGeneration = Value;
    ButtonEditStop->setText(QString::fromStdString(StopGenerationText(Value)));
}

// ---- Pattern files ----

void TMainForm::OpenPatternFile() {
    if (!OpenDialogField.Execute(this))
        return;
    OpenPatternFileNamed(OpenDialogField.FileName());
}

void TMainForm::OpenPatternFileNamed(const QString& FileName) {
    // A name from the command line or a drop is offered by the next Open.
    OpenDialogField.SetFileName(FileName);
    // A folder is no pattern file either; its reader would find nothing to read.
    if (!QFileInfo(FileName).isFile()) {
        ShowMessageBox("File " + FileName + " does not exist", "Open Dialog", mbOk);
        return;
    }
    ResetRunState();
    try {
        LoadPatternFile(*FField, FileName.toStdString());
    } catch (...) {
        // The field was cleared or partly read: show what it holds now.
        RepaintAll();
        throw;
    }
    RepaintAll();
}

void TMainForm::SavePatternFileAs() {
    if (!SaveDialogField.Execute(this))
        return;
    SavePatternFile(*FField, SaveDialogField.FileName().toStdString(), FGeneration);
}

// ---- Options, Rules and About ----

void TMainForm::ViewParamsClick() {
    WithRunPaused([this] {
        ExecuteOptionsDialog(*ViewOptions, this);
        // Also after Cancel: the toolbar always shows the options as they are.
        ShowOptionsInToolBar();
    });
}

void TMainForm::Rules1Click() {
    WithRunPaused([this] { ExecuteRulesDialog(this); });
}

void TMainForm::HelpAboutClick() {
    WithRunPaused([this] { ExecuteAboutDialog(this); });
}

void TMainForm::ShowOptionsInToolBar() {
    ComboBoxShow->setCurrentIndex(ViewOptions->ShowEvery - 1);
    ComboBoxDelay->setCurrentIndex(ViewOptions->DelayIndex);
    ButtonEditStop->setText(
        QString::fromStdString(StopGenerationText(ViewOptions->StopGeneration)));
}

void TMainForm::ComboBoxShowChange(int Index) {
    ViewOptions->ShowEvery = Index + 1;
}

void TMainForm::ComboBoxDelayChange(int Index) {
    ViewOptions->DelayIndex = static_cast<int16_t>(Index);
    ViewOptions->DelayTime = TViewOptions::DelayOfIndex(ViewOptions->DelayIndex);
}

void TMainForm::ButtonEditStopChange(QObject*) {
    SetStopGenerationFromText(*ViewOptions, ButtonEditStop->text().toStdString());
}

void TMainForm::ButtonEditStopUpClick(QObject*) {
    if (const auto text = StopGenerationUp(*ViewOptions))
        ButtonEditStop->setText(QString::fromStdString(*text));
}

void TMainForm::ButtonEditStopDownClick(QObject*) {
    if (const auto text = StopGenerationDown(*ViewOptions))
        ButtonEditStop->setText(QString::fromStdString(*text));
}

void TMainForm::ButtonEditStopKeyPress(QObject*, char16_t& Key) {
    EnterMovesFocus(Key, ScrollBarV);
    if (!IsStopGenerationKey(Key))
        Key = 0;
}

// ---- Run control ----

void TMainForm::SetRunLook(bool Running) {
    ViewRun->setEnabled(!Running);
    ViewStop->setEnabled(Running);
    ButtonRun->setChecked(Running);
    ButtonStop->setChecked(!Running);
}

void TMainForm::AppIdle(QObject*, bool& Done) {
    Done = FRunning == 0;
    if (FRunning == 0) {
        FStopRequest = 0;
        return;
    }
    if (FStopRequest != 0) {
        StopRun();
        FCalcTime = WrapAdd(FCalcTime, WrapSub(FTimer->Elapsed(), FRunStart));
        FRunning = 0;
        FStopRequest = 0;
        FComputeNext = 1;
        RepaintAll();
        return;
    }
    if (FComputeNext == 0) {
        const int32_t now = FTimer->Elapsed();
        if (WrapSub(now, FLastShow) >= ViewOptions->DelayTime) {
            FLastShow = now;
            FComputeNext = 1;
            RepaintAll();
        }
        return;
    }
    try {
        ComputeBatch();
    } catch (...) {
        // A batch that failed would fail again: end the run, then report.
        StopRun();
        throw;
    }
}

void TMainForm::ComputeBatch() {
    int32_t count = ViewOptions->ShowEvery;
    const int32_t stop = ViewOptions->StopGeneration;
    if (stop > FGeneration && static_cast<int64_t>(FGeneration) + count >= stop) {
        count = stop - FGeneration;
        FStopRequest = 1;
    }
    FNextField->CalcGenerations(*FField, static_cast<int16_t>(count));
    FGeneration = WrapAdd(FGeneration, count);
    std::swap(FField, FNextField);
    FComputeNext = 0;
}

void TMainForm::StartRun() {
    SetRunLook(true);
    if (FRunning != 0)
        return;
    FRunStart = FTimer->Elapsed();
    FLastShow = FRunStart;
    FComputeNext = 1;
    FRunning = 1;
    FStopRequest = 0;
}

void TMainForm::StopRun() {
    SetRunLook(false);
    FStopRequest = 1;
}

void TMainForm::StepRun() {
    SetStopGeneration(WrapAdd(FGeneration, 1));
    if (FRunning != 0)
        return;
    FRunStart = FTimer->Elapsed();
    FLastShow = FRunStart;
    FComputeNext = 1;
    FRunning = 1;
}

int32_t TMainForm::IdleWaitTime() const {
    if (FRunning == 0 || FStopRequest != 0 || FComputeNext != 0 || !FTimer)
        return 0;
    const int32_t waited = WrapSub(FTimer->Elapsed(), FLastShow);
    return std::max<int32_t>(0, ViewOptions->DelayTime - waited);
}

void TMainForm::WithRunPaused(const std::function<void()>& Dialog) {
    const uint8_t running = FRunning;
    FRunning = 0;
    try {
        Dialog();
    } catch (...) {
        FRunning = running;
        throw;
    }
    FRunning = running;
}

// ---- Drawing and status ----

void TMainForm::RepaintAll() {
    PaintBoxFieldPaint();
    PaintBoxInfoPaint(this);
    emit Repainted();
}

// The paint box shows its panel's colour and the window's font.
TQtCanvas TMainForm::FieldCanvas() {
    TQtCanvas canvas(PaintBoxField->Image());
    canvas.SetFont(font());
    canvas.SetBrushColor(PaintField->palette().color(QPalette::Window));
    canvas.SetTextColor(palette().color(QPalette::WindowText));
    return canvas;
}

void TMainForm::PaintBoxFieldPaint() {
    if (!FField)
        return;
    TQtCanvas canvas = FieldCanvas();
    FField->DrawView(canvas, FOriginX, FOriginY, FZoom);
    PaintBoxField->ShowImage();
}

void TMainForm::PaintBoxInfoPaint(QObject*) {
    if (!FField || !FTimer)
        return;
    int32_t calcTime = FCalcTime;
    if (FRunning != 0)
        calcTime = WrapAdd(calcTime, WrapSub(FTimer->Elapsed(), FRunStart));
    const auto texts =
        StatusTexts(FCursorX, FCursorY, FField->CountFishes(), FGeneration, calcTime);
    SetCaption(PanelInfoCoord, texts[spCoord]);
    SetCaption(PanelInfoFishs, texts[spFishes]);
    SetCaption(PanelInfoGeneration, texts[spGeneration]);
    SetCaption(PanelInfoTime, texts[spTime]);
    SetCaption(PanelInfoSpeed, texts[spSpeed]);
}

// ---- Viewport ----

void TMainForm::SetZoom(int16_t NewZoom) {
    if (NewZoom == FZoom)
        return;
    FZoom = ClampZoom(NewZoom);
    ComboBoxZoom->setCurrentIndex(FZoom - 1);
    ViewZoomIn->setEnabled(FZoom != MaxZoom);
    ViewZoomOut->setEnabled(FZoom != MinZoom);
    SetScrollSteps();
    RepaintAll();
}

void TMainForm::SetScrollSteps() {
    for (QScrollBar* bar : {ScrollBarH, ScrollBarV}) {
        bar->setPageStep(PageStepOfZoom(FZoom));
        bar->setSingleStep(1);
    }
}

// Range and position in one operation: the change handler runs once, and only
// when the position really changed.
void TMainForm::ResetScrollBars() {
    for (QScrollBar* bar : {ScrollBarH, ScrollBarV}) {
        const int32_t before = bar->value();
        {
            const QSignalBlocker quiet(bar);
            bar->setRange(ScrollMin, ScrollMax);
            bar->setValue(ScrollMiddle);
        }
        if (before != ScrollMiddle) {
            if (bar == ScrollBarH)
                ScrollBarHChange();
            else
                ScrollBarVChange();
        }
    }
}

void TMainForm::UpdateOrigin() {
    FOriginX = OriginOfScrollPosition(ScrollBarH->value());
    FOriginY = OriginOfScrollPosition(ScrollBarV->value());
}

void TMainForm::ScrollBarHChange() {
    UpdateOrigin();
    RepaintAll();
}

void TMainForm::ScrollBarVChange() {
    UpdateOrigin();
    RepaintAll();
}

void TMainForm::ViewCenterClick() {
    FOriginX = 0;
    FOriginY = 0;
    ScrollBarH->setValue(ScrollMiddle);
    ScrollBarV->setValue(ScrollMiddle);
    RepaintAll();
}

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

// ---- Mouse editing ----

void TMainForm::PaintBoxFieldMouseDown(Qt::MouseButton Button, int32_t X, int32_t Y) {
    const bool inside = FField->CellAtPoint(FCursorX, FCursorY, X, Y, FOriginX, FOriginY, FZoom);
    if (!inside)
        return;
    uint8_t value = 0;
    if (Button == Qt::LeftButton) {
        value = 1;
        FDrawing = 1;
    } else if (Button == Qt::RightButton) {
        FErasing = 1;
    } else {
        return;
    }
    FField->SetCell(FCursorX, FCursorY, value);
    TQtCanvas canvas = FieldCanvas();
    FField->DrawRow(canvas, FOriginX, FOriginY, FCursorY, FZoom);
    PaintBoxField->ShowImage();
    PaintBoxInfoPaint(this);
}

void TMainForm::PaintBoxFieldMouseMove(int32_t X, int32_t Y) {
    const int32_t previousX = FCursorX;
    const int32_t previousY = FCursorY;
    FField->CellAtPoint(FCursorX, FCursorY, X, Y, FOriginX, FOriginY, FZoom);
    PaintBoxInfoPaint(this);
    if (FDrawing == 0 && FErasing == 0)
        return;

    std::vector<TLinePoint> line;
    MakeLine(previousX, previousY, FCursorX, FCursorY, line);
    const uint8_t value = FDrawing != 0 ? 1 : 0;
    for (const TLinePoint& cell : line) {
        if (FField->CellInView(cell.X, cell.Y, FOriginX, FOriginY, FZoom))
            FField->SetCell(cell.X, cell.Y, value);
    }

    TQtCanvas canvas = FieldCanvas();
    // Only the rows that reach the field area are drawn; a far pointer costs nothing.
    const int64_t firstRow = std::max<int64_t>(std::min(previousY, FCursorY), FField->FTopCell);
    const int64_t lastRow = std::min<int64_t>(std::max(previousY, FCursorY),
                                              int64_t{FField->FTopCell} + FField->FCellsDown);
    for (int64_t row = firstRow; row <= lastRow; ++row)
        FField->DrawRow(canvas, FOriginX, FOriginY, static_cast<int32_t>(row), FZoom);
    PaintBoxField->ShowImage();
}

void TMainForm::PaintBoxFieldMouseUp(Qt::MouseButton Button, int32_t, int32_t) {
    if (Button == Qt::LeftButton)
        FDrawing = 0;
    else if (Button == Qt::RightButton)
        FErasing = 0;
}
