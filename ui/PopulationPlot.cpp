#include "PopulationPlot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// Room for the population labels at the left and the generations below.
constexpr int LeftMargin = 48;
constexpr int RightMargin = 12;
constexpr int TopMargin = 8;
constexpr int BottomMargin = 22;
constexpr int TickCount = 5;

} // namespace

TPopulationPlot::TPopulationPlot(const TPopulationSeries& Series, QWidget* Parent)
    : QWidget(Parent), FSeries(Series) {
    setMouseTracking(true);
    setMinimumSize(160, 70);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPopulationPlot::SetLogarithmic(bool Logarithmic) {
    FLogarithmic = Logarithmic;
    update();
}

TPlotScale TPopulationPlot::Scale() const {
    const auto& samples = FSeries.Samples();
    const int64_t first = samples.empty() ? 0 : samples.front().Generation;
    const int64_t last = samples.empty() ? 1 : samples.back().Generation;
    const TPlotRect area{LeftMargin, TopMargin,
                         static_cast<double>(std::max(1, width() - LeftMargin - RightMargin)),
                         static_cast<double>(std::max(1, height() - TopMargin - BottomMargin))};
    return TPlotScale(first, last, FSeries.MostPopulation(), FLogarithmic, area);
}

const TPopulationSample* TPopulationPlot::SampleAt(int X) const {
    return FSeries.Nearest(Scale().GenerationAt(X));
}

QString TPopulationPlot::SampleText(const TPopulationSample& Sample) {
    return "Generation " + QString::number(Sample.Generation) + ": population " +
           QString::number(Sample.Population);
}

void TPopulationPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const TPlotScale scale = Scale();
    DrawAxes(painter, scale);
    DrawLine(painter, scale);
    DrawCrosshair(painter, scale);
}

void TPopulationPlot::DrawAxes(QPainter& Painter, const TPlotScale& Scale) const {
    const QColor grid = palette().color(QPalette::Mid);
    const QColor text = palette().color(QPalette::Text);
    const int bottom = height() - BottomMargin;
    const int right = width() - RightMargin;
    const QFontMetrics metrics(font());
    for (const uint64_t value : Scale.PopulationTicks(TickCount)) {
        const int y = qRound(Scale.Y(value));
        Painter.setPen(grid);
        Painter.drawLine(LeftMargin, y, right, y);
        Painter.setPen(text);
        const QString label = QString::fromStdString(AxisText(value));
        Painter.drawText(QRect(0, y - metrics.height() / 2, LeftMargin - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
    if (FSeries.Samples().empty())
        return;
    for (const int64_t generation : Scale.GenerationTicks(TickCount)) {
        const int x = qRound(Scale.X(generation));
        Painter.setPen(grid);
        Painter.drawLine(x, TopMargin, x, bottom);
        Painter.setPen(text);
        const QString label = QString::fromStdString(AxisText(static_cast<uint64_t>(generation)));
        Painter.drawText(QRect(x - 40, bottom + 2, 80, BottomMargin - 2),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

void TPopulationPlot::DrawLine(QPainter& Painter, const TPlotScale& Scale) const {
    const auto& samples = FSeries.Samples();
    if (samples.empty())
        return;
    QPainterPath path;
    path.moveTo(Scale.X(samples.front().Generation), Scale.Y(samples.front().Population));
    for (const TPopulationSample& sample : samples)
        path.lineTo(Scale.X(sample.Generation), Scale.Y(sample.Population));
    Painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    Painter.drawPath(path);
}

void TPopulationPlot::DrawCrosshair(QPainter& Painter, const TPlotScale& Scale) const {
    if (!FPointerX)
        return;
    const TPopulationSample* sample = FSeries.Nearest(Scale.GenerationAt(*FPointerX));
    if (sample == nullptr)
        return;
    const QPointF point(Scale.X(sample->Generation), Scale.Y(sample->Population));
    Painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
    Painter.drawLine(QPointF(point.x(), TopMargin), QPointF(point.x(), height() - BottomMargin));
    Painter.drawLine(QPointF(LeftMargin, point.y()), QPointF(width() - RightMargin, point.y()));
    Painter.setBrush(palette().color(QPalette::Highlight));
    Painter.drawEllipse(point, 3, 3);
}

void TPopulationPlot::mouseMoveEvent(QMouseEvent* Event) {
    FPointerX = qRound(Event->position().x());
    if (const TPopulationSample* sample = SampleAt(*FPointerX))
        QToolTip::showText(Event->globalPosition().toPoint(), SampleText(*sample), this);
    update();
}

void TPopulationPlot::leaveEvent(QEvent*) {
    FPointerX.reset();
    QToolTip::hideText();
    update();
}
