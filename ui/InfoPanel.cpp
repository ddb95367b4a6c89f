#include "InfoPanel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

int Sum(const std::vector<int>& Widths) {
    return std::accumulate(Widths.begin(), Widths.end(), 0);
}

// Each of Parts' share of Total in proportion to its weight; rounding goes to the last.
std::vector<int> Proportional(int Total, const std::vector<int>& Weights) {
    std::vector<int> shares(Weights.size(), 0);
    const int64_t weight = Sum(Weights);
    if (shares.empty() || weight <= 0)
        return shares;
    int given = 0;
    for (size_t index = 0; index < Weights.size(); ++index) {
        shares[index] = static_cast<int>(int64_t{Total} * Weights[index] / weight);
        given += shares[index];
    }
    shares.back() += Total - given;
    return shares;
}

// The label of "Label: value": the text before its first colon, when that
// holds a letter (the coordinates "x : y" have none).
qsizetype LabelLength(const QString& Text) {
    const qsizetype colon = Text.indexOf(':');
    if (colon < 0)
        return -1;
    for (qsizetype index = 0; index < colon; ++index)
        if (Text[index].isLetter())
            return colon;
    return -1;
}

} // namespace

QString FittedStatusText(const QString& Text, int Width, const QFontMetrics& Metrics) {
    const auto fits = [&](const QString& Candidate) {
        return Metrics.horizontalAdvance(Candidate) <= Width;
    };
    if (fits(Text))
        return Text;
    const QString plain = Text.simplified();
    if (fits(plain))
        return plain;
    const qsizetype labelLength = LabelLength(plain);
    // A value of two numbers ("x : y") gives up the blanks between them.
    const QString value =
        labelLength < 0 ? QString(plain).remove(' ') : plain.mid(labelLength + 1).trimmed();
    if (labelLength > 0) {
        const QString tail = ": " + value;
        const QString label = Metrics.elidedText(plain.left(labelLength), Qt::ElideRight,
                                                 Width - Metrics.horizontalAdvance(tail));
        // One letter at least, or the label says nothing.
        if (label.size() > 1)
            return label + tail;
    }
    if (fits(value))
        return value;
    return Metrics.elidedText(value, Qt::ElideRight, Width);
}

std::vector<int> ShareInfoWidths(int Available, const std::vector<int>& Wanted,
                                 const std::vector<int>& Needed) {
    Available = std::max(Available, 0);
    std::vector<int> widths = Wanted;
    if (widths.empty())
        return widths;
    if (Sum(Wanted) <= Available) {
        widths.back() += Available - Sum(Wanted);
        return widths;
    }
    if (Sum(Needed) <= Available) {
        std::vector<int> wishes(Wanted.size());
        for (size_t index = 0; index < Wanted.size(); ++index)
            wishes[index] = Wanted[index] - Needed[index];
        const std::vector<int> extra = Proportional(Available - Sum(Needed), wishes);
        for (size_t index = 0; index < Wanted.size(); ++index)
            widths[index] = Needed[index] + extra[index];
        return widths;
    }
    return Proportional(Available, Needed);
}

TInfoPanel::TInfoPanel(const QString& Caption, const QString& WidestText, int DesignWidth,
                       QWidget* Parent)
    : QLabel(Caption, Parent), FWidestText(WidestText), FDesignWidth(DesignWidth) {
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

int TInfoPanel::WidthFor(const QString& Text) const {
    return fontMetrics().horizontalAdvance(Text) + 2 * frameWidth() + 6;
}

QSize TInfoPanel::sizeHint() const {
    const int width = std::max({FDesignWidth, WidthFor(FWidestText), WidthFor(text())});
    return {width, QLabel::sizeHint().height()};
}

QSize TInfoPanel::minimumSizeHint() const {
    return {WidthFor(text()), QLabel::minimumSizeHint().height()};
}

QString TInfoPanel::ShownText() const {
    return FittedStatusText(text(), contentsRect().width(), fontMetrics());
}

void TInfoPanel::paintEvent(QPaintEvent* Event) {
    QFrame::paintEvent(Event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

TInfoRowLayout::~TInfoRowLayout() {
    for (QLayoutItem* item : FItems)
        delete item;
}

QLayoutItem* TInfoRowLayout::itemAt(int Index) const {
    return Index >= 0 && Index < count() ? FItems[static_cast<size_t>(Index)] : nullptr;
}

QLayoutItem* TInfoRowLayout::takeAt(int Index) {
    if (Index < 0 || Index >= count())
        return nullptr;
    QLayoutItem* item = FItems[static_cast<size_t>(Index)];
    FItems.erase(FItems.begin() + Index);
    return item;
}

QSize TInfoRowLayout::sizeHint() const {
    const QMargins margins = contentsMargins();
    QSize size(margins.left() + margins.right(), 0);
    for (const QLayoutItem* item : FItems) {
        size.rwidth() += item->sizeHint().width();
        size.setHeight(std::max(size.height(), item->sizeHint().height()));
    }
    size.rheight() += margins.top() + margins.bottom();
    return size;
}

QSize TInfoRowLayout::minimumSize() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), sizeHint().height()};
}

void TInfoRowLayout::setGeometry(const QRect& Rect) {
    QLayout::setGeometry(Rect);
    const QRect area = Rect.marginsRemoved(contentsMargins());
    std::vector<int> wanted;
    std::vector<int> needed;
    for (const QLayoutItem* item : FItems) {
        wanted.push_back(item->sizeHint().width());
        needed.push_back(item->minimumSize().width());
    }
    const std::vector<int> widths = ShareInfoWidths(area.width(), wanted, needed);
    int left = area.left();
    for (size_t index = 0; index < FItems.size(); ++index) {
        FItems[index]->setGeometry(QRect(left, area.top(), widths[index], area.height()));
        left += widths[index];
    }
}
