#include "PaintBox.h"

#include "ErrorBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {
    // Moves without a held button also update the cursor cell.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::ShowImage() {
    repaint();
}

// With fractional positions (scaled screens) the pixel that contains the
// point, also left of or above the box.
QPoint TPaintBox::PixelAt(const QPointF& Position) const {
    const qreal ratio = PixelRatio();
    return QPoint(qFloor(Position.x() * ratio), qFloor(Position.y() * ratio));
}

int32_t TPaintBox::SurfaceRulerWidth() const {
    return qRound(RulerWidth * PixelRatio());
}

QSize TPaintBox::DeviceSize() const {
    return (QSizeF(size()) * PixelRatio()).toSize();
}

// The image's device pixels land one to one on the screen's.
void TPaintBox::paintEvent(QPaintEvent* Event) {
    QPainter painter(this);
    const QRectF area = Event->rect();
    const qreal ratio = PixelRatio();
    const QRectF source(area.topLeft() * ratio, area.size() * ratio);
    painter.drawImage(area, FImage, source);
}

void TPaintBox::resizeEvent(QResizeEvent*) {
    FImage = QImage(DeviceSize(), QImage::Format_RGB32);
    FImage.fill(palette().color(QPalette::Window));
    if (OnPaint)
        RunGuarded(OnPaint);
}

void TPaintBox::mousePressEvent(QMouseEvent* Event) {
    const QPoint at = PixelAt(Event->position());
    FPressModifiers = Event->modifiers();
    if (OnMouseDown)
        RunGuarded([&] { OnMouseDown(Event->button(), at.x(), at.y()); });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint at = PixelAt(Event->position());
    if (OnMouseMove)
        RunGuarded([&] { OnMouseMove(at.x(), at.y()); });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint at = PixelAt(Event->position());
    if (OnMouseUp)
        RunGuarded([&] { OnMouseUp(Event->button(), at.x(), at.y()); });
}
