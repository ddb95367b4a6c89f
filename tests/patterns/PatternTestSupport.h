// Helpers for the pattern tests: a field's live cells as a sorted set read
// straight from its blocks, and files written into a fresh temporary folder.
#pragma once

#include "InfField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include <unistd.h>

using TCellSet = std::set<std::pair<int64_t, int64_t>>; // (x, y)

inline TCellSet LiveCells(const TInfiniteLifeField& Field)
{
    TCellSet cells;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
            const TLifeBlock& block = *line.MassBlocks[blockIndex];
            for (int row = 0; row < BlockSize; ++row)
                for (int column = 0; column < BlockSize; ++column)
                    if (block.Bits[row * BlockRowBytes + column / 8] & (0x80 >> (column % 8)))
                        cells.emplace(int64_t{block.Key} * BlockSize + column,
                                      int64_t{line.Key} * BlockSize + row);
        }
    }
    return cells;
}

inline TCellSet Shifted(const TCellSet& Cells, int64_t DX, int64_t DY)
{
    TCellSet shifted;
    for (const auto& [x, y] : Cells)
        shifted.emplace(x + DX, y + DY);
    return shifted;
}

// The cells moved so that their bounding box starts at (0, 0).
inline TCellSet Normalised(const TCellSet& Cells)
{
    int64_t left = INT64_MAX;
    int64_t top = INT64_MAX;
    for (const auto& [x, y] : Cells) {
        left = std::min(left, x);
        top = std::min(top, y);
    }
    return Shifted(Cells, -left, -top);
}

// A temporary folder per test, removed afterwards.
class TTempFolder {
public:
    TTempFolder()
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        FPath = std::filesystem::temp_directory_path() /
                ("quorvan-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::create_directories(FPath);
    }
    ~TTempFolder() { std::filesystem::remove_all(FPath); }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // Writes Content to Name inside the folder and returns its path.
    std::string Write(const std::string& Name, const std::string& Content) const
    {
        const std::string path = (FPath / Name).string();
        std::ofstream file(path, std::ios::binary);
        file << Content;
        return path;
    }
    std::string Path(const std::string& Name) const { return (FPath / Name).string(); }

private:
    std::filesystem::path FPath;
};

inline std::string ReadBack(const std::string& Path)
{
    std::ifstream file(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
