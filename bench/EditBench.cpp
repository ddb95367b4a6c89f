// Speed of editing a 4096 x 4096 selection of a random soup: copying it out
// of the field and writing it as RLE, turning it, pasting it back in each
// mode, reading clipboard RLE back, drawing it as a floating paste zoomed
// out; and the undo history's memory for a run of the soup against the
// field's own. The editing goes through the universe interface: the block
// engine as the window runs it, and the paste and the turn on HashLife too.
// Checks each result's live cells against a fresh count, so that a fast
// wrong answer shows.
#include "BlockUniverse.h"
#include "ClipboardPattern.h"
#include "FieldEditing.h"
#include "FieldGrid.h"
#include "HashLifeUniverse.h"
#include "ShrunkGrid.h"
#include "UndoHistory.h"
#include "life_kernel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t Side = 4096;
constexpr TCellRect Selection{0, 0, Side - 1, Side - 1};

// Rows of random bytes: half the cells live.
void FillSoup(TLifeCells& Cells, int32_t SideCells) {
    std::mt19937 random(2026);
    Cells.SetRowBitsWithin({0, 0, SideCells - 1, SideCells - 1}, [&](int64_t, uint8_t* Bits) {
        for (int32_t index = 0; index < SideCells / 8; ++index)
            Bits[index] = static_cast<uint8_t>(random());
    });
}

const TBlockUniverse& Soup() {
    static TBlockUniverse* universe = [] {
        auto* made = new TBlockUniverse;
        FillSoup(*made, Side);
        return made;
    }();
    return *universe;
}

int64_t LiveCount(const TLifeCells& Cells) {
    return static_cast<int64_t>(Cells.Population());
}

// The engine the argument names: 0 the block engine, 1 HashLife.
std::unique_ptr<TLifeUniverse> NewUniverse(int64_t Engine) {
    if (Engine == 1)
        return std::make_unique<THashLifeUniverse>();
    return std::make_unique<TBlockUniverse>();
}

void Check(benchmark::State& State, int64_t Got, int64_t Expected) {
    if (Got != Expected)
        State.SkipWithError(
            ("wrong live count " + std::to_string(Got) + ", expected " + std::to_string(Expected))
                .c_str());
}

void CountCells(benchmark::State& State) {
    State.counters["cells/s"] = benchmark::Counter(
        static_cast<double>(State.iterations()) * Side * Side, benchmark::Counter::kIsRate);
}

void BM_CopySelection(benchmark::State& State) {
    const TLifeCells& field = Soup();
    for (auto _ : State) {
        const TCellGrid grid = ReadGrid(field, Selection);
        benchmark::DoNotOptimize(grid.Row(0));
        State.PauseTiming();
        Check(State, grid.LiveCount(), LiveCount(field));
        State.ResumeTiming();
    }
    CountCells(State);
}

void BM_CopySelectionAsRle(benchmark::State& State) {
    const TLifeCells& field = Soup();
    size_t bytes = 0;
    for (auto _ : State) {
        const std::string text = GridToRle(ReadGrid(field, Selection));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    State.counters["RLE MB"] = static_cast<double>(bytes) / 1e6;
    CountCells(State);
}

void BM_RotateSelection(benchmark::State& State) {
    const TCellGrid grid = ReadGrid(Soup(), Selection);
    for (auto _ : State) {
        const TCellGrid turned = RotateClockwise(grid);
        benchmark::DoNotOptimize(turned.Row(0));
        State.PauseTiming();
        Check(State, turned.LiveCount(), grid.LiveCount());
        State.ResumeTiming();
    }
    CountCells(State);
}

// Pasting the selection somewhere empty, in the mode the first argument
// names, on the engine the second one names.
void BM_PasteSelection(benchmark::State& State) {
    const TCellGrid grid = ReadGrid(Soup(), Selection);
    const auto mode = static_cast<TPasteMode>(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        const auto field = NewUniverse(State.range(1));
        State.ResumeTiming();
        WriteGrid(*field, grid, 100000, -7, mode);
        State.PauseTiming();
        Check(State, LiveCount(*field), grid.LiveCount());
        State.ResumeTiming();
    }
    CountCells(State);
}

void BM_PasteClipboardRle(benchmark::State& State) {
    const std::string text = GridToRle(ReadGrid(Soup(), Selection));
    const int64_t live = LiveCount(Soup());
    for (auto _ : State) {
        const TCellGrid grid = GridOfCells(ParseClipboardPattern(text).Cells);
        State.PauseTiming();
        Check(State, grid.LiveCount(), live);
        State.ResumeTiming();
    }
    CountCells(State);
}

// The floating paste's picture zoomed out, as each pointer move redraws it:
// the soup's squares at 1 : 2^Shrink on the rows of a 1920 x 1080 view.
void BM_FloatingPasteZoomedOut(benchmark::State& State) {
    const TCellGrid grid = ReadGrid(Soup(), Selection);
    const auto shrink = static_cast<int32_t>(State.range(0));
    constexpr int32_t ViewWidth = 1920;
    constexpr int32_t ViewHeight = 1080;
    // The squares lit cell by cell, to check the picture against.
    int64_t expected = 0;
    std::vector<uint8_t> squares(size_t{ViewWidth} * ViewHeight, 0);
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = 0; x < Side; ++x)
            if (grid.Cell(x, y) && (x >> shrink) < ViewWidth && (y >> shrink) < ViewHeight)
                squares[static_cast<size_t>(y >> shrink) * ViewWidth + (x >> shrink)] = 1;
    for (const uint8_t square : squares)
        expected += square;
    std::vector<uint8_t> lit;
    std::vector<uint8_t> scratch;
    for (auto _ : State) {
        int64_t shown = 0;
        for (int32_t row = 0; row < ViewHeight; ++row) {
            LitSquares(grid, {0, 0, shrink, row, 0, ViewWidth}, lit, scratch);
            for (const uint8_t square : lit)
                shown += square;
        }
        State.PauseTiming();
        Check(State, shown, expected);
        State.ResumeTiming();
    }
    CountCells(State);
}

// Turn and undo as the window does them: one step each on the field of
// the engine the argument names.
void BM_TurnSelectionInField(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        const auto field = NewUniverse(State.range(0));
        FillSoup(*field, Side);
        TFieldEditing editing;
        editing.Select(Selection);
        State.ResumeTiming();
        editing.Turn(*field, 0, gtClockwise);
        editing.Undo(*field);
    }
    CountCells(State);
}

// A run of the soup, undone: the history's bytes against the field's.
void BM_UndoRunMemory(benchmark::State& State) {
    BuildKernelTables();
    int64_t history = 0;
    int64_t fieldBytes = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto field = std::make_unique<TBlockUniverse>();
        FillSoup(*field, Side);
        const int64_t start = LiveCount(*field);
        TUndoHistory undo;
        State.ResumeTiming();
        undo.BeginStep(*field, 0, ukRun, "Run");
        undo.TouchAll(*field);
        field->Step(80);
        undo.EndStep(*field, 80);
        fieldBytes = field->Field().MemoryBytes();
        history = undo.MemoryBytes();
        undo.Undo(*field);
        State.PauseTiming();
        Check(State, LiveCount(*field), start);
        State.ResumeTiming();
    }
    State.counters["history MB"] = static_cast<double>(history) / 1e6;
    State.counters["field MB"] = static_cast<double>(fieldBytes) / 1e6;
}

} // namespace

BENCHMARK(BM_CopySelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySelectionAsRle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteSelection)
    ->ArgsProduct({{pmCopy, pmOr, pmXor}, {0, 1}})
    ->ArgNames({"mode", "hash"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteClipboardRle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatingPasteZoomedOut)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnSelectionInField)->Arg(0)->Arg(1)->ArgName("hash")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRunMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
