// The cells of a board as editing keeps them: squares of 128 x 128 cells
// (tiles) read out, written back, and the live tiles of an area found, so
// that the undo history and the starting pattern store a board's changed
// tiles instead of its cells. Through the universe interface, on either
// engine. Standard library only.
#pragma once

#include "LifeUniverse.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A tile's side is 2^TileLevel cells; tiles lie at multiples of it.
constexpr int TileLevel = 7;
constexpr int64_t TileSide = int64_t{1} << TileLevel;
// The cells of a tile as bits, rows from the top, each as the row visits give it.
constexpr size_t TileBytes = TileSide * TileSide / 8;

// A tile's place: its top left cell divided by TileSide.
struct TTileKey {
    int64_t X;
    int64_t Y;
    auto operator<=>(const TTileKey&) const = default;
};

// The tile's cells (TileBytes), or empty when none lives.
using TTileBits = std::vector<uint8_t>;

TTileKey TileOf(int64_t X, int64_t Y);
TCellArea TileArea(TTileKey Key);
// The cells of the tile at Key; empty when none lives.
TTileBits ReadTile(const TLifeCells& Cells, TTileKey Key);
// Replaces the cells of the tile at Key: empty Bits clears them.
void WriteTile(TLifeCells& Cells, TTileKey Key, const TTileBits& Bits);
// Calls Visit for every tile that meets Area and holds a live cell, with its
// cells: rows of tiles from the top, each from the left.
void ForEachLiveTile(const TLifeCells& Cells, const TCellArea& Area,
                     const std::function<void(TTileKey, TTileBits&&)>& Visit);

// The live tiles of a board at one moment, to put back later whole.
class TCellsSnapshot {
public:
    void Take(const TLifeCells& Cells);
    // Clears Cells and writes the tiles back.
    void Restore(TLifeCells& Cells) const;
    bool Empty() const { return FTiles.empty(); }
    int64_t MemoryBytes() const;

private:
    std::vector<std::pair<TTileKey, TTileBits>> FTiles;
};
