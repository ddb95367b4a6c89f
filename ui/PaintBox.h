// The paint box of the field view: a widget that shows an off-screen image of
// its own size, gives the view its size and hands its mouse events on. The
// image is redrawn by the owner whenever the box is resized.
#pragma once

#include "ViewField.h"

#include <QImage>
#include <QWidget>

#include <functional>

class TPaintBox : public QWidget, public TViewSurface {
public:
    explicit TPaintBox(QWidget* Parent);

    std::function<void()> OnPaint; // the image needs drawing
    std::function<void(Qt::MouseButton, int32_t, int32_t)> OnMouseDown;
    std::function<void(int32_t, int32_t)> OnMouseMove;
    std::function<void(Qt::MouseButton, int32_t, int32_t)> OnMouseUp;

    QImage& Image() { return FImage; }
    // The keyboard modifiers held at the last button press (Shift selects).
    Qt::KeyboardModifiers PressModifiers() const { return FPressModifiers; }
    // Puts what was drawn into the image on the screen now.
    void ShowImage();

    int32_t SurfaceWidth() const override { return width(); }
    int32_t SurfaceHeight() const override { return height(); }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QImage FImage;
    Qt::KeyboardModifiers FPressModifiers;
};
