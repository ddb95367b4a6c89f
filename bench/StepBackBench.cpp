// Step Back on a 1000 x 1000 soup run 5000 generations, every one shown:
// the time to step back one generation (and ten in a row) from the
// snapshots a 64 MB budget kept, checked against the population the run
// had there; and what keeping the history costs a run that shows every
// generation, against the run alone.
#include "BenchSoup.h"
#include "BlockUniverse.h"
#include "StepBackStore.h"
#include "life_kernel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t Side = 1000;
constexpr int64_t Generations = 5000;

struct TRunHistory {
    TStepBackStore Store;
    std::vector<uint64_t> Populations; // of every generation
};

const TRunHistory& History() {
    static TRunHistory* history = [] {
        BuildKernelTables();
        auto* made = new TRunHistory;
        TBlockUniverse run(1);
        PutSoup(run, Side, 2026);
        for (int64_t generation = 0; generation <= Generations; ++generation) {
            made->Store.Shown(run, generation);
            made->Populations.push_back(run.Population());
            if (generation < Generations)
                run.Step(1);
        }
        return made;
    }();
    return *history;
}

void StepsBack(benchmark::State& State, int Count) {
    const TRunHistory& history = History();
    for (auto _ : State) {
        State.PauseTiming();
        TStepBackStore store = history.Store;
        TBlockUniverse universe;
        State.ResumeTiming();
        std::optional<int64_t> generation;
        for (int i = 0; i < Count; ++i)
            generation = store.StepBack(universe);
        State.PauseTiming();
        const int64_t expected = Generations - Count;
        if (generation != expected || universe.Population() != history.Populations[expected])
            State.SkipWithError("stepped back to the wrong cells");
        State.ResumeTiming();
    }
    State.counters["snapshots"] = static_cast<double>(history.Store.SnapshotCount());
    State.counters["MB"] = static_cast<double>(history.Store.MemoryBytes()) / (1 << 20);
}

void BM_StepBackOne(benchmark::State& State) {
    StepsBack(State, 1);
}
BENCHMARK(BM_StepBackOne)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StepBackTenInARow(benchmark::State& State) {
    StepsBack(State, 10);
}
BENCHMARK(BM_StepBackTenInARow)->Unit(benchmark::kMillisecond)->UseRealTime();

// 500 generations of the soup, one a display, with and without the history.
void RunShowingEach(benchmark::State& State, bool Keep) {
    BuildKernelTables();
    for (auto _ : State) {
        State.PauseTiming();
        TBlockUniverse run(1);
        PutSoup(run, Side, 2026);
        TStepBackStore store;
        State.ResumeTiming();
        for (int64_t generation = 0; generation < 500; ++generation) {
            run.Step(1);
            if (Keep)
                store.Shown(run, run.Generation());
        }
        benchmark::DoNotOptimize(run.Population());
    }
}

void BM_RunAlone(benchmark::State& State) {
    RunShowingEach(State, false);
}
BENCHMARK(BM_RunAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunKeepingHistory(benchmark::State& State) {
    RunShowingEach(State, true);
}
BENCHMARK(BM_RunKeepingHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
