#include "FieldScrollBar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionSlider>

TFieldScrollBar::TFieldScrollBar(Qt::Orientation Orientation, QWidget* Parent)
    : QScrollBar(Orientation, Parent) {
    setFocusPolicy(Qt::StrongFocus);
}

QRect TFieldScrollBar::FocusRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    return thumb.adjusted(2, 2, -2, -2);
}

// The field is never mirrored, so Right always shows the cells to the right.
void TFieldScrollBar::keyPressEvent(QKeyEvent* Event) {
    const bool plain = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (orientation() == Qt::Horizontal && plain &&
        (Event->key() == Qt::Key_Left || Event->key() == Qt::Key_Right)) {
        triggerAction(Event->key() == Qt::Key_Right ? SliderSingleStepAdd : SliderSingleStepSub);
        Event->accept();
        return;
    }
    QScrollBar::keyPressEvent(Event);
}

void TFieldScrollBar::paintEvent(QPaintEvent* Event) {
    QScrollBar::paintEvent(Event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Styles draw the frame only after focus moved by keyboard; here Enter moves
    // it without telling them, and the frame is the only sign of it.
    option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    option.rect = FocusRect();
    option.backgroundColor = palette().color(QPalette::Button);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
