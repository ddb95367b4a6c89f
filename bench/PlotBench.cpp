// What the population plot costs a run in the window: a 512 x 512 soup run
// 300 generations showing every one, or 20000 as fast as possible, with
// the plot shown and fed against the same run with the plot shown, unfed. The run's
// own events are let through after every display, as the idle loop would,
// so that the plot's redraws count. Each pair runs twice, interleaved: the
// first runs of a process pay for its warming up. A wrong run is caught by the plot's
// last count, checked against the field's.
#include "BenchSoup.h"
#include "BlockUniverse.h"
#include "CellTiles.h"
#include "MainFm.h"
#include "PopulationDock.h"
#include "PopulationPlot.h"
#include "VParamDg.h"

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

namespace {

constexpr int32_t Side = 512;
constexpr int64_t ShownGenerations = 300;
constexpr int64_t FastGenerations = 20000;

// Argument 0: 1 shows every generation, 0 as fast as possible; argument 1:
// 1 with the plot shown, 0 with none.
void BM_RunWithPlot(benchmark::State& State) {
    const bool everyGeneration = State.range(0) != 0;
    const bool plotted = State.range(1) != 0;
    const int64_t generations = everyGeneration ? ShownGenerations : FastGenerations;
    TMainForm form;
    form.resize(900, 700);
    form.show();
    TPopulationDock* dock = form.PopulationDock;
    // Shown in both, so that the field's area is the same: the window then
    // feeds the plot or not.
    dock->show();
    if (!plotted)
        form.PopulationDock = nullptr;
    TBlockUniverse soup;
    PutSoup(soup, Side, 2027);
    TCellsSnapshot start;
    start.Take(soup);
    ViewOptions->ShowEvery = everyGeneration ? 1 : ShowAsFastAsPossible;
    ViewOptions->DelayIndex = 0;
    ViewOptions->DelayTime = 0;
    for (auto _ : State) {
        State.PauseTiming();
        form.ChangePattern([&](TEngineRun& Pattern) { start.Restore(Pattern); });
        form.SetGeneration(0);
        dock->Restart();
        ViewOptions->StopGeneration = generations;
        State.ResumeTiming();
        form.StartRun();
        bool done = false;
        while (!done) {
            form.AppIdle(nullptr, done);
            QCoreApplication::processEvents();
        }
    }
    if (form.Generation() != generations)
        throw std::runtime_error("the run did not reach its stop generation");
    if (plotted && dock->Series().Samples().back().Population != form.Field().Population())
        throw std::runtime_error("the plot's last count is not the field's");
    form.PopulationDock = dock;
    State.counters["samples"] =
        plotted ? static_cast<double>(dock->Series().Samples().size()) : 0.0;
    State.counters["gen/s"] = benchmark::Counter(
        static_cast<double>(generations * State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunWithPlot)
    ->ArgsProduct({{1, 0}, {0, 1, 0, 1}})
    ->ArgNames({"every", "plot"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// The two costs the plot adds, each paid at most so often (the dock's
// SampleGap and RedrawGap): a sample of the soup's count and box, and a
// redraw of a full plot.
void BM_SampleTheSoup(benchmark::State& State) {
    TBlockUniverse soup;
    PutSoup(soup, Side, 2027);
    TPopulationSample sample;
    for (auto _ : State)
        benchmark::DoNotOptimize(sample = SampleOf(0, soup));
    State.counters["population"] = static_cast<double>(sample.Population);
}
BENCHMARK(BM_SampleTheSoup)->Unit(benchmark::kMicrosecond);

void BM_RedrawAFullPlot(benchmark::State& State) {
    TMainForm form;
    form.resize(900, 700);
    form.show();
    TPopulationDock& dock = *form.PopulationDock;
    dock.show();
    for (int64_t generation = 0;
         dock.Series().Samples().size() < TPopulationSeries::DefaultCapacity; ++generation)
        dock.Reached(
            generation,
            [generation] {
                return TPopulationSample{generation, static_cast<uint64_t>(generation % 977) * 100,
                                         1, 1};
            },
            true);
    QWidget& plot = *dock.Plot();
    QImage image(plot.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State)
        plot.render(&image);
    State.counters["samples"] = static_cast<double>(dock.Series().Samples().size());
    State.SetLabel(std::to_string(plot.width()) + " x " + std::to_string(plot.height()));
}
BENCHMARK(BM_RedrawAFullPlot)->Unit(benchmark::kMicrosecond);

} // namespace
