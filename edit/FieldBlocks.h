// Whole blocks of a field as editing keeps them: the cells of one stored
// block read out, written back, and the blocks of a rectangle visited, so
// that the undo history and the starting pattern store a field's changed
// blocks instead of its cells. Standard library only.
#pragma once

#include "InfField.h"

#include <cstdint>
#include <functional>
#include <vector>

// A block's place: its column and row keys (BlockKeyOf of its cells).
struct TBlockKey {
    int32_t X;
    int32_t Y;
    auto operator<=>(const TBlockKey&) const = default;
};

// The 128 x 128 cells of a block as stored (TLifeBlock::Bits), or empty when
// the block holds no live cell.
using TBlockBits = std::vector<uint8_t>;

constexpr size_t BlockBitsBytes = BlockSize * BlockRowBytes;

// A rectangle of block keys, both corners included.
struct TBlockRect {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
};

// The cells of the block at Key, empty when it is missing or holds none.
TBlockBits ReadBlockBits(const TInfiniteLifeField& Field, TBlockKey Key);
// Replaces the cells of the block at Key: empty Bits clears them without
// creating the block.
void WriteBlockBits(TInfiniteLifeField& Field, TBlockKey Key, const TBlockBits& Bits);
// Calls Visit for every stored block inside Rect, by rows, then columns.
void ForEachBlockIn(const TInfiniteLifeField& Field, const TBlockRect& Rect,
                    const std::function<void(TBlockKey, const TLifeBlock&)>& Visit);
// Every block of the board.
constexpr TBlockRect WholeBoard{MinBlockKey, MinBlockKey, MaxBlockKey, MaxBlockKey};

// The live blocks of a field at one moment, to put back later whole.
class TFieldSnapshot {
public:
    void Take(const TInfiniteLifeField& Field);
    // Clears Field and writes the blocks back.
    void Restore(TInfiniteLifeField& Field) const;
    bool Empty() const { return FBlocks.empty(); }
    int64_t MemoryBytes() const;

private:
    std::vector<std::pair<TBlockKey, TBlockBits>> FBlocks;
};
