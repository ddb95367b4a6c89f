// TButtonEdit: a one-line edit with an optional button inside its right edge
// (a push button, a drop-down button or a spin button). The buttons and their
// keyboard twins report through events; the text area never runs under the button.
#pragma once

#include <QKeySequence>
#include <QLineEdit>

#include <cstdint>
#include <functional>

class QMenu;
class QToolButton;
class TSpinButton;

enum TEditButtonType : uint8_t { etNone = 0, etButton = 1, etSpin = 2, etDropButton = 3 };

class TButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    // Key is the key code; setting it to 0 stops the key here.
    using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
    // Key is the typed character; a handler may replace it or set it to 0 to discard it.
    using TKeyPressEvent = std::function<void(QObject* Sender, char16_t& Key)>;

    // The thin border whose height enters the minimum edit height.
    static constexpr int BorderHeight = 1;
    // Width and height of a child button until it is placed.
    static constexpr int ButtonWidth = 15;
    static constexpr int ButtonHeight = 17;

    explicit TButtonEdit(QWidget* Parent = nullptr);

    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    TEditButtonType EditButtonType() const { return FEditButtonType; }
    // Replaces the child button by the one Value names; throws std::out_of_range
    // for a value outside the enumeration, changing nothing.
    void SetEditButtonType(TEditButtonType Value);
    int16_t TopIndent() const { return FTopIndent; }
    void SetTopIndent(int16_t Value);
    int16_t LeftIndent() const { return FLeftIndent; }
    void SetLeftIndent(int16_t Value);

    // The child buttons; at most one exists, the one EditButtonType names.
    QToolButton* Button() const { return FButton; }
    QToolButton* DropButton() const { return FDropButton; }
    TSpinButton* SpinButton() const { return FSpinButton; }

    // Each moves the focus to the edit, then raises its event; nothing happens
    // when the edit cannot take the focus. ButtonClick passes Sender on, the
    // others pass the edit.
    virtual void ButtonClick(QObject* Sender);
    virtual void DropButtonClick(QObject* Sender);
    virtual void UpClick(QObject* Sender);
    virtual void DownClick(QObject* Sender);

    // The platform edit's client area and, inside it, the text rectangle
    // (client coordinates; the bottom lies below the client area, so only
    // left, top and right limit the text).
    QRect ClientRect() const;
    QRect EditRect() const;
    void SetEditRect();
    void PlaceButtons();
    int MinEditHeight() const;
    void EnsureMinHeight();

    // Clipboard commands that respect EditorEnabled and ReadOnly; a paste keeps
    // only what stands before the first line break of the resulting text.
    void Paste();
    void Cut();
    // The edit's context menu with its clipboard entries routed through the above.
    QMenu* CreateContextMenu();

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnDropButtonClick;
    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;
    // After every change of the text, also when code sets it; never for an unchanged text.
    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    bool TakeFocus();
    bool EditingAllowed() const { return FEditorEnabled && !isReadOnly(); }
    QToolButton* NewPushButton(const char* Glyph, void (TButtonEdit::*Click)(QObject*));
    void DestroyButtons();
    void CreateButton(TEditButtonType Value);
    QWidget* ChildButton() const;
    bool HandleKeyDown(const QKeyEvent& Event);
    bool IsDiscarded(char16_t Key) const;
    bool IsBlockedEditingKey(const QKeyEvent& Event) const;
    void AddMenuAction(QMenu& Menu, const char* Name, const QString& Caption,
                       QKeySequence::StandardKey Key, bool Enabled,
                       const std::function<void()>& Command);
    void InsertFromOutside(const std::function<void()>& Insert);
    void TextChanged();

    QToolButton* FButton = nullptr;
    QToolButton* FDropButton = nullptr;
    TSpinButton* FSpinButton = nullptr;
    bool FEditorEnabled = true;
    TEditButtonType FEditButtonType = etNone;
    int16_t FTopIndent = 0;
    int16_t FLeftIndent = 0;
    bool FChangeHeld = false;
};
