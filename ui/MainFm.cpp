#include "MainFm.h"

#include "AboutDg.h"
#include "Common.h"
#include "Editbtn.h"
#include "ErrorBox.h"
#include "FieldNavigation.h"
#include "GoToCellDg.h"
#include "MakeLine.h"
#include "MsgBox.h"
#include "Navigation.h"
#include "OpenWait.h"
#include "PaintBox.h"
#include "PatternFile.h"
#include "PatternFilters.h"
#include "PatternInfoDg.h"
#include "PopulationDock.h"
#include "Program.h"
#include "QtCanvas.h"
#include "RulePhases.h"
#include "RulesDg.h"
#include "RunLimits.h"
#include "RunSettling.h"
#include "SetRuleDg.h"
#include "StatusText.h"
#include "VParamDg.h"
#include "Viewport.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// A slot that shows an error, titled with the command of the menu item or
// button it serves, instead of letting it unwind through Qt.
template <typename TAction> auto Guarded(const QObject* Source, TAction Action) {
    return [Source, Action] { RunGuarded(CommandNameOf(Source), Action); };
}

// The title of the boxes of File > Open, also for a file named on the
// command line, dropped or opened from the recent files.
const char* const OpenCaption = "Open";
const char* const SaveCaption = "Save As";

void SetCaption(QLabel* Panel, const std::string& Text) {
    const QString caption = QString::fromStdString(Text);
    if (Panel->text() != caption)
        Panel->setText(caption);
}

} // namespace

TMainForm::TMainForm()
    : OpenDialogField(fkOpen, OpenPatternFilter(), AllPatternsFilterEntry()),
      SaveDialogField(fkSave, SavePatternFilter()) {
    FRunBudget = DefaultMemoryBudget();
    // The run's state exists before the commands, which show it.
    FTimer = std::make_unique<TTimer1000>();
    FField = std::make_unique<TEngineRun>(laAuto, MaxGenerations);
    FRunLoop = std::make_unique<TRunLoop>(*FField, *FTimer);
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
    CreateDesktopCommands();
    CreatePopulationPlot();
    TakeShortcutsFirst();
    FormCreate();
}

TMainForm::~TMainForm() {
    FormDestroy();
}

void TMainForm::ConnectCommands() {
    const std::pair<QAction*, void (TMainForm::*)()> items[] = {
        {FileNew, &TMainForm::FileNewClick},
        {FileOpenBitmap, &TMainForm::FileOpenBitmapClick},
        {FileSaveAs, &TMainForm::FileSaveAsClick},
        {FileExit, &TMainForm::FileExitClick},
        {ViewRun, &TMainForm::ViewRunClick},
        {ViewStop, &TMainForm::ViewStopClick},
        {ViewStep, &TMainForm::ViewStepClick},
        {ViewStepBack, &TMainForm::ViewStepBackClick},
        {ViewIdentify, &TMainForm::ViewIdentifyClick},
        {ViewZoomIn, &TMainForm::ViewZoomInClick},
        {ViewZoomOut, &TMainForm::ViewZoomOutClick},
        {ViewCenter, &TMainForm::ViewCenterClick},
        {ViewGoToCell, &TMainForm::ViewGoToCellClick},
        {ViewGoToGeneration, &TMainForm::ViewGoToGenerationClick},
        {ViewFit, &TMainForm::ViewFitClick},
        {ViewParams, &TMainForm::ViewParamsClick},
        {ViewSetRule, &TMainForm::ViewSetRuleClick},
        {Rules1, &TMainForm::Rules1Click},
        {HelpAbout, &TMainForm::HelpAboutClick},
    };
    for (const auto& [item, handler] : items)
        connect(item, &QAction::triggered, this,
                Guarded(item, [this, handler] { (this->*handler)(); }));
    const std::pair<QToolButton*, void (TMainForm::*)()> buttons[] = {
        {ButtonNew, &TMainForm::ButtonNewClick},   {ButtonOpen, &TMainForm::ButtonOpenClick},
        {ButtonRun, &TMainForm::ButtonRunClick},   {ButtonStop, &TMainForm::ButtonStopClick},
        {ButtonStep, &TMainForm::ButtonStepClick}, {ButtonFit, &TMainForm::ButtonFitClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QToolButton::clicked, this,
                Guarded(button, [this, handler] { (this->*handler)(); }));
    connect(ComboBoxZoom, &QComboBox::activated, this,
            [this](int index) { RunGuarded("Zoom", [&] { ComboBoxZoomChange(index); }); });
    connect(ScrollBarH, &QScrollBar::valueChanged, this,
            [this] { RunGuarded("Scroll", [this] { ScrollBarHChange(); }); });
    connect(ScrollBarV, &QScrollBar::valueChanged, this,
            [this] { RunGuarded("Scroll", [this] { ScrollBarVChange(); }); });
    ConnectToolBarOptions();
    ConnectEditCommands();
    PaintBoxField->OnPaint = [this] { PaintBoxFieldPaint(); };
    PaintBoxField->OnMouseDown = [this](Qt::MouseButton button, int32_t x, int32_t y) {
        PaintBoxFieldMouseDown(button, x, y);
    };
    PaintBoxField->OnMouseMove = [this](int32_t x, int32_t y) { PaintBoxFieldMouseMove(x, y); };
    PaintBoxField->OnMouseUp = [this](Qt::MouseButton button, int32_t x, int32_t y) {
        PaintBoxFieldMouseUp(button, x, y);
    };
    PaintBoxField->OnFocusIn = [this](bool byKeyboard) { FieldFocused(byKeyboard); };
}

// The wheel, the drags and the arrow keys on the field view move it through
// the form's own routines.
void TMainForm::ConnectNavigation() {
    auto* navigation =
        new TFieldNavigation(*PaintBoxField, *ScrollBarH, *ScrollBarV, *FView, FPlace, this);
    connect(navigation, &TFieldNavigation::ViewMoved, this,
            [this](int16_t Zoom, int32_t X, int32_t Y) { SetView(Zoom, X, Y); });
    connect(navigation, &TFieldNavigation::PointerMoved, this,
            [this](QPoint Pixel) { PointerMovedTo(Pixel); });
    connect(navigation, &TFieldNavigation::AreaResized, this, [this] { FieldAreaResized(); });
    connect(
        navigation, &TFieldNavigation::KeyCellMoved, this,
        [this](int32_t Across, int32_t Down, bool Select) { MoveKeyCell(Across, Down, Select); });
}

// Only the user's choice in a list runs its change handler (activated); the
// program selects items without it.
void TMainForm::ConnectToolBarOptions() {
    connect(ComboBoxShow, &QComboBox::activated, this,
            [this](int index) { RunGuarded("Show", [&] { ComboBoxShowChange(index); }); });
    connect(ComboBoxDelay, &QComboBox::activated, this,
            [this](int index) { RunGuarded("Delay", [&] { ComboBoxDelayChange(index); }); });
    ButtonEditStop->OnChange = [this](QObject* sender) { ButtonEditStopChange(sender); };
    ButtonEditStop->OnUpClick = [this](QObject* sender) { ButtonEditStopUpClick(sender); };
    ButtonEditStop->OnDownClick = [this](QObject* sender) { ButtonEditStopDownClick(sender); };
    ButtonEditStop->OnKeyPress = [this](QObject* sender, char16_t& key) {
        ButtonEditStopKeyPress(sender, key);
    };
}

// Everything that ResetRunState reads exists before it runs: a moved scroll bar
// repaints the view and the status panel at once.
void TMainForm::FormCreate() {
    FView = std::make_unique<TViewInfiniteLifeField>(*FField);
    FView->SetSurface(PaintBoxField);
    ConnectNavigation();
    MainData = new TMainData();
    ResetRunState();
    SetScrollSteps();
}

void TMainForm::FormDestroy() {
    FView.reset();
    FRunLoop.reset();
    FField.reset();
    FTimer.reset();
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

// Files dropped on the window: the first one is opened.
void TMainForm::dragEnterEvent(QDragEnterEvent* Event) {
    const QList<QUrl> urls = Event->mimeData()->urls();
    if ((!urls.isEmpty() && urls.constFirst().isLocalFile()) ||
        (urls.isEmpty() && Event->mimeData()->hasText()))
        Event->acceptProposedAction();
}

// Text dropped (not a file) is pasted as the clipboard's would be.
void TMainForm::dropEvent(QDropEvent* Event) {
    const QList<QUrl> urls = Event->mimeData()->urls();
    if (urls.isEmpty() && Event->mimeData()->hasText()) {
        Event->acceptProposedAction();
        const QString text = Event->mimeData()->text();
        RunGuarded("Paste", [&] { PasteText(text); });
        return;
    }
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return;
    Event->acceptProposedAction();
    const QString fileName = urls.constFirst().toLocalFile();
    RunGuarded("Open", [&] { OpenPatternFileNamed(fileName); });
}

// ---- Start-up, reset and commands ----

void TMainForm::ResetRunState() {
    FEditing.EndRun(*FField, FGeneration);
    StopRun();
    FStepBack.Forget();
    FRunLoop->Reset();
    FGeneration = 0;
    ResetScrollBars();
    SetStopGeneration(0);
    FDrawing = 0;
    FErasing = 0;
    FSelecting = 0;
    // A selection or a floating paste belonged to the field that goes.
    FEditing.CancelPaste();
    FEditing.SelectNone();
    ShowPointerCell();
}

void TMainForm::NewField() {
    FEditing.WholeFieldStep(*FField, FGeneration, "Clear Field", [this] {
        ResetRunState();
        UseRule(TLifeRule());
        FField->Clear();
        return int64_t{0};
    });
    FPatternNotes = {};
    FPatternFile.clear();
    PopulationDock->Restart();
    PlotShownGeneration();
    ShowFileInTitle({});
    UpdateEditMenu();
    RepaintAll();
}

void TMainForm::FileExitClick() {
    close();
}

// The one place that shows a stop generation set by the program; the edit's
// change handler reads the same value back from the text.
void TMainForm::SetStopGeneration(int64_t Value) {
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
    const QFileInfo file(FileName);
    if (!file.exists()) {
        ShowMessageBox("File " + FileName + " does not exist", OpenCaption, mbIconStop);
        return;
    }
    if (file.isDir()) {
        ShowMessageBox("File " + FileName + " is a folder, not a pattern file", OpenCaption,
                       mbIconStop);
        return;
    }
    // Read and checked whole first: a file that cannot be read leaves the
    // field, the counters and the view as they were. The run waits while a
    // slow FIFO or pipe is waited for.
    std::optional<TLoadedPattern> read;
    WithRunPaused([&] { read = ReadPatternWithWait(FileName, *FField, this); });
    if (!read)
        return;
    const TLoadedPattern& pattern = *read;
    // Out of memory while placing: EditStep still shows what the field holds.
    EditStep([&] {
        FEditing.WholeFieldStep(*FField, FGeneration, "Open", [&] {
            ResetRunState();
            UseRule(pattern.Notes.Rule);
            PlaceLoadedPattern(*FField, pattern);
            // The counter goes on from the generation the file was saved at.
            FGeneration = pattern.Notes.Generation;
            return FGeneration;
        });
    });
    FPatternNotes = pattern.Notes;
    PopulationDock->Restart();
    PlotShownGeneration();
    FitOpenedPattern();
    SaveDialogField.SetFileName(SaveNameFor(FileName));
    FileInUse(FileName);
    // Every warning in one box: a cut file often has two.
    QStringList warnings;
    for (const std::string& warning : pattern.Warnings)
        warnings << QString::fromStdString(warning);
    if (!warnings.isEmpty())
        ShowMessageBox("File " + FileName + ": " + warnings.join(";\n"), OpenCaption,
                       mbIconWarning);
}

// Both engines run the rule.
void TMainForm::UseRule(const TLifeRule& Rule) {
    FField->SetRule(Rule);
    FStepBack.Forget();
}

void TMainForm::ViewSetRuleClick() {
    WithRunPaused([this] {
        TLifeRule rule = FField->Rule();
        if (!ExecuteSetRuleDialog(rule, this) || rule == FField->Rule())
            return;
        FEditing.WholeFieldStep(*FField, FGeneration, "Set Rule", [&] {
            UseRule(rule);
            return FGeneration;
        });
        ShowFileInTitle(FPatternFile);
        UpdateEditMenu();
        RepaintAll();
    });
}

void TMainForm::SavePatternFileAs() {
    if (!SaveDialogField.Execute(this))
        return;
    TPatternNotes notes = FPatternNotes;
    notes.Generation = FGeneration;
    notes.Rule = FField->Rule();
    const std::string fileName = SaveDialogField.FileName().toStdString();
    SavePatternFile(*FField, fileName, notes);
    FileInUse(SaveDialogField.FileName());
    if (const auto warning = RuleLossWarning(PatternFormatOf(fileName), notes.Rule))
        ShowMessageBox("File " + SaveDialogField.FileName() + ": " +
                           QString::fromStdString(*warning),
                       SaveCaption, mbIconWarning);
}

void TMainForm::FilePatternInfoClick() {
    WithRunPaused([this] { ExecutePatternInfoDialog(FPatternNotes, FPatternFile, this); });
}

// ---- Options, Rules and About ----

void TMainForm::ViewParamsClick() {
    WithRunPaused([this] {
        ExecuteOptionsDialog(*ViewOptions, this);
        // Also after Cancel: the toolbar always shows the options as they are.
        ShowOptionsInToolBar();
        // Settling turned on is watched from the generation shown now.
        WatchSettling();
    });
}

void TMainForm::Rules1Click() {
    WithRunPaused(
        [this] { ExecuteRulesDialog(QString::fromStdString(FField->Rule().Name()), this); });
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

// ---- Run control ----

void TMainForm::SetRunLook(bool Running) {
    ViewRun->setEnabled(!Running);
    ViewStop->setEnabled(Running);
    ButtonRun->setChecked(Running);
    ButtonStop->setChecked(!Running);
}

void TMainForm::AppIdle(QObject*, bool& Done) {
    Done = false;
    switch (FRunLoop->NextStep()) {
    case TRunLoop::isNothing:
        Done = true;
        return;
    case TRunLoop::isFinish:
        FinishRun();
        UpdateEditMenu();
        RepaintAll();
        return;
    case TRunLoop::isWait:
        return;
    case TRunLoop::isCompute:
        break;
    }
    // A stroke drawn during a run goes into one generation: the run holds
    // until the button is released (the release wakes the idle loop), or a
    // block drawn cell by cell would die cell by cell before it is whole.
    if (FDrawing != 0 || FErasing != 0) {
        Done = true;
        return;
    }
    // A stroke during the run began the history anew at the field it drew.
    if (!FStepBack.LastShown())
        KeepShownGeneration();
    FRunLoop->SetFrameLimit(FSettling ? SettleFrameGenerations : 0);
    try {
        FRunLoop->ComputeBatch(FGeneration);
    } catch (const TLimitError& limit) {
        StopRun();
        std::string text = LimitReachedText(FGeneration, limit) + ".";
        text[0] = 'T';
        RepaintAll();
        throw TQuorvanError(text);
    } catch (...) {
        // A batch that failed would fail again: end the run, then report.
        StopRun();
        RepaintAll();
        throw;
    }
    KeepShownGeneration();
    RepaintAll();
}

// Run and Step both start the run's clock now and compute the first batch at once.
void TMainForm::BeginRun() {
    const bool series = FEditing.InRunSeries();
    // Whatever put the cells there (undo, Open, step back), a rule that
    // alternates steps them by their generation's parity.
    FField->SetGeneration(FGeneration);
    FEditing.BeginRun(*FField, FGeneration);
    if (!series)
        FStepBack.Forget();
    KeepShownGeneration();
    FField->SetFieldBudget(FRunBudget);
    FRunLoop->Begin();
    UpdateEditMenu();
}

void TMainForm::StartRun() {
    if (!FRunLoop->Running())
        TRunLoop::CheckGenerationsLeft(FGeneration);
    SetRunLook(true);
    if (FRunLoop->Running())
        return;
    BeginRun();
}

void TMainForm::StopRun() {
    SetRunLook(false);
    FRunLoop->RequestStop();
}

void TMainForm::StepRun() {
    TRunLoop::CheckGenerationsLeft(FGeneration);
    SetStopGeneration(FGeneration + 1);
    if (FRunLoop->Running())
        return;
    BeginRun();
}

int32_t TMainForm::IdleWaitTime() const {
    if (!FRunLoop)
        return 0;
    return FRunLoop->WaitTime();
}

void TMainForm::WithRunPaused(const std::function<void()>& Dialog) {
    const bool running = FRunLoop->Hold();
    try {
        Dialog();
    } catch (...) {
        FRunLoop->Resume(running);
        throw;
    }
    FRunLoop->Resume(running);
}

// ---- Drawing and status ----

void TMainForm::RepaintAll() {
    PaintBoxFieldPaint();
    PaintBoxInfoPaint(this);
    emit Repainted();
}

// The paint box shows its panel's colour and the window's font. One canvas
// serves every drawing, so that its table of pixel bytes is built only when
// the colours change, not for every repaint and mouse move.
TQtCanvas& TMainForm::FieldCanvas() {
    if (!FCanvas)
        FCanvas = std::make_unique<TQtCanvas>(PaintBoxField->Image());
    FCanvas->SetFont(FieldFont());
    FCanvas->SetBrushColor(PaintField->palette().color(QPalette::Window));
    FCanvas->SetTextColor(palette().color(QPalette::WindowText));
    return *FCanvas;
}

void TMainForm::PaintBoxFieldPaint() {
    if (!FField)
        return;
    TQtCanvas& canvas = FieldCanvas();
    FView->DrawView(canvas, FPlace.OriginX, FPlace.OriginY, FPlace.Zoom);
    DrawEditMarks();
    ShowKeyCell();
    PaintBoxField->ShowImage();
}

void TMainForm::PaintBoxInfoPaint(QObject*) {
    if (!FField || !FTimer)
        return;
    const int32_t calcTime = FRunLoop->CalcTime();
    const auto texts = StatusTexts(FCursorX, FCursorY, FField->Population(), FGeneration, calcTime);
    SetCaption(PanelInfoCoord, texts[spCoord]);
    SetCaption(PanelInfoFishs, texts[spFishes]);
    SetCaption(PanelInfoGeneration, texts[spGeneration]);
    SetCaption(PanelInfoTime, texts[spTime]);
    SetCaption(PanelInfoSpeed, texts[spSpeed]);
    const TLifeRule& rule = FField->Rule();
    const TRulePhases phases(rule);
    SetCaption(PanelInfoRule, RuleStatusText(rule.Name(), phases.Inverted(FGeneration)));
    const std::string note = phases.Note();
    PanelInfoRule->setToolTip(
        QString::fromStdString(note.empty() ? rule.Name() : rule.Name() + "\n" + note));
    PlotShownGeneration();
    WatchSettling();
}

// ---- Viewport ----

void TMainForm::SetZoom(int16_t NewZoom) {
    if (NewZoom == FPlace.Zoom)
        return;
    ShowZoom(ClampZoom(NewZoom, DeepestZoomNow()));
    ShowPointerCell();
    RepaintAll();
}

void TMainForm::SetView(int16_t NewZoom, int32_t OriginX, int32_t OriginY) {
    const int16_t zoom = ClampZoom(NewZoom, DeepestZoomNow());
    if (zoom == FPlace.Zoom && OriginX == FPlace.OriginX && OriginY == FPlace.OriginY)
        return;
    FPlace.OriginX = OriginX;
    FPlace.OriginY = OriginY;
    ShowOriginOnScrollBars();
    if (zoom != FPlace.Zoom)
        ShowZoom(zoom);
    ShowPointerCell();
    RepaintAll();
}

// The zoom and every control that shows it, without a repaint. Zoomed out no
// cell can be drawn: a stroke in progress ends there.
void TMainForm::ShowZoom(int16_t Zoom) {
    FPlace.Zoom = Zoom;
    if (FPlace.Zoom < MinZoom) {
        FDrawing = 0;
        FErasing = 0;
    }
    ComboBoxZoom->setCurrentIndex(ZoomItemIndex(FPlace.Zoom));
    ViewZoomIn->setEnabled(FPlace.Zoom != MaxZoom);
    ViewZoomOut->setEnabled(FPlace.Zoom > DeepestZoomNow());
    SetScrollSteps();
}

int16_t TMainForm::DeepestZoomNow() const {
    return DeepestZoomOf(*PaintBoxField);
}

// A larger area needs fewer zoom-out scales to show the whole board: a zoom
// beyond them becomes the deepest one left.
// The list gets its items first, so that it can show a zoom-out scale set
// before the window had its size (one kept in the settings).
void TMainForm::FieldAreaResized() {
    const int16_t deepest = DeepestZoomNow();
    ShowZoomItems(deepest);
    ShowZoom(std::max(FPlace.Zoom, deepest));
}

// The zoom list holds "1x" to "8x" and then the zoom-out scales down to Deepest.
void TMainForm::ShowZoomItems(int16_t Deepest) {
    const int32_t count = ZoomItemIndex(Deepest) + 1;
    while (ComboBoxZoom->count() > count)
        ComboBoxZoom->removeItem(ComboBoxZoom->count() - 1);
    while (ComboBoxZoom->count() < count) {
        const int16_t zoom = ZoomOfItemIndex(ComboBoxZoom->count());
        ComboBoxZoom->addItem(QString::fromStdString(ZoomItemText(zoom)));
    }
}

std::optional<TViewPlace> TMainForm::PatternFit() const {
    const std::optional<TCellArea> area = AreaToFit(*FField);
    if (!area)
        return std::nullopt;
    const int32_t ruler = PaintBoxField->SurfaceRulerWidth();
    return FitBox(*area, PaintBoxField->SurfaceWidth() - ruler,
                  PaintBoxField->SurfaceHeight() - ruler, DeepestZoomNow());
}

void TMainForm::FitPattern() {
    if (const std::optional<TViewPlace> fit = PatternFit())
        SetView(fit->Zoom, fit->OriginX, fit->OriginY);
}

void TMainForm::FitOpenedPattern() {
    if (!ViewOptions->FitAfterOpen)
        return;
    if (const std::optional<TViewPlace> fit = PatternFit(); fit && fit->Zoom < FPlace.Zoom)
        SetView(fit->Zoom, fit->OriginX, fit->OriginY);
}

void TMainForm::GoToCell() {
    WithRunPaused([this] {
        int32_t x = FPlace.OriginX;
        int32_t y = FPlace.OriginY;
        if (ExecuteGoToCellDialog(x, y, this))
            SetView(FPlace.Zoom, x, y);
    });
}

void TMainForm::SetScrollSteps() {
    for (QScrollBar* bar : {ScrollBarH, ScrollBarV}) {
        bar->setPageStep(PageStepOfZoom(FPlace.Zoom));
        bar->setSingleStep(LineStepOfZoom(FPlace.Zoom));
    }
}

// Range and position in one operation: the change handler runs once, and only
// when the position really changed. The origin goes back to (0, 0) also when
// it lay within the ten cells of position 0.
void TMainForm::ResetScrollBars() {
    FPlace.OriginX = 0;
    FPlace.OriginY = 0;
    for (QScrollBar* bar : {ScrollBarH, ScrollBarV}) {
        const int32_t before = bar->value();
        {
            const QSignalBlocker quiet(bar);
            bar->setRange(ScrollMin, ScrollMax);
            bar->setValue(ScrollPositionOfOrigin(0));
        }
        if (before != ScrollPositionOfOrigin(0)) {
            if (bar == ScrollBarH)
                ScrollBarHChange();
            else
                ScrollBarVChange();
        }
    }
}

// The bars show an origin the program set; their change handlers stay quiet.
void TMainForm::ShowOriginOnScrollBars() {
    const QSignalBlocker quietH(ScrollBarH);
    const QSignalBlocker quietV(ScrollBarV);
    ScrollBarH->setValue(ScrollPositionOfOrigin(FPlace.OriginX));
    ScrollBarV->setValue(ScrollPositionOfOrigin(FPlace.OriginY));
}

// Only the moved bar's coordinate: the other bar may not show its origin yet
// (Center and Clear set one bar after the other), and reading it back would
// bring the old origin's place within its ten cells into the new one.
void TMainForm::UpdateOrigin(const QScrollBar* Moved) {
    if (Moved == ScrollBarH)
        FPlace.OriginX = OriginOfScrollPosition(ScrollBarH->value(), FPlace.OriginX);
    else
        FPlace.OriginY = OriginOfScrollPosition(ScrollBarV->value(), FPlace.OriginY);
}

void TMainForm::ScrollBarHChange() {
    UpdateOrigin(ScrollBarH);
    ShowPointerCell();
    RepaintAll();
}

void TMainForm::ScrollBarVChange() {
    UpdateOrigin(ScrollBarV);
    ShowPointerCell();
    RepaintAll();
}

void TMainForm::ViewCenterClick() {
    FPlace.OriginX = 0;
    FPlace.OriginY = 0;
    ScrollBarH->setValue(ScrollPositionOfOrigin(0));
    ScrollBarV->setValue(ScrollPositionOfOrigin(0));
    ShowPointerCell();
    RepaintAll();
}

// ---- Mouse editing ----

void TMainForm::PaintBoxFieldMouseDown(Qt::MouseButton Button, int32_t X, int32_t Y) {
    // A selection or a paste takes any square of the board, also zoomed out;
    // the pen only a whole cell.
    const bool onSquare =
        FView->SquareAtPoint(FCursorX, FCursorY, X, Y, FPlace.OriginX, FPlace.OriginY, FPlace.Zoom);
    const bool inside = onSquare && FView->CellInView(FCursorX, FCursorY, FPlace.OriginX,
                                                      FPlace.OriginY, FPlace.Zoom);
    // The keyboard cursor goes on from where the mouse was pressed, and is
    // out of the mouse's way until a key moves it.
    if (onSquare) {
        FKeyCellX = FCursorX;
        FKeyCellY = FCursorY;
        FKeySelecting = 0;
        FKeyCellShown = 0;
        PaintBoxField->SetKeyCellRect({});
    }
    if (EditMouseDown(Button, onSquare) || !inside)
        return;
    const bool strokeBegins = FDrawing == 0 && FErasing == 0;
    uint8_t value = 0;
    if (Button == Qt::LeftButton) {
        value = 1;
        FDrawing = 1;
    } else if (Button == Qt::RightButton) {
        FErasing = 1;
    } else {
        return;
    }
    if (strokeBegins)
        FEditing.BeginStroke(*FField, FGeneration, value != 0 ? "Drawing" : "Erasing");
    FStepBack.Forget();
    FEditing.TouchCell(*FField, FCursorX, FCursorY);
    FField->SetCell(FCursorX, FCursorY, value != 0);
    TQtCanvas& canvas = FieldCanvas();
    FView->DrawRow(canvas, FPlace.OriginX, FPlace.OriginY, FCursorY, FPlace.Zoom);
    DrawEditMarks();
    PaintBoxField->ShowImage();
    PaintBoxInfoPaint(this);
}

void TMainForm::PaintBoxFieldMouseMove(int32_t X, int32_t Y) {
    const int32_t previousX = FCursorX;
    const int32_t previousY = FCursorY;
    FView->CellAtPoint(FCursorX, FCursorY, X, Y, FPlace.OriginX, FPlace.OriginY, FPlace.Zoom);
    // The status bar counts the fishes after the segment is drawn, not before.
    if (EditMouseMove() || (FDrawing == 0 && FErasing == 0)) {
        PaintBoxInfoPaint(this);
        return;
    }

    std::vector<TLinePoint> line;
    MakeLine(previousX, previousY, FCursorX, FCursorY, line);
    const uint8_t value = FDrawing != 0 ? 1 : 0;
    for (const TLinePoint& cell : line) {
        if (FView->CellInView(cell.X, cell.Y, FPlace.OriginX, FPlace.OriginY, FPlace.Zoom)) {
            FEditing.TouchCell(*FField, cell.X, cell.Y);
            FField->SetCell(cell.X, cell.Y, value != 0);
        }
    }

    TQtCanvas& canvas = FieldCanvas();
    // Only the rows that reach the field area are drawn; a far pointer costs nothing.
    const int64_t firstRow = std::max<int64_t>(std::min(previousY, FCursorY), FView->FTopCell);
    const int64_t lastRow = std::min<int64_t>(std::max(previousY, FCursorY),
                                              int64_t{FView->FTopCell} + FView->FCellsDown);
    for (int64_t row = firstRow; row <= lastRow; ++row)
        FView->DrawRow(canvas, FPlace.OriginX, FPlace.OriginY, static_cast<int32_t>(row),
                       FPlace.Zoom);
    DrawEditMarks();
    PaintBoxField->ShowImage();
    PaintBoxInfoPaint(this);
}

void TMainForm::ShowPointerCell() {
    if (!PaintBoxField->HasPointer() || FDrawing != 0 || FErasing != 0 || !FField)
        return;
    const QPoint pixel = PaintBoxField->PointerPixel();
    FView->CellAtPoint(FCursorX, FCursorY, pixel.x(), pixel.y(), FPlace.OriginX, FPlace.OriginY,
                       FPlace.Zoom);
}

void TMainForm::SetCursorCell(int32_t X, int32_t Y) {
    FCursorX = X;
    FCursorY = Y;
}

void TMainForm::PointerMovedTo(QPoint Pixel) {
    if (FDrawing == 0 && FErasing == 0)
        PaintBoxFieldMouseMove(Pixel.x(), Pixel.y());
}

void TMainForm::PaintBoxFieldMouseUp(Qt::MouseButton Button, int32_t, int32_t) {
    if (Button == Qt::LeftButton)
        FDrawing = 0;
    else if (Button == Qt::RightButton)
        FErasing = 0;
    EditMouseUp(Button);
}
