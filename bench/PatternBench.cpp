// Speed and memory of reading and writing pattern files: a 4096 x 4096 soup
// as RLE read and placed, the same saved (to a temporary file, synced and
// renamed), and the hostile case of a 2 x 2 block on every corner of 640 x
// 640 blocks (a 4.9 MB RLE) loaded within the budget and refused above it.
// Reports bytes read per second, blocks and the field's memory.
#include "BlockUniverse.h"
#include "InfField.h"
#include "PatternFile.h"
#include "RlePattern.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace {

std::string TemporaryPath(const std::string& Name) {
    return (std::filesystem::temp_directory_path() /
            ("quorvan-bench-" + std::to_string(::getpid()) + "-" + Name))
        .string();
}

std::string WriteFile(const std::string& Name, const std::string& Content) {
    const std::string path = TemporaryPath(Name);
    std::ofstream(path, std::ios::binary) << Content;
    return path;
}

std::string SoupRle() {
    constexpr int32_t Side = 4096;
    TBlockUniverse field;
    std::mt19937 random(2026);
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = 0; x < Side; x += 32) {
            const uint32_t bits = static_cast<uint32_t>(random());
            for (int32_t bit = 0; bit < 32; ++bit)
                if ((bits >> bit) & 1u)
                    field.SetCell(x + bit, y, true);
        }
    return FormatRle(field, {});
}

std::string CornerBlocksRle() {
    constexpr int Blocks = 640;
    std::string row = "b";
    for (int column = 0; column < Blocks; ++column)
        row += "2o126b";
    std::string rle = "#R -2 -1\nx = 81920, y = 81920\n";
    for (int band = 0; band < Blocks; ++band)
        rle += row + "$" + row + "127$\n";
    return rle + "!\n";
}

int64_t BlockCount(const TInfiniteLifeField& Field) {
    int64_t blocks = 0;
    for (int16_t line = 0; line < Field.LineCount(); ++line)
        blocks += Field.Line(line).BlockCount;
    return blocks;
}

void Load(benchmark::State& State, const std::string& Path, int64_t Bytes) {
    int64_t blocks = 0;
    int64_t memory = 0;
    for (auto _ : State) {
        TBlockUniverse universe;
        LoadPatternFile(universe, Path);
        blocks = BlockCount(universe.Field());
        memory = universe.Field().MemoryBytes();
    }
    State.SetBytesProcessed(State.iterations() * Bytes);
    State.counters["blocks"] = static_cast<double>(blocks);
    State.counters["field_MB"] = static_cast<double>(memory) / (1 << 20);
}

void BM_LoadSoupRle(benchmark::State& State) {
    const std::string rle = SoupRle();
    const std::string path = WriteFile("soup.rle", rle);
    Load(State, path, static_cast<int64_t>(rle.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSoupRle)->Unit(benchmark::kMillisecond);

void BM_SaveSoupRleAtomically(benchmark::State& State) {
    const std::string source = WriteFile("soup-source.rle", SoupRle());
    TBlockUniverse field;
    LoadPatternFile(field, source);
    const std::string path = TemporaryPath("soup-saved.rle");
    for (auto _ : State)
        SavePatternFile(field, path, {});
    State.SetBytesProcessed(State.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(source);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveSoupRleAtomically)->Unit(benchmark::kMillisecond);

void BM_LoadCornerBlocks(benchmark::State& State) {
    const std::string rle = CornerBlocksRle();
    const std::string path = WriteFile("corners.rle", rle);
    Load(State, path, static_cast<int64_t>(rle.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadCornerBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefuseCornerBlocksOverBudget(benchmark::State& State) {
    const std::string rle = CornerBlocksRle();
    const std::string path = WriteFile("corners-refused.rle", rle);
    int64_t refused = 0;
    const TBlockUniverse target;
    for (auto _ : State) {
        try {
            ReadPatternFile(path, target, int64_t{256} << 20);
        } catch (const TQuorvanError&) {
            ++refused;
        }
    }
    if (refused != static_cast<int64_t>(State.iterations()))
        State.SkipWithError("the corner blocks were not refused");
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(rle.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_RefuseCornerBlocksOverBudget)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
