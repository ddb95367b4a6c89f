#include "PaintBox.h"

#include "ErrorBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

// The pixel under the pointer; with fractional positions (scaled screens) the
// pixel that contains the point, also left of or above the box.
QPoint PixelOf(const QMouseEvent* Event) {
    return QPoint(qFloor(Event->position().x()), qFloor(Event->position().y()));
}

} // namespace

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
    const QPoint at = PixelOf(Event);
    FPressModifiers = Event->modifiers();
    if (OnMouseDown)
        RunGuarded([&] { OnMouseDown(Event->button(), at.x(), at.y()); });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint at = PixelOf(Event);
    if (OnMouseMove)
        RunGuarded([&] { OnMouseMove(at.x(), at.y()); });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint at = PixelOf(Event);
    if (OnMouseUp)
        RunGuarded([&] { OnMouseUp(Event->button(), at.x(), at.y()); });
}
