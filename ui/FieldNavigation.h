// The mouse and keys that move the field view, taken before the paint box's
// editing sees them: the wheel zooms one step a notch at the pointer, keeping
// the pointer's cell under it (Ctrl + wheel the same; Shift + wheel scrolls
// across); the middle button and Ctrl + left button drag the view; the arrow
// keys scroll a page step while the field has the focus, and with Ctrl they
// move the keyboard cursor (with Ctrl + Shift, selecting). The arithmetic is in
// view/Navigation.h; the moves are signalled, and the window applies them.
#pragma once

#include "Navigation.h"

#include <QObject>
#include <QPoint>

#include <cstdint>

class QKeyEvent;
class QMouseEvent;
class QScrollBar;
class QWheelEvent;
class TPaintBox;
class TViewInfiniteLifeField;

class TFieldNavigation : public QObject {
    Q_OBJECT

public:
    // Watches Box, the paint box that shows View, which stands at Place; the
    // arrow keys page Across and Down, the scroll bars beside it.
    TFieldNavigation(TPaintBox& Box, QScrollBar& Across, QScrollBar& Down,
                     TViewInfiniteLifeField& View, const TViewPlace& Place, QObject* Parent);

signals:
    // The view is to stand at Zoom (clamped) and origin (X, Y).
    void ViewMoved(int16_t Zoom, int32_t X, int32_t Y);
    // The view moved under the pointer, which is at Pixel.
    void PointerMoved(QPoint Pixel);
    // The field area changed size.
    void AreaResized();
    // The keyboard cursor is to move Across and Down cells, selecting with Select.
    void KeyCellMoved(int32_t Across, int32_t Down, bool Select);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool WheelTurned(const QWheelEvent& Event);
    void ZoomAt(int32_t Notches, QPoint Pixel);
    void ScrollAcross(int32_t Notches);
    bool MousePressed(const QMouseEvent& Event);
    bool MouseMoved(const QMouseEvent& Event);
    bool MouseReleased(const QMouseEvent& Event);
    bool KeyPressed(const QKeyEvent& Event);
    bool KeyCellKeyPressed(int Key, bool Select);

    TPaintBox& FBox;
    QScrollBar& FAcross;
    QScrollBar& FDown;
    TViewInfiniteLifeField& FView;
    const TViewPlace& FPlace;
    TWheelNotches FZoomWheel;
    TWheelNotches FScrollWheel;
    // The drag in progress: its button (none when there is no drag), where it
    // began and the origin then.
    Qt::MouseButton FDragButton = Qt::NoButton;
    QPoint FDragFrom;
    int32_t FDragOriginX = 0;
    int32_t FDragOriginY = 0;
};
