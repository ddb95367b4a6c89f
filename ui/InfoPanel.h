// The status bar's panels and how they share its width. A panel asks for the
// width of the widest text it can show (at least its design width) and gives
// way down to the width of the text it shows now; only a bar too narrow even
// for those shortens texts, the labels before the values, and never draws one
// panel over another.
#pragma once

#include <QLabel>
#include <QLayout>

#include <vector>

// How panels share Available pixels, left to right: each its Wanted width when
// all fit (the last one takes the rest); else each at least its Needed width,
// the room left shared in proportion to what each still wants; else the
// Needed widths scaled down to fit. Wanted is never below Needed.
std::vector<int> ShareInfoWidths(int Available, const std::vector<int>& Wanted,
                                 const std::vector<int>& Needed);

// Text ("Label: value", or a value alone) as it fits Width pixels of Metrics:
// whole; without its padding blanks; with the label cut to its first letters
// and an ellipsis; the value alone (with no blanks); and only then the value
// cut, with an ellipsis.
QString FittedStatusText(const QString& Text, int Width, const QFontMetrics& Metrics);

class TInfoPanel : public QLabel {
    Q_OBJECT
public:
    TInfoPanel(const QString& Caption, const QString& WidestText, int DesignWidth, QWidget* Parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as drawn in the panel's present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // The panel's width for Text: the text, its frame and a little air.
    int WidthFor(const QString& Text) const;

    QString FWidestText;
    int FDesignWidth;
};

// Lays out a row of panels by ShareInfoWidths, their size hints as the wanted
// widths and their minimum size hints as the needed ones. It asks for no
// minimum width of its own, so that the window may be narrower than the texts.
class TInfoRowLayout : public QLayout {
public:
    explicit TInfoRowLayout(QWidget* Parent) : QLayout(Parent) {}
    ~TInfoRowLayout() override;

    void addItem(QLayoutItem* Item) override { FItems.push_back(Item); }
    int count() const override { return static_cast<int>(FItems.size()); }
    QLayoutItem* itemAt(int Index) const override;
    QLayoutItem* takeAt(int Index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& Rect) override;

private:
    std::vector<QLayoutItem*> FItems;
};
