// The population plot's drawing: the samples of a series as a line against
// the generation, on a linear or logarithmic axis, with a crosshair and a
// tooltip naming the sample under the pointer. Its own painter rather than
// a chart library: it draws a few thousand points in one pass and costs a
// run nothing between repaints.
#pragma once

#include "PlotScale.h"
#include "PopulationSeries.h"

#include <QWidget>

#include <optional>

class TPopulationPlot : public QWidget {
public:
    TPopulationPlot(const TPopulationSeries& Series, QWidget* Parent);

    void SetLogarithmic(bool Logarithmic);
    bool Logarithmic() const { return FLogarithmic; }
    // The sample the crosshair shows at pixel column X; nullptr without samples.
    const TPopulationSample* SampleAt(int X) const;
    // What the tooltip says of Sample: its generation and population.
    static QString SampleText(const TPopulationSample& Sample);
    // Small, so that the field keeps most of a small window.
    QSize sizeHint() const override { return {300, 110}; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    TPlotScale Scale() const;
    void DrawAxes(QPainter& Painter, const TPlotScale& Scale) const;
    void DrawLine(QPainter& Painter, const TPlotScale& Scale) const;
    void DrawCrosshair(QPainter& Painter, const TPlotScale& Scale) const;

    const TPopulationSeries& FSeries;
    bool FLogarithmic = false;
    std::optional<int> FPointerX;
};
