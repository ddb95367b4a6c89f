// The paint box of the field view: a widget that shows an off-screen image of
// its own size, gives the view its size and hands its mouse events on. The
// image is redrawn by the owner whenever the box is resized. On a scaled
// screen the image has the box's size in device pixels, so that a cell at
// zoom 1 is one pixel of the screen: the view's surface, its rulers and the
// pointer positions handed on are all in device pixels.
#pragma once

#include "ViewField.h"

#include <QImage>
#include <QRect>
#include <QSinglePointEvent>
#include <QWidget>

#include <functional>

class QPainter;

class TPaintBox : public QWidget, public TViewSurface {
public:
    explicit TPaintBox(QWidget* Parent);

    std::function<void()> OnPaint; // the image needs drawing
    std::function<void(Qt::MouseButton, int32_t, int32_t)> OnMouseDown;
    std::function<void(int32_t, int32_t)> OnMouseMove;
    std::function<void(Qt::MouseButton, int32_t, int32_t)> OnMouseUp;
    std::function<void(bool ByKeyboard)> OnFocusIn; // ByKeyboard: Tab or Shift+Tab

    QImage& Image() { return FImage; }
    // The keyboard modifiers held at the last button press (Shift selects).
    Qt::KeyboardModifiers PressModifiers() const { return FPressModifiers; }
    // Puts what was drawn into the image on the screen now.
    void ShowImage();

    // Read from the box's size, which may be ahead of the image's while a
    // resize is being handled.
    int32_t SurfaceWidth() const override { return DeviceSize().width(); }
    int32_t SurfaceHeight() const override { return DeviceSize().height(); }
    int32_t SurfaceRulerWidth() const override;
    // The device pixel under the pointer of a mouse or wheel event.
    QPoint PixelAt(const QSinglePointEvent& Event) const;
    // Device pixels per pixel of the box; the field's fonts grow by it.
    qreal PixelRatio() const { return devicePixelRatioF(); }
    // Whether the pointer rests on the box, and its device pixel there, as
    // its last move left it; the view may move under a pointer that stays.
    bool HasPointer() const { return FHasPointer; }
    QPoint PointerPixel() const { return FPointer; }
    // The keyboard cursor's outline in device pixels (empty: none), drawn
    // over the image while the box has the keyboard focus, as is a frame
    // that shows the focus.
    void SetKeyCellRect(const QRect& Rect);
    QRect KeyCellRect() const { return FKeyCellRect; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    QSize DeviceSize() const;
    void DrawFocusMarks(QPainter& Painter) const;

    QImage FImage;
    Qt::KeyboardModifiers FPressModifiers;
    bool FHasPointer = false;
    QPoint FPointer;
    QRect FKeyCellRect;
};
