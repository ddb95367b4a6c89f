#include "SpinBtn.h"

#include <QToolButton>

TSpinButton::TSpinButton(QWidget* Parent)
    : QWidget(Parent), FUpButton(NewHalf(Qt::UpArrow)), FDownButton(NewHalf(Qt::DownArrow)) {
    setMinimumWidth(MinWidth);
    setFocusPolicy(Qt::NoFocus);
    connect(FUpButton, &QToolButton::clicked, this, &TSpinButton::UpClick);
    connect(FDownButton, &QToolButton::clicked, this, &TSpinButton::DownClick);
}

QToolButton* TSpinButton::NewHalf(Qt::ArrowType Arrow) {
    auto* half = new QToolButton(this);
    half->setArrowType(Arrow);
    half->setFocusPolicy(Qt::NoFocus);
    half->setAutoRepeat(true);
    half->setAutoRepeatDelay(RepeatDelay);
    half->setAutoRepeatInterval(RepeatInterval);
    connect(half, &QToolButton::pressed, this, &TSpinButton::FocusTarget);
    return half;
}

// The focus moves on the press, before the first click is reported.
void TSpinButton::FocusTarget() {
    if (FFocusControl && (FFocusControl->focusPolicy() & Qt::TabFocus) &&
        FFocusControl->isEnabled() && FFocusControl->isVisible())
        FFocusControl->setFocus(Qt::MouseFocusReason);
}

// The upper half takes height div 2, the lower one the rest and overlaps it by
// one pixel, so that the two frames share a line.
void TSpinButton::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    const int upperHeight = height() / 2;
    FUpButton->setGeometry(0, 0, width(), upperHeight);
    FDownButton->setGeometry(0, upperHeight - 1, width(), height() - upperHeight + 1);
}
