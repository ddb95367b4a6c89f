// View > Population Plot: a dock panel with the run's population against
// the generation, live during Run and Go To Generation, a logarithmic axis
// switch, and Save as PNG or CSV. The window tells it each generation it
// reaches; it counts the cells only when a sample is due and at most every
// SampleGap milliseconds, and redraws at most every RedrawGap, so that a
// fast run spends next to nothing on it.
#pragma once

#include "FileDlg.h"
#include "PopulationSeries.h"

#include <QDockWidget>
#include <QTimer>

#include <cstdint>
#include <functional>

class QCheckBox;
class TPopulationPlot;

class TPopulationDock : public QDockWidget {
public:
    static constexpr uint32_t SampleGap = 20;
    static constexpr int RedrawGap = 100;

    explicit TPopulationDock(QWidget* Parent);

    // Generation was reached; Measure counts its cells when a sample is
    // taken. Settled: the run rests there (stopped, or the last of a jump),
    // so that it is kept whatever the interval and the time.
    void Reached(int64_t Generation, const std::function<TPopulationSample()>& Measure,
                 bool Settled);
    // A new pattern: the series begins again.
    void Restart();

    const TPopulationSeries& Series() const { return FSeries; }
    TPopulationPlot* Plot() const { return FPlot; }
    QCheckBox* LogarithmicBox() const { return FLogarithmic; }
    // Ask for a file name and write the plot as PNG or its samples as CSV.
    void SavePng();
    void SaveCsv();

private:
    void ScheduleRedraw();

    TPopulationSeries FSeries;
    TPopulationPlot* FPlot;
    QCheckBox* FLogarithmic;
    QTimer FRedraw;
    uint32_t FLastSampleTick = 0;
    TFileDialog FPngDialog;
    TFileDialog FCsvDialog;
};
