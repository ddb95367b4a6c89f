// The main window: its state record, the run control driven by the idle
// event, the status panel, the viewport, mouse editing, the commands and the
// pattern files. Handlers only turn a Qt event into one call. The components
// are built in MainFmLayout.cpp; the keyboard is handled in MainFmKeys.cpp.
#pragma once

#include "EngineRun.h"
#include "FieldEditing.h"
#include "FileDlg.h"
#include "Navigation.h"
#include "PatternNotes.h"
#include "RecentFiles.h"
#include "RunLoop.h"
#include "Settings.h"
#include "StepBackStore.h"
#include "Timer1000.h"
#include "ViewField.h"

#include <QMainWindow>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QScrollBar;
class QToolButton;
class TButtonEdit;
class TPaintBox;
class TPopulationDock;
class TRunSettling;
class TQtCanvas;

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    TMainForm();
    ~TMainForm() override;

    // What the window holds, read: the pattern it shows, runs and edits (in
    // the engine that the runs chose), the generation counter, the view that
    // draws it with the geometry last drawn, the cell the status bar names,
    // whether a pen stroke draws or erases, the editing state (undo,
    // selection, floating paste) and the keyboard cursor's cell.
    const TEngineRun& Field() const { return *FField; }
    int64_t Generation() const { return FGeneration; }
    const TViewInfiniteLifeField& View() const { return *FView; }
    int32_t CursorX() const { return FCursorX; }
    int32_t CursorY() const { return FCursorY; }
    bool Drawing() const { return FDrawing != 0; }
    bool Erasing() const { return FErasing != 0; }
    const TFieldEditing& Editing() const { return FEditing; }
    QPoint KeyCell() const { return {FKeyCellX, FKeyCellY}; }
    // Run, Step, "As fast as possible" and Go To Generation (RunLoop.h).
    TRunLoop& RunLoop() { return *FRunLoop; }
    bool Running() const { return FRunLoop->Running(); }

    // The window set up by code rather than by its user, as tests and
    // benchmarks do: Change writes the pattern (its cells, rule or engine)
    // outside the undo history, with no repaint; the counter shows
    // Generation; the status bar names cell (X, Y); a run's block field may
    // hold Bytes; Rect becomes the selection, as a Shift + drag over it makes it.
    void ChangePattern(const std::function<void(TEngineRun& Pattern)>& Change) { Change(*FField); }
    void SetGeneration(int64_t Generation) { FGeneration = Generation; }
    void SetCursorCell(int32_t X, int32_t Y);
    void SetRunBudget(int64_t Bytes) { FRunBudget = Bytes; }
    // A new, empty undo history that keeps up to Bytes.
    void SetUndoBudget(int64_t Bytes) { FEditing = TFieldEditing(Bytes); }
    void SelectCells(const TCellRect& Rect);

    // Run control. Threads: what both engines compute on (-j); 0, as at
    // first: the block engine's passes on up to 8, HashLife on one.
    void SetThreads(int16_t Threads) { FField->SetThreads(Threads); }
    void AppIdle(QObject* Sender, bool& Done);
    void StartRun();
    void StopRun();
    void StepRun();
    // View > Step Back (MainFmStepBack.cpp): the generation shown before the
    // current one, back to where the run series began, recomputed from the
    // store's nearest snapshot; part of the run series' undo step, not one of
    // its own. An edit, load, rule or stroke begins the history anew.
    void StepBack();
    bool CanStepBack() const;
    // The field is shown at the counter's generation during a run series.
    void KeepShownGeneration();
    // View > Identify (MainFmIdentify.cpp): what the pattern is, searched
    // for up to IdentifyLimit generations from the current one, in a box.
    static constexpr int64_t IdentifyLimit = 100000;
    void IdentifyPattern();
    // View > Population Plot (MainFmPlot.cpp): a dock, hidden at first,
    // fed with every generation the window shows and every one a jump reaches.
    TPopulationDock* PopulationDock = nullptr;
    QAction* ViewPopulationPlot = nullptr;
    void CreatePopulationPlot();
    // The generation the status panel shows; one a run passes through
    // counts only when due.
    void PlotShownGeneration();
    // "Stop when the pattern settles" (MainFmSettle.cpp): each generation
    // a run shows is followed to where it settles; the run then stops and
    // says so. The watch is kept only while the option is on.
    void WatchSettling();
    // The most generations a frame of "As fast as possible" computes while
    // settling is watched: the copy follows one generation at a time.
    static constexpr int64_t SettleFrameGenerations = 1024;
    // Milliseconds the idle loop may sleep: the rest of a display delay, else 0.
    int32_t IdleWaitTime() const;
    // Runs a modal dialog with the run paused; the run goes on afterwards.
    void WithRunPaused(const std::function<void()>& Dialog);

    // Start-up, reset and commands.
    void ResetRunState();
    void NewField();
    void FileExitClick();

    // Pattern files. OpenPatternFile asks for a name and opens it as
    // OpenPatternFileNamed does: a missing file or a folder is reported; a
    // file is read and checked whole, and only then are the run state reset
    // and the field filled (an error changes nothing). Save As then offers
    // the file's name and folder.
    void OpenPatternFile();
    void OpenPatternFileNamed(const QString& FileName);
    // Asks for a name and writes the field in the format of its extension,
    // with the open pattern's notes and the generation counter.
    void SavePatternFileAs();
    // File > Pattern Info: what the open pattern's file said about it (name,
    // author, comments), in a box.
    void FilePatternInfoClick();

    // Options, Rules and About, each with the run paused.
    void ViewParamsClick();
    void Rules1Click();
    void ViewSetRuleClick();
    void HelpAboutClick();
    // Shows the options in the toolbar's lists and stop-generation edit.
    void ShowOptionsInToolBar();
    // The toolbar's controls in their order, left to right.
    std::vector<QWidget*> ToolBarControls() const;
    // Shows the controls that fit the toolbar's width and "»" for the rest.
    void LayOutToolBar();
    // Fills "»"'s menu with the controls the toolbar hides.
    void FillMoreMenu();
    // Runs the menu item whose enabled shortcut Event is; false when there is none.
    bool TakeShortcutKey(const QKeyEvent& Event);

    // Drawing and status.
    void RepaintAll();
    void PaintBoxFieldPaint();
    void PaintBoxInfoPaint(QObject* Sender);

    // Viewport. The zoom is 1 to 8, or -k for 1 : 2^k (ViewScale.h); the origin
    // may be any cell of the board and the scroll bars follow it.
    int16_t Zoom() const { return FPlace.Zoom; }
    int32_t OriginX() const { return FPlace.OriginX; }
    int32_t OriginY() const { return FPlace.OriginY; }
    void SetZoom(int16_t NewZoom);
    // Zoom (clamped) and origin at once, with one repaint; nothing when both stay.
    void SetView(int16_t NewZoom, int32_t OriginX, int32_t OriginY);
    // The deepest scale of the field area as large as it is now.
    int16_t DeepestZoomNow() const;
    // The field area changed size: the zoom list and limits follow it.
    void FieldAreaResized();
    // Fit: the largest zoom that shows every live cell, centred; nothing for an empty field.
    void FitPattern();
    // After an open, with "Fit the pattern after opening" on: Fit when the
    // pattern is larger than the view at its zoom; one that fits stays as placed.
    void FitOpenedPattern();
    // The zoom and origin of Fit; none for an empty field.
    std::optional<TViewPlace> PatternFit() const;
    // Asks for a cell and centres it, with the run paused.
    void GoToCell();
    // Computes the generation the user names from the current field with
    // the engines the run loop chooses, cancellable (MainFmJump.cpp).
    void GoToGeneration();
    // The jump itself, to Target (after the current generation), under its
    // progress dialog: one undoable step.
    void JumpToGeneration(int64_t Target);
    void ResetScrollBars();
    void SetScrollSteps();
    void UpdateOrigin(const QScrollBar* Moved);
    void ViewCenterClick();
    void FormResize();

    // Mouse editing on the field view.
    void PaintBoxFieldMouseDown(Qt::MouseButton Button, int32_t X, int32_t Y);
    void PaintBoxFieldMouseMove(int32_t X, int32_t Y);
    void PaintBoxFieldMouseUp(Qt::MouseButton Button, int32_t X, int32_t Y);
    // The view moved under the pointer: the cursor cell becomes the one
    // under it (not during a stroke, which goes on from its last cell).
    void ShowPointerCell();
    // The same after the field navigation moved the view, the pointer at Pixel.
    void PointerMovedTo(QPoint Pixel);

    // Editing (MainFmEdit.cpp): undo and redo, the starting pattern, the
    // selection (Shift + left drag), the clipboard and the floating paste.
    void UndoEdit();
    void RedoEdit();
    void ResetPattern();
    void SelectAll();
    void SelectNone();
    void CopySelection();
    void CutSelection();
    void ClearSelection();
    void ClearOutsideSelection();
    void PasteClipboard();
    // Shows Text's pattern floating under the pointer; a message for text that is no pattern.
    void PasteText(const QString& Text);
    void OpenClipboard();
    void TurnSelection(TGridTurn Turn);
    void SetPasteMode(TPasteMode Mode);
    // Enables the Edit menu's items for the state they act on.
    void UpdateEditMenu();

    // The keyboard cursor (MainFmKeyCell.cpp): a cell shown while the field
    // view has the keyboard focus, from the keyboard's first use (Tab to the
    // field, a move) to the next mouse press there. MoveKeyCell moves it
    // Across and Down cells (squares zoomed out), keeping it in view; with
    // Select, the selection runs from where a selecting move began to it.
    void MoveKeyCell(int32_t Across, int32_t Down, bool Select);
    // Draws or erases the cursor's cell (places a floating paste there).
    void ToggleKeyCell();
    // The field view got the keyboard focus: the cursor is brought into
    // view, and shown when the focus came by the keyboard.
    void FieldFocused(bool ByKeyboard);
    // Undo and Redo: their names, texts and enabled states.
    void ShowUndoItems();
    QString UnkeptStepText(const std::string& Step) const;

    // The desktop side (MainFmDesktop.cpp). KeepSettings reads the kept
    // settings into the window and has them written back when the window
    // closes and whenever the recent files change; without it the window
    // starts and stays at its defaults.
    void KeepSettings();
    TKeptState KeptState() const;
    void ApplyKeptState(const TKeptState& State);
    // Opens a recent file; one that is gone is reported and taken off the list.
    void OpenRecentFile(const QString& FileName);
    // Runs when stopped, stops when running (Enter on the field, Ctrl+Enter).
    void RunStopToggle();
    QMenu* FileOpenRecent = nullptr;
    QAction* FilePatternInfo = nullptr;

    // Components.
    QFrame* ToolBar = nullptr;
    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QToolButton* ButtonNew = nullptr;
    QToolButton* ButtonOpen = nullptr;
    QToolButton* ButtonRun = nullptr;
    QToolButton* ButtonStop = nullptr;
    QToolButton* ButtonStep = nullptr;
    QComboBox* ComboBoxZoom = nullptr;
    QComboBox* ComboBoxShow = nullptr;
    QComboBox* ComboBoxDelay = nullptr;
    TButtonEdit* ButtonEditStop = nullptr;
    QFrame* PanelEdit = nullptr;
    QScrollBar* ScrollBarH = nullptr;
    QScrollBar* ScrollBarV = nullptr;
    QFrame* BevelScrolls = nullptr;
    QFrame* PaintField = nullptr;
    TPaintBox* PaintBoxField = nullptr;
    QFrame* PanelInfo = nullptr;
    QLabel* PanelInfoCoord = nullptr;
    QLabel* PanelInfoFishs = nullptr;
    QLabel* PanelInfoGeneration = nullptr;
    QLabel* PanelInfoTime = nullptr;
    QLabel* PanelInfoSpeed = nullptr;
    QLabel* PanelInfoRule = nullptr;
    QMenu* MenuFile = nullptr;
    QAction* FileNew = nullptr;
    QAction* FileOpenBitmap = nullptr;
    QAction* FileSaveAs = nullptr;
    QAction* FileExit = nullptr;
    QMenu* MenuView = nullptr;
    QAction* ViewRun = nullptr;
    QAction* ViewStop = nullptr;
    QAction* ViewStep = nullptr;
    QAction* ViewStepBack = nullptr;
    QAction* ViewIdentify = nullptr;
    QAction* ViewZoomIn = nullptr;
    QAction* ViewZoomOut = nullptr;
    QAction* ViewCenter = nullptr;
    QAction* ViewGoToCell = nullptr;
    QAction* ViewGoToGeneration = nullptr;
    QAction* ViewFit = nullptr;
    QToolButton* ButtonFit = nullptr;
    // "»" at the toolbar's right end while the window is too narrow for all
    // of it: its menu holds the controls that do not fit.
    QToolButton* ButtonMore = nullptr;
    QMenu* MenuMore = nullptr;
    QAction* ViewParams = nullptr;
    QAction* ViewSetRule = nullptr;
    QAction* FileOpenClipboard = nullptr;
    QMenu* MenuEdit = nullptr;
    QAction* EditUndo = nullptr;
    QAction* EditRedo = nullptr;
    QAction* EditReset = nullptr;
    QAction* EditCut = nullptr;
    QAction* EditCopy = nullptr;
    QAction* EditPaste = nullptr;
    QAction* EditClear = nullptr;
    QAction* EditClearOutside = nullptr;
    QAction* EditSelectAll = nullptr;
    QAction* EditDeselect = nullptr;
    QAction* EditRotateClockwise = nullptr;
    QAction* EditRotateAnticlockwise = nullptr;
    QAction* EditFlipHorizontally = nullptr;
    QAction* EditFlipVertically = nullptr;
    QAction* EditToggleCell = nullptr;
    QMenu* EditPasteMode = nullptr;
    QAction* PasteModeCopy = nullptr;
    QAction* PasteModeOr = nullptr;
    QAction* PasteModeXor = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Rules1 = nullptr;
    QAction* HelpAbout = nullptr;
    TFileDialog OpenDialogField;
    TFileDialog SaveDialogField;

signals:
    // The field view and the status panel were redrawn (RepaintAll).
    void Repainted();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    // State record.
    uint8_t FDrawing = 0;
    uint8_t FErasing = 0;
    std::unique_ptr<TTimer1000> FTimer;
    // The pattern the window shows, runs and edits, in the engine that the
    // runs chose (the block field, or HashLife when it took over), and the
    // view that draws it.
    std::unique_ptr<TEngineRun> FField;
    std::unique_ptr<TViewInfiniteLifeField> FView;
    // 64 bits: long runs and jumps ahead pass 2^31 generations.
    int64_t FGeneration = 0;
    // Bytes the block field's two generations may hold in a run; opening a
    // file has the same budget.
    int64_t FRunBudget = 0;
    // The cell under the pointer, which the status bar names.
    int32_t FCursorX = 0;
    int32_t FCursorY = 0;
    TViewPlace FPlace;
    // Step Back's store, the settle watch (while its option is on), the open
    // pattern's notes and the file it came from or was last saved to (empty
    // for a new field), the editing state with the cell where the selecting
    // drag began, the keyboard cursor (where a selecting move began, and
    // whether it shows) and the recent files.
    TStepBackStore FStepBack;
    std::unique_ptr<TRunSettling> FSettling;
    TPatternNotes FPatternNotes;
    QString FPatternFile;
    TFieldEditing FEditing;
    uint8_t FSelecting = 0;
    int32_t FSelectX = 0;
    int32_t FSelectY = 0;
    int32_t FKeyCellX = 0;
    int32_t FKeyCellY = 0;
    uint8_t FKeyCellShown = 0;
    uint8_t FKeySelecting = 0;
    int32_t FKeyAnchorX = 0;
    int32_t FKeyAnchorY = 0;
    TRecentFiles FRecentFiles;
    std::unique_ptr<TQtCanvas> FCanvas;
    std::unique_ptr<TRunLoop> FRunLoop;

    void FormCreate();
    bool FKeepSettings = false;
    bool FSettingsUnwritable = false;
    void CreateDesktopCommands();
    TDialogFilters DialogFilters() const;
    void WriteSettings();
    // A file was opened or saved: the title names it and its pattern, the
    // recent files lead with it.
    void FileInUse(const QString& FileName);
    void ShowFileInTitle(const QString& FileName);
    void UseRule(const TLifeRule& Rule);
    void ShowRecentFiles();
    // The window's font for the rulers, grown by the field's device pixel ratio.
    QFont FieldFont() const;
    void FormDestroy();
    void CreateToolBar();

    void CreateEditPanel();
    void CreateInfoPanel();
    void CreateMenus();
    void CreateOptionLists();
    void ConnectCommands();
    void ConnectNavigation();
    void ConnectToolBarOptions();
    void TakeShortcutsFirst();
    void CreateEditMenu();
    void ConnectEditCommands();
    // The Edit menu's part of the mouse on the field view: true when it took the event.
    bool EditMouseDown(Qt::MouseButton Button, bool Inside);
    bool EditMouseMove();
    void EditMouseUp(Qt::MouseButton Button);
    // The selection's outline and the floating paste's, over the drawn field.
    void DrawEditMarks();
    // The cells of the view's squares from the one of (X1, Y1) to that of (X2, Y2).
    TCellRect SquaresBetween(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const;
    bool KeyCellInView() const;
    // Hands the paint box the keyboard cursor's outline in the view last drawn.
    void ShowKeyCell();
    // Ends a run at once, as its stop would at the next idle call.
    void FinishRun();
    void EditStep(const std::function<void()>& Step);
    QAction* EnabledShortcut(const QKeyEvent& Event) const;
    bool FocusMapKeyPress(QObject* Watched, const QKeyEvent& Event);
    void EnterMovesFocus(char16_t& Key, QWidget* Next);
    void SetRunLook(bool Running);
    void SetStopGeneration(int64_t Value);
    void BeginRun();
    TQtCanvas& FieldCanvas();

    void FileNewClick() { NewField(); }
    void ButtonNewClick() { NewField(); }
    void FileOpenBitmapClick() { OpenPatternFile(); }
    void ButtonOpenClick() { OpenPatternFile(); }
    void FileSaveAsClick() { SavePatternFileAs(); }
    void ViewRunClick() { StartRun(); }
    void ButtonRunClick() { StartRun(); }
    void ViewStopClick() { StopRun(); }
    void ButtonStopClick() { StopRun(); }
    void ViewStepClick() { StepRun(); }
    void ButtonStepClick() { StepRun(); }
    void ViewStepBackClick() { StepBack(); }
    void ViewIdentifyClick() { IdentifyPattern(); }
    void ViewZoomInClick() { SetZoom(ZoomInFrom(FPlace.Zoom)); }
    void ViewZoomOutClick() { SetZoom(ZoomOutFrom(FPlace.Zoom)); }
    void ComboBoxZoomChange(int Index) { SetZoom(ZoomOfItemIndex(Index)); }
    void ViewGoToCellClick() { GoToCell(); }
    void ViewGoToGenerationClick() { GoToGeneration(); }
    void ViewFitClick() { FitPattern(); }
    void ButtonFitClick() { FitPattern(); }
    void ShowZoom(int16_t Zoom);
    void ShowZoomItems(int16_t Deepest);
    void ShowOriginOnScrollBars();
    void ScrollBarHChange();
    void ScrollBarVChange();
    void ComboBoxShowChange(int Index);
    void ComboBoxDelayChange(int Index);
    void ButtonEditStopChange(QObject* Sender);
    void ButtonEditStopUpClick(QObject* Sender);
    void ButtonEditStopDownClick(QObject* Sender);
    void ButtonEditStopKeyPress(QObject* Sender, char16_t& Key);
    // Enter in a toolbar list or a scroll bar: swallowed, and the focus moves on.
    void ComboBoxZoomKeyPress(QObject* Sender, char16_t& Key);
    void ComboBoxShowKeyPress(QObject* Sender, char16_t& Key);
    void ComboBoxDelayKeyPress(QObject* Sender, char16_t& Key);
    void ScrollBarHKeyPress(QObject* Sender, char16_t& Key);
    void ScrollBarVKeyPress(QObject* Sender, char16_t& Key);
};
