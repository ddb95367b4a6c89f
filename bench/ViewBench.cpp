// What a user sees of the speed: a run that shows every generation of a
// 1024 x 1024 random soup in a window of the design size, measured the way
// the status bar measures it; and the cost of drawing a full-HD view at zoom 1
// against one generation step of the same soup; and zoomed out, a full-HD
// view of a 4096 x 4096 soup at 1:2, 1:4, 1:16 and of the whole board,
// against one generation step of that soup.
#include "BenchSoup.h"
#include "BlockUniverse.h"
#include "MainFm.h"
#include "QtCanvas.h"
#include "StatusText.h"
#include "VParamDg.h"
#include "ViewField.h"

#include <QCoreApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t SoupSide = 1024;
constexpr int32_t BigSoupSide = 4096;

// Half of the cells live, centred on cell (0, 0).
void PutSoup(TLifeCells& Cells, int32_t Side = SoupSide) {
    PutSoup(Cells, Side, 20261222, -Side / 2, -Side / 2);
}

// The 4096 x 4096 soup, made once for all the benchmarks that draw or step it.
TBlockUniverse& BigSoup() {
    static TBlockUniverse* soup = [] {
        auto* universe = new TBlockUniverse;
        PutSoup(*universe, BigSoupSide);
        return universe;
    }();
    return *soup;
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
    form.ChangePattern([](TEngineRun& Pattern) { PutSoup(Pattern); });
    ViewOptions->ShowEvery = 1;
    ViewOptions->DelayIndex = 0;
    ViewOptions->DelayTime = 0;
    form.StartRun();
    const auto population = static_cast<double>(form.Field().Population());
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
    TBlockUniverse soup;
    PutSoup(soup);
    TViewInfiniteLifeField field(soup);
    field.SetSurface(&surface);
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

// The 4096 x 4096 soup zoomed out to 1 : 2^k (k from the argument; 0 for the
// deepest scale, which shows the whole board) in a full-HD paint box. A fast
// wrong picture is caught by the count of fish pixels it reports.
void BM_DrawZoomedOutBigSoup(benchmark::State& State) {
    TFullHd surface;
    TViewInfiniteLifeField field(BigSoup());
    field.SetSurface(&surface);
    const int16_t zoom = State.range(0) > 0 ? static_cast<int16_t>(-State.range(0))
                                            : DeepestZoom(surface.SurfaceWidth() - RulerWidth,
                                                          surface.SurfaceHeight() - RulerWidth);
    QImage image(1920, 1080, QImage::Format_RGB32);
    TQtCanvas canvas(image);
    canvas.SetBrushColor(Qt::lightGray);
    canvas.SetTextColor(Qt::black);
    for (auto _ : State) {
        field.DrawView(canvas, 0, 0, zoom);
        benchmark::DoNotOptimize(image.constBits());
    }
    const QRgb fish = image.pixel(field.FOriginPixelX, field.FOriginPixelY);
    int64_t fishPixels = 0;
    for (int32_t y = 0; y < field.FAreaHeight; ++y)
        for (int32_t x = 0; x < field.FAreaWidth; ++x)
            fishPixels += image.pixel(x, y) == fish ? 1 : 0;
    State.counters["fish_pixels"] = static_cast<double>(fishPixels);
    State.SetLabel(ZoomItemText(zoom));
}
BENCHMARK(BM_DrawZoomedOutBigSoup)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_GenerationStepOfTheBigSoup(benchmark::State& State) {
    TInfiniteLifeField next;
    TInfiniteLifeField::TStepOptions options;
    options.ReuseResults = false;
    next.SetStepOptions(options);
    for (auto _ : State)
        next.CalcGenerations(BigSoup().Field(), 1);
    State.counters["population"] = next.CountFishes();
    State.counters["cells/s"] =
        benchmark::Counter(static_cast<double>(BigSoupSide) * BigSoupSide * State.iterations(),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerationStepOfTheBigSoup)->Unit(benchmark::kMillisecond);

void BM_GenerationStepOfTheSoup(benchmark::State& State) {
    TBlockUniverse soup;
    TInfiniteLifeField next;
    PutSoup(soup);
    // Repeating one step into the same field would only measure the reuse of
    // its results; a run of the window computes each step afresh.
    TInfiniteLifeField::TStepOptions options;
    options.ReuseResults = false;
    next.SetStepOptions(options);
    for (auto _ : State)
        next.CalcGenerations(soup.Field(), 1);
    // A fast wrong step is caught: the step must keep a plausible population.
    State.counters["population"] = next.CountFishes();
    State.counters["cells/s"] = benchmark::Counter(
        static_cast<double>(SoupSide) * SoupSide * State.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerationStepOfTheSoup)->Unit(benchmark::kMillisecond);

} // namespace
