#include "PaintBox.h"

#include "ErrorBox.h"

#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {
    // Moves without a held button also update the cursor cell.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::ShowImage() {
    repaint();
}

void TPaintBox::paintEvent(QPaintEvent* Event) {
    QPainter painter(this);
    painter.drawImage(Event->rect().topLeft(), FImage, Event->rect());
}

void TPaintBox::resizeEvent(QResizeEvent*) {
    FImage = QImage(size(), QImage::Format_RGB32);
    FImage.fill(palette().color(QPalette::Window));
    if (OnPaint)
        RunGuarded(OnPaint);
}

void TPaintBox::mousePressEvent(QMouseEvent* Event) {
    const QPoint at = Event->position().toPoint();
    if (OnMouseDown)
        RunGuarded([&] { OnMouseDown(Event->button(), at.x(), at.y()); });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint at = Event->position().toPoint();
    if (OnMouseMove)
        RunGuarded([&] { OnMouseMove(at.x(), at.y()); });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint at = Event->position().toPoint();
    if (OnMouseUp)
        RunGuarded([&] { OnMouseUp(Event->button(), at.x(), at.y()); });
}
