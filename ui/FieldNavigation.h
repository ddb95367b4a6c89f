// The mouse and keys that move the field view, taken before the paint box's
// editing sees them: the wheel zooms one step a notch at the pointer, keeping
// the pointer's cell under it (Ctrl + wheel the same; Shift + wheel scrolls
// across); the middle button and Ctrl + left button drag the view; the arrow
// keys scroll a page step while the field has the focus, and with Ctrl they
// move the keyboard cursor (with Ctrl + Shift, selecting). The arithmetic is in
// view/Navigation.h; the window's routines apply it.
#pragma once

#include "Navigation.h"

#include <QObject>
#include <QPoint>

#include <cstdint>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class TMainForm;

class TFieldNavigation : public QObject {
public:
    // Watches Form's paint box.
    explicit TFieldNavigation(TMainForm& Form);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool WheelTurned(const QWheelEvent& Event);
    void ZoomAt(int32_t Notches, QPoint Pixel);
    void ScrollAcross(int32_t Notches);
    void ShowPointerCell(QPoint Pixel);
    bool MousePressed(const QMouseEvent& Event);
    bool MouseMoved(const QMouseEvent& Event);
    bool MouseReleased(const QMouseEvent& Event);
    bool KeyPressed(const QKeyEvent& Event);
    bool KeyCellKeyPressed(int Key, bool Select);

    TMainForm& FForm;
    TWheelNotches FZoomWheel;
    TWheelNotches FScrollWheel;
    // The drag in progress: its button (none when there is no drag), where it
    // began and the origin then.
    Qt::MouseButton FDragButton = Qt::NoButton;
    QPoint FDragFrom;
    int32_t FDragOriginX = 0;
    int32_t FDragOriginY = 0;
};
