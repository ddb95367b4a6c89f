// Helpers for the engine tests: live cells as a plain set, an independent
// cell-by-cell Life rule to compare the field's generation step against, a
// check of the field's storage invariants and a block-for-block comparison.
#pragma once

#include "InfField.h"
#include "LiveCellWalk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct TCell {
    int64_t X;
    int64_t Y;
    bool operator==(const TCell&) const = default;
};

struct TCellHash {
    size_t operator()(const TCell& Cell) const {
        return std::hash<int64_t>()(Cell.X * 0x9E3779B97F4A7C15ll ^ Cell.Y);
    }
};

using TCellSet = std::unordered_set<TCell, TCellHash>;

inline constexpr int64_t BoardMin = -2147483648ll;
inline constexpr int64_t BoardMax = 2147483647ll;

inline bool OnBoard(const TCell& Cell) {
    return Cell.X >= BoardMin && Cell.X <= BoardMax && Cell.Y >= BoardMin && Cell.Y <= BoardMax;
}

// One generation by the rule, cell by cell, on a plane without an edge.
inline TCellSet PlaneStep(const TCellSet& Cells) {
    std::unordered_map<TCell, int, TCellHash> counts;
    counts.reserve(Cells.size() * 9);
    for (const TCell& cell : Cells)
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0)
                    ++counts[TCell{cell.X + dx, cell.Y + dy}];
    TCellSet next;
    for (const auto& [cell, neighbours] : counts)
        if (neighbours == 3 || (neighbours == 2 && Cells.count(cell) != 0))
            next.insert(cell);
    return next;
}

// One generation as the block field computes it: cells beyond the 32-bit board are dropped.
inline TCellSet ReferenceStep(const TCellSet& Cells) {
    TCellSet next = PlaneStep(Cells);
    std::erase_if(next, [](const TCell& Cell) { return !OnBoard(Cell); });
    return next;
}

inline TCellSet ReferenceSteps(TCellSet Cells, int Generations) {
    for (int generation = 0; generation < Generations; ++generation)
        Cells = ReferenceStep(Cells);
    return Cells;
}

inline void FillField(TInfiniteLifeField& Field, const TCellSet& Cells) {
    for (const TCell& cell : Cells)
        Field.SetCell(static_cast<int32_t>(cell.X), static_cast<int32_t>(cell.Y), 1);
}

// Every live cell of the field, read from the stored blocks.
inline TCellSet FieldCells(const TInfiniteLifeField& Field) {
    TCellSet cells;
    ForEachLiveCell(Field, [&](int64_t X, int64_t Y) { cells.insert(TCell{X, Y}); });
    return cells;
}

inline int PopCount(const TLifeBlock& Block) {
    int total = 0;
    for (uint8_t byte : Block.Bits)
        total += __builtin_popcount(byte);
    return total;
}

// Sorted lines and blocks, keys on the board, right populations, and - for a
// field written by the generation step - no empty block.
inline void ExpectSoundStorage(const TInfiniteLifeField& Field, bool EmptyBlocksAllowed) {
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        EXPECT_GE(line.Key, MinBlockKey);
        EXPECT_LE(line.Key, MaxBlockKey);
        EXPECT_GT(line.BlockCount, 0);
        if (lineIndex > 0) {
            EXPECT_LT(Field.Line(lineIndex - 1).Key, line.Key);
        }
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
            const TLifeBlock& block = *line.MassBlocks[blockIndex];
            EXPECT_GE(block.Key, MinBlockKey);
            EXPECT_LE(block.Key, MaxBlockKey);
            if (blockIndex > 0) {
                EXPECT_LT(line.MassBlocks[blockIndex - 1]->Key, block.Key);
            }
            EXPECT_EQ(block.Population, PopCount(block));
            if (!EmptyBlocksAllowed) {
                EXPECT_GT(block.Population, 0);
            }
        }
    }
}

inline bool SameRange(const TRowRange& First, const TRowRange& Second) {
    return First.Top == Second.Top && First.Bottom == Second.Bottom;
}

// Same line and block keys and capacities, cells, populations and row ranges:
// what writing the same cells in two ways must give alike.
inline ::testing::AssertionResult SameFieldStorage(const TInfiniteLifeField& Actual,
                                                   const TInfiniteLifeField& Expected) {
    if (Actual.LineCount() != Expected.LineCount() ||
        Actual.LineCapacity() != Expected.LineCapacity())
        return ::testing::AssertionFailure()
               << Actual.LineCount() << " lines, expected " << Expected.LineCount();
    for (int16_t lineIndex = 0; lineIndex < Actual.LineCount(); ++lineIndex) {
        const TLifeLine& actual = Actual.Line(lineIndex);
        const TLifeLine& expected = Expected.Line(lineIndex);
        if (actual.Key != expected.Key || actual.BlockCount != expected.BlockCount ||
            actual.BlockCapacity != expected.BlockCapacity)
            return ::testing::AssertionFailure() << "line " << expected.Key << " differs";
        for (int16_t blockIndex = 0; blockIndex < actual.BlockCount; ++blockIndex) {
            const TLifeBlock& got = *actual.MassBlocks[blockIndex];
            const TLifeBlock& want = *expected.MassBlocks[blockIndex];
            if (got.Key != want.Key || got.Population != want.Population ||
                std::memcmp(got.Bits, want.Bits, sizeof got.Bits) != 0 ||
                !SameRange(got.LiveRows, want.LiveRows) ||
                !SameRange(got.LeftEdgeRows, want.LeftEdgeRows) ||
                !SameRange(got.RightEdgeRows, want.RightEdgeRows))
                return ::testing::AssertionFailure()
                       << "block " << want.Key << " of line " << expected.Key << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

// Random live cells in the rectangle from (Left, Top), Width x Height, with the given density.
inline TCellSet RandomSoup(uint32_t Seed, int64_t Left, int64_t Top, int Width, int Height,
                           double Density) {
    std::mt19937 random(Seed);
    std::bernoulli_distribution live(Density);
    TCellSet cells;
    for (int row = 0; row < Height; ++row)
        for (int column = 0; column < Width; ++column)
            if (live(random))
                cells.insert(TCell{Left + column, Top + row});
    return cells;
}

inline TCellSet Shifted(const TCellSet& Cells, int64_t DX, int64_t DY) {
    TCellSet moved;
    for (const TCell& cell : Cells)
        moved.insert(TCell{cell.X + DX, cell.Y + DY});
    return moved;
}

// Equal cell sets; on a difference, names a few cells that differ.
inline ::testing::AssertionResult SameCells(const TCellSet& Actual, const TCellSet& Expected) {
    if (Actual == Expected)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << Actual.size() << " cells, expected " << Expected.size() << ";";
    int shown = 0;
    for (const TCell& cell : Actual)
        if (Expected.count(cell) == 0 && shown++ < 5)
            failure << " extra (" << cell.X << ", " << cell.Y << ")";
    for (const TCell& cell : Expected)
        if (Actual.count(cell) == 0 && shown++ < 10)
            failure << " missing (" << cell.X << ", " << cell.Y << ")";
    return failure;
}
