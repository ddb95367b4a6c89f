#include "CellTiles.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t TileRowBytes = TileSide / 8;
// The most neighbouring tiles of a row read in one visit: a row of 8192 cells.
constexpr int64_t MostTilesARead = 64;

bool AnyLive(const TTileBits& Bits) {
    return std::any_of(Bits.begin(), Bits.end(), [](uint8_t Byte) { return Byte != 0; });
}

// Count neighbouring tiles from First on, read in one visit of their rows
// and handed on one by one, the ones without a live cell left out.
void ReadTileRow(const TLifeCells& Cells, TTileKey First, int64_t Count,
                 const std::function<void(TTileKey, TTileBits&&)>& Visit) {
    std::vector<TTileBits> tiles(static_cast<size_t>(Count), TTileBits(TileBytes, 0));
    const TCellArea first = TileArea(First);
    const TCellArea area{first.Left, first.Top, first.Left + (Count * TileSide - 1), first.Bottom};
    Cells.VisitRowBitsWithin(area, [&](int64_t Y, const uint8_t* Bits) {
        const auto row = static_cast<size_t>(Y - area.Top);
        for (size_t tile = 0; tile < tiles.size(); ++tile)
            std::memcpy(tiles[tile].data() + row * TileRowBytes, Bits + tile * TileRowBytes,
                        TileRowBytes);
    });
    for (size_t tile = 0; tile < tiles.size(); ++tile)
        if (AnyLive(tiles[tile]))
            Visit({First.X + static_cast<int64_t>(tile), First.Y}, std::move(tiles[tile]));
}

} // namespace

TTileKey TileOf(int64_t X, int64_t Y) {
    return {X >> TileLevel, Y >> TileLevel};
}

TCellArea TileArea(TTileKey Key) {
    // Unsigned: the tile at the board's lowest corner shifts back without overflow.
    const auto left = static_cast<int64_t>(static_cast<uint64_t>(Key.X) << TileLevel);
    const auto top = static_cast<int64_t>(static_cast<uint64_t>(Key.Y) << TileLevel);
    return {left, top, left + (TileSide - 1), top + (TileSide - 1)};
}

TTileBits ReadTile(const TLifeCells& Cells, TTileKey Key) {
    TTileBits bits;
    ReadTileRow(Cells, Key, 1, [&](TTileKey, TTileBits&& Tile) { bits = std::move(Tile); });
    return bits;
}

void WriteTile(TLifeCells& Cells, TTileKey Key, const TTileBits& Bits) {
    const TCellArea area = TileArea(Key);
    if (Bits.empty()) {
        Cells.ClearWithin(area);
        return;
    }
    Cells.SetRowBitsWithin(area, [&](int64_t Y, uint8_t* Row) {
        std::memcpy(Row, Bits.data() + static_cast<size_t>(Y - area.Top) * TileRowBytes,
                    TileRowBytes);
    });
}

void ForEachLiveTile(const TLifeCells& Cells, const TCellArea& Area,
                     const std::function<void(TTileKey, TTileBits&&)>& Visit) {
    std::vector<TTileKey> keys;
    Cells.VisitSquaresWithin(TileLevel, Area,
                             [&](int64_t X, int64_t Y) { keys.push_back(TileOf(X, Y)); });
    // Neighbours in a row are read together: one visit costs about what one tile does.
    for (size_t first = 0; first < keys.size();) {
        size_t end = first + 1;
        while (end < keys.size() && keys[end].Y == keys[first].Y &&
               keys[end].X == keys[end - 1].X + 1 &&
               static_cast<int64_t>(end - first) < MostTilesARead)
            ++end;
        ReadTileRow(Cells, keys[first], static_cast<int64_t>(end - first), Visit);
        first = end;
    }
}

void TCellsSnapshot::Take(const TLifeCells& Cells) {
    FTiles.clear();
    ForEachLiveTile(Cells, Cells.Board(), [&](TTileKey Key, TTileBits&& Bits) {
        FTiles.emplace_back(Key, std::move(Bits));
    });
}

void TCellsSnapshot::Restore(TLifeCells& Cells) const {
    Cells.Clear();
    for (const auto& [key, bits] : FTiles)
        WriteTile(Cells, key, bits);
}

int64_t TCellsSnapshot::MemoryBytes() const {
    return static_cast<int64_t>(FTiles.capacity() * sizeof(FTiles[0]) + FTiles.size() * TileBytes);
}
