#include "PaintBox.h"

#include "ErrorBox.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QtMath>

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {
    // Moves without a held button also update the cursor cell.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::ShowImage() {
    repaint();
}

// On a scaled screen the event's own position is rounded to whole pixels of
// the box, which are several device pixels each; its position in the window
// is exact. An event made for the box alone (not delivered through its
// window) carries the box's position there too: the two then differ by more
// than the rounding, and the box's position is taken as it is. The small
// allowance keeps a device pixel that was divided by the scale and multiplied
// back from falling into the pixel before it.
QPoint TPaintBox::PixelAt(const QSinglePointEvent& Event) const {
    const QPointF exact = Event.scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    const QPointF rounded = Event.position();
    const bool delivered =
        qAbs(exact.x() - rounded.x()) <= 0.5 && qAbs(exact.y() - rounded.y()) <= 0.5;
    const QPointF position = delivered ? exact : rounded;
    constexpr qreal Allowance = 1.0 / 1024;
    const qreal ratio = PixelRatio();
    return QPoint(qFloor(position.x() * ratio + Allowance),
                  qFloor(position.y() * ratio + Allowance));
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
    if (hasFocus())
        DrawFocusMarks(painter);
}

// In device pixels: the keyboard cursor's outline, dark inside light so that
// it shows on fishes and background alike, and a frame along the box's edge.
void TPaintBox::DrawFocusMarks(QPainter& Painter) const {
    Painter.save();
    Painter.scale(1 / PixelRatio(), 1 / PixelRatio());
    Painter.setBrush(Qt::NoBrush);
    const QColor mark = palette().color(QPalette::Highlight);
    if (!FKeyCellRect.isEmpty()) {
        Painter.setPen(QPen(mark, 1));
        Painter.drawRect(FKeyCellRect.adjusted(0, 0, -1, -1));
        Painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1));
        Painter.drawRect(FKeyCellRect.adjusted(-1, -1, 0, 0));
    }
    const int width = qMax(2, qRound(2 * PixelRatio()));
    Painter.setPen(QPen(mark, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QSize size = DeviceSize();
    Painter.drawRect(QRectF(width / 2.0, width / 2.0, size.width() - width, size.height() - width));
    Painter.restore();
}

void TPaintBox::SetKeyCellRect(const QRect& Rect) {
    if (Rect == FKeyCellRect)
        return;
    FKeyCellRect = Rect;
    if (hasFocus())
        update();
}

void TPaintBox::focusInEvent(QFocusEvent* Event) {
    QWidget::focusInEvent(Event);
    const bool byKeyboard =
        Event->reason() == Qt::TabFocusReason || Event->reason() == Qt::BacktabFocusReason;
    if (OnFocusIn)
        RunGuarded([&] { OnFocusIn(byKeyboard); });
    update();
}

void TPaintBox::focusOutEvent(QFocusEvent* Event) {
    QWidget::focusOutEvent(Event);
    update();
}

void TPaintBox::resizeEvent(QResizeEvent*) {
    FImage = QImage(DeviceSize(), QImage::Format_RGB32);
    FImage.fill(palette().color(QPalette::Window));
    if (OnPaint)
        RunGuarded(OnPaint);
}

void TPaintBox::mousePressEvent(QMouseEvent* Event) {
    const QPoint at = PixelAt(*Event);
    FPressModifiers = Event->modifiers();
    if (OnMouseDown)
        RunGuarded("Edit", [&] { OnMouseDown(Event->button(), at.x(), at.y()); });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint at = PixelAt(*Event);
    // A drag goes on outside the box; the pointer is on it only inside.
    FHasPointer = rect().contains(Event->position().toPoint());
    FPointer = at;
    if (OnMouseMove)
        RunGuarded("Edit", [&] { OnMouseMove(at.x(), at.y()); });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint at = PixelAt(*Event);
    if (OnMouseUp)
        RunGuarded("Edit", [&] { OnMouseUp(Event->button(), at.x(), at.y()); });
}

// Coming back (also after a dialog that had the pointer) is a move: the view
// may have moved under the pointer meanwhile.
void TPaintBox::enterEvent(QEnterEvent* Event) {
    FHasPointer = true;
    FPointer = PixelAt(*Event);
    if (OnMouseMove)
        RunGuarded("Edit", [&] { OnMouseMove(FPointer.x(), FPointer.y()); });
}

// A dialog opening over the box takes the pointer from it without moving it
// (Go To Cell, which then moves the view under the pointer): the leave comes
// before the dialog is modal, so it is judged once the dialog had its turn.
void TPaintBox::leaveEvent(QEvent*) {
    QTimer::singleShot(0, this, [this] {
        if (QApplication::activeModalWidget() == nullptr)
            FHasPointer = false;
    });
}
