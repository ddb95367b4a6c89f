// The spin button of the button edit: two stacked arrow buttons that report up
// and down clicks and repeat them while held. It stands in for the spin button
// component the edit control was designed around.
#pragma once

#include <QWidget>

class QToolButton;

class TSpinButton : public QWidget {
    Q_OBJECT
public:
    // A held half repeats its click after this delay, then at this interval (ms).
    static constexpr int RepeatDelay = 400;
    static constexpr int RepeatInterval = 100;
    static constexpr int MinWidth = 15;

    explicit TSpinButton(QWidget* Parent);

    // The control that takes the keyboard focus when a half is pressed.
    void SetFocusControl(QWidget* Control) { FFocusControl = Control; }
    QToolButton* UpButton() const { return FUpButton; }
    QToolButton* DownButton() const { return FDownButton; }

signals:
    void UpClick();
    void DownClick();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    QToolButton* NewHalf(Qt::ArrowType Arrow);
    void FocusTarget();

    QToolButton* FUpButton;
    QToolButton* FDownButton;
    QWidget* FFocusControl = nullptr;
};
