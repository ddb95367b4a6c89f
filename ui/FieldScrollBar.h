// TFieldScrollBar: a scroll bar of the field view. Its arrow keys move the
// view the way its arrows do, Right to the right, also for the horizontal bar
// (Qt's scroll bars turn a horizontal bar's arrow keys round), and it shows
// the platform's focus frame on its thumb while it has the keyboard focus.
#pragma once

#include <QScrollBar>

class TFieldScrollBar : public QScrollBar {
    Q_OBJECT
public:
    TFieldScrollBar(Qt::Orientation Orientation, QWidget* Parent);

    // Where the focus frame goes: the thumb, a little inside its edges.
    QRect FocusRect() const;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
};
