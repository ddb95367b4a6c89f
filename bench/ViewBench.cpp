// What a user sees of the speed: a run that shows every generation of a
// 1024 x 1024 random soup in a window of the design size, measured the way
// the status bar measures it; and the cost of drawing a full-HD view at zoom 1
// against one generation step of the same soup.
#include "Application.h"
#include "MainFm.h"
#include "QtCanvas.h"
#include "StatusText.h"
#include "VParamDg.h"
#include "ViewField.h"
#include "life_kernel.h"

#include <QLabel>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int32_t SoupSide = 1024;

// Half of the cells live, centred on cell (0, 0).
void PutSoup(TInfiniteLifeField& Field) {
    std::mt19937 random(20261222);
    for (int32_t y = 0; y < SoupSide; ++y)
        for (int32_t x = 0; x < SoupSide; ++x)
            if (random() & 1u)
                Field.SetCell(x - SoupSide / 2, y - SoupSide / 2, 1);
}

class TFullHd : public TViewSurface {
public:
    int32_t SurfaceWidth() const override { return 1920; }
    int32_t SurfaceHeight() const override { return 1080; }
};

// Generations per second as the status bar computes them: every generation
// computed and displayed, no delay, in a 598 x 333 window.
void BM_DisplayedRun(benchmark::State& State) {
    TMainForm form;
    form.resize(598, 333);
    form.show();
    PutSoup(*form.FField);
    ViewOptions->ShowEvery = 1;
    ViewOptions->DelayIndex = 0;
    ViewOptions->DelayTime = 0;
    form.StartRun();
    const int32_t population = form.FField->CountFishes();
    for (auto _ : State) {
        bool done = false;
        form.AppIdle(nullptr, done); // compute one generation
        form.AppIdle(nullptr, done); // display it
        QCoreApplication::processEvents();
    }
    form.StopRun();
    bool done = false;
    form.AppIdle(nullptr, done);
    State.counters["gen/s"] =
        benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
    State.counters["start_population"] = population;
    State.SetLabel(form.PanelInfoSpeed->text().toStdString());
}
BENCHMARK(BM_DisplayedRun)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_DrawFullHdView(benchmark::State& State) {
    TFullHd surface;
    TViewInfiniteLifeField field;
    field.SetSurface(&surface);
    PutSoup(field);
    QImage image(1920, 1080, QImage::Format_RGB32);
    TQtCanvas canvas(image);
    for (auto _ : State) {
        field.DrawView(canvas, 0, 0, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
    State.counters["pixels/s"] =
        benchmark::Counter(1920.0 * 1080.0 * State.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawFullHdView)->Unit(benchmark::kMillisecond);

void BM_GenerationStepOfTheSoup(benchmark::State& State) {
    TInfiniteLifeField soup;
    TInfiniteLifeField next;
    PutSoup(soup);
    // Repeating one step into the same field would only measure the reuse of
    // its results; a run of the window computes each step afresh.
    TInfiniteLifeField::TStepOptions options;
    options.ReuseResults = false;
    next.SetStepOptions(options);
    for (auto _ : State)
        next.CalcGenerations(soup, 1);
    // A fast wrong step is caught: the step must keep a plausible population.
    State.counters["population"] = next.CountFishes();
    State.counters["cells/s"] = benchmark::Counter(
        static_cast<double>(SoupSide) * SoupSide * State.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerationStepOfTheSoup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    BuildKernelTables();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseKernelTables();
    return 0;
}
