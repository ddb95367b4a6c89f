#include "Editbtn.h"

#include "KeyChar.h"
#include "SpinBtn.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <memory>
#include <stdexcept>

// The glyphs live in this library's resources, which a static library must
// register itself; Q_INIT_RESOURCE has to be called outside any namespace.
static void InitGlyphResources() {
    Q_INIT_RESOURCE(controls);
}

namespace {

// A glyph resource holds two square images side by side: normal, then disabled.
QIcon GlyphIcon(const QString& Name) {
    InitGlyphResources(); // registering again is harmless
    const QPixmap pair(Name);
    const int side = pair.height();
    QIcon icon;
    icon.addPixmap(pair.copy(0, 0, side, side), QIcon::Normal);
    icon.addPixmap(pair.copy(side, 0, side, side), QIcon::Disabled);
    return icon;
}

// The position of the first carriage return or line feed of Text, or -1.
qsizetype FirstLineBreak(const QString& Text) {
    for (qsizetype index = 0; index < Text.size(); ++index)
        if (Text.at(index) == u'\r' || Text.at(index) == u'\n')
            return index;
    return -1;
}

bool IsDeletingKey(const QKeyEvent& Event) {
    static const QKeySequence::StandardKey deleting[] = {QKeySequence::Delete,
                                                         QKeySequence::DeleteEndOfWord,
                                                         QKeySequence::DeleteStartOfWord,
                                                         QKeySequence::DeleteEndOfLine,
                                                         QKeySequence::DeleteCompleteLine,
                                                         QKeySequence::Undo,
                                                         QKeySequence::Redo,
                                                         QKeySequence::Backspace};
    for (const QKeySequence::StandardKey key : deleting)
        if (Event.matches(key))
            return true;
    return Event.key() == Qt::Key_Delete || Event.key() == Qt::Key_Backspace;
}

} // namespace

TButtonEdit::TButtonEdit(QWidget* Parent) : QLineEdit(Parent) {
    // The text rectangle starts at TopIndent, so the text is laid out from the top.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(this, &QLineEdit::textChanged, this, &TButtonEdit::TextChanged);
    EnsureMinHeight();
}

void TButtonEdit::SetEditButtonType(TEditButtonType Value) {
    if (Value == FEditButtonType)
        return;
    if (Value > etDropButton)
        throw std::out_of_range("EditButtonType must lie in 0..3");
    FEditButtonType = Value;
    DestroyButtons();
    CreateButton(Value);
    PlaceButtons();
    SetEditRect();
}

void TButtonEdit::SetTopIndent(int16_t Value) {
    FTopIndent = Value;
    SetEditRect();
}

void TButtonEdit::SetLeftIndent(int16_t Value) {
    FLeftIndent = Value;
    SetEditRect();
}

void TButtonEdit::DestroyButtons() {
    delete FSpinButton;
    FSpinButton = nullptr;
    delete FButton;
    FButton = nullptr;
    delete FDropButton;
    FDropButton = nullptr;
}

void TButtonEdit::CreateButton(TEditButtonType Value) {
    switch (Value) {
    case etButton:
        FButton = NewPushButton(":/Bitmap_ModalDlg", &TButtonEdit::ButtonClick);
        break;
    case etDropButton:
        FDropButton = NewPushButton(":/Bitmap_DropDown", &TButtonEdit::DropButtonClick);
        break;
    case etSpin: {
        auto* spin = new TSpinButton(this);
        spin->setGeometry(-20, -20, ButtonWidth, ButtonHeight);
        spin->SetFocusControl(this);
        spin->setCursor(Qt::ArrowCursor);
        connect(spin, &TSpinButton::UpClick, this, [this, spin] { UpClick(spin); });
        connect(spin, &TSpinButton::DownClick, this, [this, spin] { DownClick(spin); });
        spin->show();
        FSpinButton = spin;
        break;
    }
    case etNone:
        break;
    }
}

QToolButton* TButtonEdit::NewPushButton(const char* Glyph, void (TButtonEdit::*Click)(QObject*)) {
    auto* button = new QToolButton(this);
    button->setGeometry(-20, -20, ButtonWidth, ButtonHeight);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(GlyphIcon(QString::fromLatin1(Glyph)));
    button->setIconSize(QSize(11, 11));
    button->setCursor(Qt::ArrowCursor);
    connect(button, &QToolButton::clicked, this, [this, button, Click] { (this->*Click)(button); });
    button->show();
    return button;
}

QWidget* TButtonEdit::ChildButton() const {
    if (FButton)
        return FButton;
    if (FDropButton)
        return FDropButton;
    return FSpinButton;
}

bool TButtonEdit::TakeFocus() {
    if (!isEnabled() || !isVisible() || focusPolicy() == Qt::NoFocus)
        return false;
    setFocus(Qt::OtherFocusReason);
    return true;
}

void TButtonEdit::ButtonClick(QObject* Sender) {
    if (TakeFocus() && OnButtonClick)
        OnButtonClick(Sender);
}

void TButtonEdit::DropButtonClick(QObject*) {
    if (TakeFocus() && OnDropButtonClick)
        OnDropButtonClick(this);
}

void TButtonEdit::UpClick(QObject*) {
    if (TakeFocus() && OnUpClick)
        OnUpClick(this);
}

void TButtonEdit::DownClick(QObject*) {
    if (TakeFocus() && OnDownClick)
        OnDownClick(this);
}

QRect TButtonEdit::ClientRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

QRect TButtonEdit::EditRect() const {
    const QRect client = ClientRect();
    const QWidget* child = ChildButton();
    const int right = child ? client.width() - child->width() - 2 : client.width() + 1;
    const int bottom = 2 * client.height() + 1;
    return QRect(QPoint(FLeftIndent, FTopIndent), QPoint(right - 1, bottom - 1));
}

// The line edit lays its text out inside its contents area less the text
// margins; the bottom needs no margin, as it lies below the client area anyway.
void TButtonEdit::SetEditRect() {
    const QRect rect = EditRect();
    const QMargins margins(rect.left(), rect.top(), ClientRect().width() - (rect.right() + 1), 0);
    // Changing the margins asks for a new layout; unchanged ones must not.
    if (margins != textMargins())
        setTextMargins(margins);
}

// The button reaches from the top to the bottom of the edit at its right edge.
void TButtonEdit::PlaceButtons() {
    if (QWidget* child = ChildButton())
        child->setGeometry(width() - child->width(), 0, child->width(), height());
}

// Twice the border plus twice the character height, less the size in points.
int TButtonEdit::MinEditHeight() const {
    const int pixels = QFontInfo(font()).pixelSize();
    const int dpi = logicalDpiY();
    const int points = (pixels * 72 + dpi / 2) / dpi;
    return 2 * BorderHeight + 2 * pixels - points;
}

void TButtonEdit::EnsureMinHeight() {
    const int minimum = MinEditHeight();
    if (height() < minimum)
        resize(width(), minimum);
}

void TButtonEdit::Paste() {
    if (EditingAllowed())
        InsertFromOutside([this] { QLineEdit::paste(); });
}

void TButtonEdit::Cut() {
    if (EditingAllowed())
        QLineEdit::cut();
}

// Runs an insertion of foreign text, removes everything from the first line
// break of the result on, and reports one change for the whole.
void TButtonEdit::InsertFromOutside(const std::function<void()>& Insert) {
    const QString before = text();
    {
        QScopedValueRollback<bool> hold(FChangeHeld, true);
        Insert();
        const qsizetype lineBreak = FirstLineBreak(text());
        if (lineBreak >= 0) {
            setSelection(static_cast<int>(lineBreak), static_cast<int>(text().size() - lineBreak));
            del();
        }
    }
    if (text() != before)
        TextChanged();
}

// Built here rather than taken from the line edit, whose entries would paste and
// cut past EditorEnabled and the line-break rule.
QMenu* TButtonEdit::CreateContextMenu() {
    auto* menu = new QMenu(this);
    const bool editing = EditingAllowed();
    const bool selected = hasSelectedText() && echoMode() == QLineEdit::Normal;
    const bool clipboardHasText = !QGuiApplication::clipboard()->text().isEmpty();
    AddMenuAction(*menu, "edit-undo", tr("&Undo"), QKeySequence::Undo, editing && isUndoAvailable(),
                  [this] { undo(); });
    AddMenuAction(*menu, "edit-redo", tr("&Redo"), QKeySequence::Redo, editing && isRedoAvailable(),
                  [this] { redo(); });
    menu->addSeparator();
    AddMenuAction(*menu, "edit-cut", tr("Cu&t"), QKeySequence::Cut, editing && selected,
                  [this] { Cut(); });
    AddMenuAction(*menu, "edit-copy", tr("&Copy"), QKeySequence::Copy, selected,
                  [this] { copy(); });
    AddMenuAction(*menu, "edit-paste", tr("&Paste"), QKeySequence::Paste,
                  editing && clipboardHasText, [this] { Paste(); });
    AddMenuAction(*menu, "edit-delete", tr("Delete"), QKeySequence::UnknownKey,
                  editing && hasSelectedText(), [this] { del(); });
    menu->addSeparator();
    AddMenuAction(*menu, "select-all", tr("Select All"), QKeySequence::SelectAll,
                  !text().isEmpty() && selectedText() != text(), [this] { selectAll(); });
    return menu;
}

void TButtonEdit::AddMenuAction(QMenu& Menu, const char* Name, const QString& Caption,
                                QKeySequence::StandardKey Key, bool Enabled,
                                const std::function<void()>& Command) {
    const QString keyText = QKeySequence(Key).toString(QKeySequence::NativeText);
    QAction* action = Menu.addAction(keyText.isEmpty() ? Caption : Caption + u'\t' + keyText);
    action->setObjectName(QString::fromLatin1(Name));
    action->setEnabled(Enabled);
    connect(action, &QAction::triggered, this, Command);
}

void TButtonEdit::TextChanged() {
    if (!FChangeHeld && OnChange)
        OnChange(this);
}

// The keys the control acts on itself; true when the key is used up.
bool TButtonEdit::HandleKeyDown(const QKeyEvent& Event) {
    const int key = Event.key();
    const Qt::KeyboardModifiers modifiers = Event.modifiers() & ~Qt::KeypadModifier;
    if (FEditButtonType == etSpin && key == Qt::Key_Up) {
        UpClick(this);
        return false;
    }
    if (FEditButtonType == etSpin && key == Qt::Key_Down) {
        DownClick(this);
        return false;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (FEditButtonType == etButton && enter && modifiers == Qt::AltModifier) {
        ButtonClick(this);
        return true;
    }
    if (FEditButtonType == etDropButton && key == Qt::Key_Down && modifiers == Qt::AltModifier) {
        DropButtonClick(this);
        return true;
    }
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    return tab && (modifiers & Qt::ControlModifier);
}

bool TButtonEdit::IsDiscarded(char16_t Key) const {
    if (Key == u'\r' || Key == u'\n' || Key == u'\t')
        return true;
    return !FEditorEnabled && (Key >= 32 || Key == 8);
}

// With the editor disabled, keys that edit without typing a character are
// blocked as well, so that nothing but the program changes the text.
bool TButtonEdit::IsBlockedEditingKey(const QKeyEvent& Event) const {
    return !FEditorEnabled && IsDeletingKey(Event);
}

void TButtonEdit::keyPressEvent(QKeyEvent* Event) {
    if (HandleKeyDown(*Event)) {
        Event->accept();
        return;
    }
    int key = Event->key();
    if (OnKeyDown) {
        OnKeyDown(this, key, Event->modifiers());
        if (key == 0) {
            Event->accept();
            return;
        }
    }
    std::unique_ptr<QKeyEvent> replaced;
    const char16_t typed = KeyCharacter(*Event);
    if (typed != 0) {
        char16_t character = typed;
        if (OnKeyPress)
            OnKeyPress(this, character);
        if (character == 0) {
            Event->accept();
            return;
        }
        if (IsDiscarded(character)) {
            // Enter and Tab keep their meaning in the window around the edit.
            Event->setAccepted(character != u'\r' && character != u'\n' && character != u'\t');
            return;
        }
        if (character != typed)
            replaced = std::make_unique<QKeyEvent>(Event->type(), Event->key(), Event->modifiers(),
                                                   QString(QChar(character)), Event->isAutoRepeat(),
                                                   Event->count());
    }
    QKeyEvent& passed = replaced ? *replaced : *Event;
    if (IsBlockedEditingKey(passed))
        passed.accept();
    else if (passed.matches(QKeySequence::Paste)) {
        Paste();
        passed.accept();
    } else if (passed.matches(QKeySequence::Cut)) {
        Cut();
        passed.accept();
    } else
        QLineEdit::keyPressEvent(&passed);
    Event->setAccepted(passed.isAccepted());
}

void TButtonEdit::inputMethodEvent(QInputMethodEvent* Event) {
    if (!FEditorEnabled) {
        Event->ignore();
        return;
    }
    QLineEdit::inputMethodEvent(Event);
}

void TButtonEdit::resizeEvent(QResizeEvent* Event) {
    QLineEdit::resizeEvent(Event);
    EnsureMinHeight();
    PlaceButtons();
    SetEditRect();
}

void TButtonEdit::changeEvent(QEvent* Event) {
    QLineEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        EnsureMinHeight();
        SetEditRect();
    } else if (Event->type() == QEvent::StyleChange)
        SetEditRect();
}

// Focus from the keyboard or from code selects the whole text, focus from a
// mouse click keeps the caret where the click put it.
void TButtonEdit::focusInEvent(QFocusEvent* Event) {
    QLineEdit::focusInEvent(Event);
    if (Event->reason() != Qt::MouseFocusReason && Event->reason() != Qt::PopupFocusReason)
        selectAll();
}

void TButtonEdit::contextMenuEvent(QContextMenuEvent* Event) {
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(Event->globalPos());
}

// The middle button pastes the selection on platforms that have one.
void TButtonEdit::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) {
        QLineEdit::mouseReleaseEvent(Event);
        return;
    }
    if (!EditingAllowed()) {
        Event->ignore();
        return;
    }
    InsertFromOutside([this, Event] { QLineEdit::mouseReleaseEvent(Event); });
}

void TButtonEdit::dragEnterEvent(QDragEnterEvent* Event) {
    if (!EditingAllowed()) {
        Event->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(Event);
}

void TButtonEdit::dropEvent(QDropEvent* Event) {
    if (!EditingAllowed()) {
        Event->ignore();
        return;
    }
    InsertFromOutside([this, Event] { QLineEdit::dropEvent(Event); });
}
