// Speed of the generation step: one pass over a dense random soup at several
// Counts with either kernel, the soup run on for 2000 generations, and acorn
// to its final generation; and of writing the soup as a pattern loader does.
// Reports generations and cell updates (or cells written) per second and the
// field's peak memory, and checks every population it reports against a
// fresh count of the bits.
#include "InfField.h"
#include "life_kernel.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int32_t SoupSide = 1024;
constexpr int32_t AcornGenerations = 5206;
constexpr int32_t AcornPopulation = 633;

void FillSoup(TInfiniteLifeField& Field) {
    std::mt19937 random(2026);
    for (int32_t y = 0; y < SoupSide; ++y)
        for (int32_t x = 0; x < SoupSide; x += 32) {
            const uint32_t bits = static_cast<uint32_t>(random());
            for (int32_t bit = 0; bit < 32; ++bit)
                if ((bits >> bit) & 1u)
                    Field.SetCell(x + bit, y, 1);
        }
}

void FillAcorn(TInfiniteLifeField& Field) {
    const int32_t cells[7][2] = {{1, 0}, {3, 1}, {0, 2}, {1, 2}, {4, 2}, {5, 2}, {6, 2}};
    for (const auto& cell : cells)
        Field.SetCell(cell[0], cell[1], 1);
}

// Population counted from the bits, independent of the stored Population fields.
int64_t FreshCount(const TInfiniteLifeField& Field) {
    int64_t total = 0;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex)
            for (uint8_t byte : line.MassBlocks[blockIndex]->Bits)
                total += std::popcount(byte);
    }
    return total;
}

// Block positions the step visits: those with a stored block in their 3 x 3 neighbourhood.
int64_t VisitedBlocks(const TInfiniteLifeField& Field) {
    std::set<std::pair<int32_t, int32_t>> positions;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex)
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    positions.insert({line.Key + dy, line.MassBlocks[blockIndex]->Key + dx});
    }
    return static_cast<int64_t>(positions.size());
}

bool PopulationChecks(benchmark::State& State, const TInfiniteLifeField& Field) {
    if (Field.CountFishes() != FreshCount(Field)) {
        State.SkipWithError("stored population differs from a fresh count");
        return false;
    }
    return true;
}

// One pass of Count generations from a fresh 1024 x 1024 soup, half its cells
// live, with the table kernel (second argument 0) or the bit-parallel one (1),
// on one thread or on as many as the step finds useful (third argument 0).
// Reuse is off: the same pass repeated would otherwise be taken from its record.
void SoupStep(benchmark::State& State) {
    const int16_t count = static_cast<int16_t>(State.range(0));
    TInfiniteLifeField::TStepOptions options;
    options.FastKernel = State.range(1) != 0;
    options.ReuseResults = false;
    options.Threads = static_cast<int16_t>(State.range(2));
    TInfiniteLifeField source;
    TInfiniteLifeField destination;
    destination.SetStepOptions(options);
    FillSoup(source);
    for (auto _ : State) {
        destination.CalcGenerations(source, count);
        benchmark::DoNotOptimize(destination.LineCount());
    }
    if (!PopulationChecks(State, destination))
        return;

    // The same generations one at a time must give the same cells.
    TInfiniteLifeField single[2];
    single[0].SetStepOptions(options);
    single[1].SetStepOptions(options);
    single[0].CalcGenerations(source, 0);
    for (int16_t generation = 0; generation < count; ++generation)
        single[(generation + 1) % 2].CalcGenerations(single[generation % 2], 1);
    if (single[count % 2].CountFishes() != destination.CountFishes()) {
        State.SkipWithError("Count at once differs from single generations");
        return;
    }

    const double passes = static_cast<double>(State.iterations());
    const double visited = static_cast<double>(VisitedBlocks(source));
    State.counters["gens_per_s"] = benchmark::Counter(passes * count, benchmark::Counter::kIsRate);
    State.counters["cell_updates_per_s"] =
        benchmark::Counter(passes * count * visited * 16384.0, benchmark::Counter::kIsRate);
    State.counters["population"] = static_cast<double>(destination.CountFishes());
    State.counters["peak_field_bytes"] =
        static_cast<double>(std::max(source.MemoryBytes(), destination.MemoryBytes()));
    State.counters["shared_bytes"] = static_cast<double>(TInfiniteLifeField::SharedMemoryBytes());
}
BENCHMARK(SoupStep)
    ->ArgsProduct({{1, 4, 8}, {0, 1}, {1, 0}})
    ->ArgNames({"count", "fast", "threads"})
    ->Unit(benchmark::kMillisecond);

// The soup run on for 2000 generations in passes of Count, the fields
// alternating as in the window; cell updates count every visited position.
void SoupRun(benchmark::State& State) {
    const int16_t count = static_cast<int16_t>(State.range(0));
    constexpr int32_t generations = 2000;
    std::unique_ptr<TInfiniteLifeField[]> fields;
    int64_t visited = 0;
    int current = 0;
    for (auto _ : State) {
        State.PauseTiming();
        // New fields every run, as for the acorn.
        fields.reset();
        fields = std::make_unique<TInfiniteLifeField[]>(2);
        FillSoup(fields[0]);
        current = 0;
        visited = 0;
        State.ResumeTiming();
        for (int32_t done = 0; done < generations; done += count) {
            State.PauseTiming();
            visited += VisitedBlocks(fields[current]) * count;
            State.ResumeTiming();
            fields[1 - current].CalcGenerations(fields[current], count);
            current = 1 - current;
        }
    }
    if (!PopulationChecks(State, fields[current]))
        return;
    const double runs = static_cast<double>(State.iterations());
    State.counters["gens_per_s"] =
        benchmark::Counter(runs * generations, benchmark::Counter::kIsRate);
    State.counters["cell_updates_per_s"] = benchmark::Counter(
        runs * static_cast<double>(visited) * 16384.0, benchmark::Counter::kIsRate);
    State.counters["population"] = static_cast<double>(fields[current].CountFishes());
}
BENCHMARK(SoupRun)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2);

// Runs acorn to its final generation in passes of Count; returns the field
// holding the result and adds up what the passes visited and held.
TInfiniteLifeField& RunAcorn(TInfiniteLifeField (&Fields)[2], int16_t Count, int64_t* Visited,
                             int64_t* PeakBytes) {
    Fields[0].ClearField();
    FillAcorn(Fields[0]);
    int current = 0;
    for (int32_t done = 0; done < AcornGenerations;) {
        const int16_t step =
            static_cast<int16_t>(std::min<int32_t>(Count, AcornGenerations - done));
        if (Visited != nullptr)
            *Visited += VisitedBlocks(Fields[current]) * step;
        Fields[1 - current].CalcGenerations(Fields[current], step);
        current = 1 - current;
        done += step;
        if (PeakBytes != nullptr)
            *PeakBytes = std::max(*PeakBytes, Fields[current].MemoryBytes());
    }
    return Fields[current];
}

// Fields of their own for every run: results remembered by the step live as
// long as some field does, and a run that found them all remembered would
// not be a run from the start.
void AcornToTheEnd(benchmark::State& State) {
    const int16_t count = static_cast<int16_t>(State.range(0));
    int32_t population = 0;
    for (auto _ : State) {
        TInfiniteLifeField runFields[2];
        population = RunAcorn(runFields, count, nullptr, nullptr).CountFishes();
    }

    TInfiniteLifeField fields[2];
    int64_t visited = 0;
    int64_t peakBytes = 0;
    const TInfiniteLifeField& result = RunAcorn(fields, count, &visited, &peakBytes);
    if (!PopulationChecks(State, result))
        return;
    if (population != AcornPopulation || result.CountFishes() != AcornPopulation) {
        State.SkipWithError("acorn did not end with 633 cells");
        return;
    }
    const double runs = static_cast<double>(State.iterations());
    State.counters["gens_per_s"] =
        benchmark::Counter(runs * AcornGenerations, benchmark::Counter::kIsRate);
    State.counters["cell_updates_per_s"] = benchmark::Counter(
        runs * static_cast<double>(visited) * 16384.0, benchmark::Counter::kIsRate);
    State.counters["population"] = population;
    State.counters["peak_field_bytes"] = static_cast<double>(peakBytes);
}
BENCHMARK(AcornToTheEnd)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The soup's live runs, row by row, as a pattern reader hands them over.
struct TSoupRun {
    int32_t X;
    int32_t Y;
    int32_t Length;
};

std::vector<TSoupRun> SoupRuns() {
    TInfiniteLifeField field;
    FillSoup(field);
    std::vector<TSoupRun> runs;
    uint8_t row[SoupSide / 8 + 1];
    for (int32_t y = 0; y < SoupSide; ++y) {
        field.ReadRowSpan(row, 0, y, SoupSide);
        for (int32_t x = 0; x < SoupSide; ++x) {
            if ((row[x / 8] & (128 >> (x % 8))) == 0)
                continue;
            if (!runs.empty() && runs.back().Y == y && runs.back().X + runs.back().Length == x)
                ++runs.back().Length;
            else
                runs.push_back({x, y, 1});
        }
    }
    return runs;
}

// Writing the soup's runs into an empty field: cell by cell with SetCell
// (argument 0) or a run at a time with SetCellRun (1).
void SoupWrite(benchmark::State& State) {
    const bool byRuns = State.range(0) != 0;
    const std::vector<TSoupRun> runs = SoupRuns();
    int64_t cells = 0;
    for (const TSoupRun& run : runs)
        cells += run.Length;
    TInfiniteLifeField field;
    for (auto _ : State) {
        State.PauseTiming();
        field.ClearField();
        State.ResumeTiming();
        for (const TSoupRun& run : runs) {
            if (byRuns) {
                field.SetCellRun(run.X, run.Y, run.Length, 1);
                continue;
            }
            for (int32_t offset = 0; offset < run.Length; ++offset)
                field.SetCell(run.X + offset, run.Y, 1);
        }
        benchmark::DoNotOptimize(field.LineCount());
    }
    if (!PopulationChecks(State, field))
        return;
    if (field.CountFishes() != cells) {
        State.SkipWithError("the field does not hold the soup's cells");
        return;
    }
    const double passes = static_cast<double>(State.iterations());
    State.counters["cells_per_s"] =
        benchmark::Counter(passes * static_cast<double>(cells), benchmark::Counter::kIsRate);
    State.counters["runs_per_s"] =
        benchmark::Counter(passes * static_cast<double>(runs.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(SoupWrite)->Arg(0)->Arg(1)->ArgName("runs")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    BuildKernelTables();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
