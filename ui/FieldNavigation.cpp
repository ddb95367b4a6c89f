#include "FieldNavigation.h"

#include "ErrorBox.h"
#include "PaintBox.h"
#include "ViewField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

TFieldNavigation::TFieldNavigation(TPaintBox& Box, QScrollBar& Across, QScrollBar& Down,
                                   TViewInfiniteLifeField& View, const TViewPlace& Place,
                                   QObject* Parent)
    : QObject(Parent), FBox(Box), FAcross(Across), FDown(Down), FView(View), FPlace(Place) {
    Box.installEventFilter(this);
}

bool TFieldNavigation::eventFilter(QObject*, QEvent* Event) {
    bool taken = false;
    RunGuarded("View", [&] {
        switch (Event->type()) {
        case QEvent::Wheel:
            taken = WheelTurned(*static_cast<QWheelEvent*>(Event));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            taken = MousePressed(*static_cast<QMouseEvent*>(Event));
            break;
        case QEvent::MouseMove:
            taken = MouseMoved(*static_cast<QMouseEvent*>(Event));
            break;
        case QEvent::MouseButtonRelease:
            taken = MouseReleased(*static_cast<QMouseEvent*>(Event));
            break;
        case QEvent::KeyPress:
            taken = KeyPressed(*static_cast<QKeyEvent*>(Event));
            break;
        case QEvent::Resize:
            emit AreaResized();
            break;
        default:
            break;
        }
    });
    return taken;
}

// Some platforms deliver Shift + wheel as a sideways turn already.
bool TFieldNavigation::WheelTurned(const QWheelEvent& Event) {
    const QPoint delta = Event.angleDelta();
    const bool sideways = (Event.modifiers() & Qt::ShiftModifier) || delta.y() == 0;
    if (sideways)
        ScrollAcross(FScrollWheel.Add(delta.y() != 0 ? delta.y() : delta.x()));
    else
        ZoomAt(FZoomWheel.Add(delta.y()), FBox.PixelAt(Event));
    return true;
}

void TFieldNavigation::ZoomAt(int32_t Notches, QPoint Pixel) {
    int16_t zoom = FPlace.Zoom;
    for (; Notches > 0; --Notches)
        zoom = ZoomInFrom(zoom);
    for (; Notches < 0; ++Notches)
        zoom = ZoomOutFrom(zoom);
    zoom = ClampZoom(zoom, DeepestZoomOf(FBox));
    if (zoom == FPlace.Zoom)
        return;
    int32_t cellX = 0;
    int32_t cellY = 0;
    FView.CellAtPoint(cellX, cellY, Pixel.x(), Pixel.y(), FPlace.OriginX, FPlace.OriginY,
                      FPlace.Zoom);
    emit ViewMoved(zoom, OriginShowingCellAt(cellX, Pixel.x(), FView.FAreaWidth, zoom),
                   OriginShowingCellAt(cellY, Pixel.y(), FView.FAreaHeight, zoom));
    emit PointerMoved(Pixel);
}

// A notch away from the user scrolls left, as the horizontal wheel of most
// programs does; each notch is the platform's wheel lines of arrow steps.
void TFieldNavigation::ScrollAcross(int32_t Notches) {
    QScrollBar& bar = FAcross;
    const int64_t steps = int64_t{Notches} * QApplication::wheelScrollLines() * bar.singleStep();
    bar.setValue(static_cast<int>(
        std::clamp<int64_t>(int64_t{bar.value()} - steps, bar.minimum(), bar.maximum())));
}

bool TFieldNavigation::MousePressed(const QMouseEvent& Event) {
    if (FDragButton != Qt::NoButton)
        return true;
    const bool drag =
        Event.button() == Qt::MiddleButton ||
        (Event.button() == Qt::LeftButton && (Event.modifiers() & Qt::ControlModifier));
    if (!drag)
        return false;
    FDragButton = Event.button();
    FDragFrom = FBox.PixelAt(Event);
    FDragOriginX = FPlace.OriginX;
    FDragOriginY = FPlace.OriginY;
    FBox.setCursor(Qt::ClosedHandCursor);
    return true;
}

bool TFieldNavigation::MouseMoved(const QMouseEvent& Event) {
    if (FDragButton == Qt::NoButton)
        return false;
    const QPoint to = FBox.PixelAt(Event);
    const int16_t zoom = FPlace.Zoom;
    emit ViewMoved(zoom, OriginAfterDrag(FDragOriginX, FDragFrom.x(), to.x(), zoom),
                   OriginAfterDrag(FDragOriginY, FDragFrom.y(), to.y(), zoom));
    emit PointerMoved(to);
    return true;
}

bool TFieldNavigation::MouseReleased(const QMouseEvent& Event) {
    if (FDragButton == Qt::NoButton)
        return false;
    if (Event.button() == FDragButton) {
        FDragButton = Qt::NoButton;
        FBox.unsetCursor();
    }
    return true;
}

// Ctrl with an arrow key moves the keyboard cursor instead, Ctrl + Shift
// selecting as it goes.
bool TFieldNavigation::KeyPressed(const QKeyEvent& Event) {
    const Qt::KeyboardModifiers modifiers = Event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return KeyCellKeyPressed(Event.key(), modifiers.testFlag(Qt::ShiftModifier));
    if (modifiers != Qt::NoModifier)
        return false;
    QScrollBar* bar = nullptr;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (Event.key()) {
    case Qt::Key_Left:
        bar = &FAcross;
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_Right:
        bar = &FAcross;
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_Up:
        bar = &FDown;
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_Down:
        bar = &FDown;
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    default:
        return false;
    }
    bar->triggerAction(action);
    return true;
}

bool TFieldNavigation::KeyCellKeyPressed(int Key, bool Select) {
    switch (Key) {
    case Qt::Key_Left:
        emit KeyCellMoved(-1, 0, Select);
        return true;
    case Qt::Key_Right:
        emit KeyCellMoved(1, 0, Select);
        return true;
    case Qt::Key_Up:
        emit KeyCellMoved(0, -1, Select);
        return true;
    case Qt::Key_Down:
        emit KeyCellMoved(0, 1, Select);
        return true;
    default:
        return false;
    }
}
