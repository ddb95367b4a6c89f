#include "MainFm.h"

#include "ErrorBox.h"
#include "MakeLine.h"
#include "PaintBox.h"
#include "QtCanvas.h"
#include "StatusText.h"
#include "VParamDg.h"
#include "Viewport.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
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

enum TGlyph { gtClear, gtRun, gtStop, gtStep };

// Simple pictures for the speed buttons.
QIcon GlyphIcon(TGlyph Glyph) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    switch (Glyph) {
    case gtClear:
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(3.5, 1.5, 9, 13));
        break;
    case gtRun: {
        QPainterPath path;
        path.moveTo(4, 2);
        path.lineTo(13, 8);
        path.lineTo(4, 14);
        path.closeSubpath();
        painter.fillPath(path, QColor(0, 128, 0));
        break;
    }
    case gtStop:
        painter.fillRect(QRect(3, 3, 10, 10), QColor(176, 0, 0));
        break;
    case gtStep: {
        QPainterPath path;
        path.moveTo(3, 2);
        path.lineTo(10, 8);
        path.lineTo(3, 14);
        path.closeSubpath();
        painter.fillPath(path, QColor(0, 0, 160));
        painter.fillRect(QRect(11, 2, 3, 12), QColor(0, 0, 160));
        break;
    }
    }
    return QIcon(pixmap);
}

QToolButton* SpeedButton(QWidget* Parent, TGlyph Glyph, const QString& Hint, int32_t Left,
                         int32_t Width) {
    auto* button = new QToolButton(Parent);
    button->setIcon(GlyphIcon(Glyph));
    button->setToolTip(Hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(Left, 6, Width, 25);
    return button;
}

void SetCaption(QLabel* Panel, const std::string& Text) {
    const QString caption = QString::fromStdString(Text);
    if (Panel->text() != caption)
        Panel->setText(caption);
}

} // namespace

TMainForm::TMainForm() {
    setWindowTitle("Quorvan");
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
    FormCreate();
}

TMainForm::~TMainForm() {
    FormDestroy();
}

void TMainForm::CreateMenus() {
    MenuFile = menuBar()->addMenu("&File");
    FileNew = MenuFile->addAction("&Clear");
    MenuFile->addSeparator();
    FileExit = MenuFile->addAction("E&xit");
    FileExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    MenuView = menuBar()->addMenu("&View");
    ViewRun = MenuView->addAction("&Run");
    ViewStop = MenuView->addAction("&Stop");
    ViewStop->setEnabled(false);
    MenuView->addSeparator();
    ViewStep = MenuView->addAction("S&tep");
    ViewStep->setShortcut(QKeySequence(Qt::Key_Space));
    MenuView->addSeparator();
    ViewZoomIn = MenuView->addAction("Zoom &In");
    ViewZoomIn->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    ViewZoomOut = MenuView->addAction("Zoom O&ut");
    ViewZoomOut->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    ViewZoomOut->setEnabled(false);
    MenuView->addSeparator();
    ViewCenter = MenuView->addAction("&Center");
    ViewCenter->setShortcut(QKeySequence(Qt::Key_Backspace));
}

void TMainForm::CreateToolBar() {
    ToolBar = new QFrame(this);
    ToolBar->setObjectName("ToolBar");
    ToolBar->setFixedHeight(37);
    ToolBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ButtonNew = SpeedButton(ToolBar, gtClear, "Clear", 7, 25);
    ButtonRun = SpeedButton(ToolBar, gtRun, "Run", 64, 25);
    ButtonStop = SpeedButton(ToolBar, gtStop, "Stop", 88, 25);
    ButtonStep = SpeedButton(ToolBar, gtStep, "Step", 120, 25);
    auto* runGroup = new QButtonGroup(ToolBar);
    runGroup->setExclusive(true);
    for (QToolButton* button : {ButtonRun, ButtonStop}) {
        button->setCheckable(true);
        runGroup->addButton(button);
    }
    ButtonStop->setChecked(true);

    ComboBoxZoom = new QComboBox(ToolBar);
    ComboBoxZoom->setToolTip("Zoom");
    for (int zoom = MinZoom; zoom <= MaxZoom; ++zoom)
        ComboBoxZoom->addItem(QString("%1x").arg(zoom));
    QFont bold("Sans Serif", 8, QFont::Bold);
    ComboBoxZoom->setFont(bold);
    ComboBoxZoom->setGeometry(156, 8, 49, 21);
    ComboBoxZoom->adjustSize();
    ComboBoxZoom->move(156, (37 - ComboBoxZoom->height()) / 2);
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
    const QFont font("Sans Serif", 8);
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
    connect(FileExit, &QAction::triggered, this, Guarded([this] { FileExitClick(); }));
    connect(ViewRun, &QAction::triggered, this, Guarded([this] { ViewRunClick(); }));
    connect(ViewStop, &QAction::triggered, this, Guarded([this] { ViewStopClick(); }));
    connect(ViewStep, &QAction::triggered, this, Guarded([this] { ViewStepClick(); }));
    connect(ViewZoomIn, &QAction::triggered, this, Guarded([this] { ViewZoomInClick(); }));
    connect(ViewZoomOut, &QAction::triggered, this, Guarded([this] { ViewZoomOutClick(); }));
    connect(ViewCenter, &QAction::triggered, this, Guarded([this] { ViewCenterClick(); }));
    connect(ButtonNew, &QToolButton::clicked, this, Guarded([this] { ButtonNewClick(); }));
    connect(ButtonRun, &QToolButton::clicked, this, Guarded([this] { ButtonRunClick(); }));
    connect(ButtonStop, &QToolButton::clicked, this, Guarded([this] { ButtonStopClick(); }));
    connect(ButtonStep, &QToolButton::clicked, this, Guarded([this] { ButtonStepClick(); }));
    connect(ComboBoxZoom, &QComboBox::activated, this,
            [this](int index) { RunGuarded([&] { ComboBoxZoomChange(index); }); });
    connect(ScrollBarH, &QScrollBar::valueChanged, this, Guarded([this] { ScrollBarHChange(); }));
    connect(ScrollBarV, &QScrollBar::valueChanged, this, Guarded([this] { ScrollBarVChange(); }));
    PaintBoxField->OnPaint = [this] { PaintBoxFieldPaint(); };
    PaintBoxField->OnMouseDown = [this](Qt::MouseButton button, int32_t x, int32_t y) {
        PaintBoxFieldMouseDown(button, x, y);
    };
    PaintBoxField->OnMouseMove = [this](int32_t x, int32_t y) { PaintBoxFieldMouseMove(x, y); };
    PaintBoxField->OnMouseUp = [this](Qt::MouseButton button, int32_t x, int32_t y) {
        PaintBoxFieldMouseUp(button, x, y);
    };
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
    return QMainWindow::eventFilter(Watched, Event);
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

// The one place that shows a stop generation set by the program.
void TMainForm::SetStopGeneration(int32_t Value) {
    ViewOptions->StopGeneration = Value;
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
