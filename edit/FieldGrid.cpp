#include "FieldGrid.h"

#include "FieldBlocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t ReadChunkCells = 2040;

// NCells cells of row Y from X on into Buf, cell X in the top bit of Buf[0].
// ReadRowSpan takes at most 2040 cells and reads from byte boundaries
// exactly, so the row is read from the byte boundary at or left of X, in
// pieces, then shifted into place.
void ReadRow(const TInfiniteLifeField& Field, int32_t X, int32_t Y, int64_t NCells,
             std::vector<uint8_t>& Scratch, uint8_t* Buf) {
    const int32_t shift = static_cast<int32_t>(static_cast<uint32_t>(X) & 7u);
    const int64_t first = int64_t{X} - shift;
    const int64_t total = NCells + shift;
    Scratch.assign(static_cast<size_t>((total + 7) / 8 + 1), 0);
    for (int64_t done = 0; done < total; done += ReadChunkCells) {
        const auto count = static_cast<int16_t>(std::min<int64_t>(ReadChunkCells, total - done));
        Field.ReadRowSpan(Scratch.data() + done / 8, static_cast<int32_t>(first + done), Y, count);
    }
    const int64_t bytes = (NCells + 7) / 8;
    for (int64_t index = 0; index < bytes; ++index) {
        const uint32_t high = Scratch[static_cast<size_t>(index)];
        const uint32_t low = Scratch[static_cast<size_t>(index + 1)];
        Buf[index] =
            static_cast<uint8_t>(shift == 0 ? high : (high << shift) | (low >> (8 - shift)));
    }
    if (NCells % 8 != 0)
        Buf[bytes - 1] &= static_cast<uint8_t>(0xffu << (8 - NCells % 8));
}

bool AnyLive(const uint8_t* Row, int32_t Bytes) {
    for (int32_t index = 0; index < Bytes; ++index)
        if (Row[index] != 0)
            return true;
    return false;
}

// Dead cells from Left to Right of row Y, both included; nothing when Left > Right.
void ClearSpan(TInfiniteLifeField& Field, int64_t Left, int64_t Right, int32_t Y) {
    static const std::vector<uint8_t> dead(static_cast<size_t>(MassLimit) * BlockRowBytes + 1, 0);
    constexpr int64_t most = int64_t{MassLimit} * BlockSize;
    for (int64_t from = Left; from <= Right; from += most)
        Field.WriteRowSpan(dead.data(), static_cast<int32_t>(from), Y,
                           static_cast<int32_t>(std::min(most, Right - from + 1)));
}

// Calls Clear(y, firstCell, lastCell) for every cell row of every stored
// line whose rows meet Top .. Bottom, with the columns of its blocks.
template <typename TClear>
void ForEachStoredRow(const TInfiniteLifeField& Field, int64_t Top, int64_t Bottom,
                      TClear&& Clear) {
    struct TLineRows {
        int32_t Key;
        int64_t Left;
        int64_t Right;
    };
    std::vector<TLineRows> lines;
    for (int16_t index = 0; index < Field.LineCount(); ++index) {
        const TLifeLine& line = Field.Line(index);
        if (line.BlockCount == 0)
            continue;
        lines.push_back(
            {line.Key, int64_t{line.MassBlocks[0]->Key} * BlockSize,
             int64_t{line.MassBlocks[line.BlockCount - 1]->Key} * BlockSize + BlockSize - 1});
    }
    // Clearing writes no new block, so the lines found stay as they are.
    for (const TLineRows& line : lines) {
        const int64_t first = std::max(Top, int64_t{line.Key} * BlockSize);
        const int64_t last = std::min(Bottom, int64_t{line.Key} * BlockSize + BlockSize - 1);
        for (int64_t y = first; y <= last; ++y)
            Clear(static_cast<int32_t>(y), line.Left, line.Right);
    }
}

} // namespace

TCellGrid ReadGrid(const TInfiniteLifeField& Field, const TCellRect& Rect) {
    TCellGrid grid(Rect.Width(), Rect.Height());
    std::vector<uint8_t> scratch;
    for (int32_t row = 0; row < grid.Height(); ++row)
        ReadRow(Field, Rect.Left, static_cast<int32_t>(int64_t{Rect.Top} + row), grid.Width(),
                scratch, grid.Row(row));
    return grid;
}

TCellRect GridRect(const TCellGrid& Grid, int32_t X, int32_t Y) {
    const int64_t right = std::min<int64_t>(int64_t{X} + Grid.Width() - 1, INT32_MAX);
    const int64_t bottom = std::min<int64_t>(int64_t{Y} + Grid.Height() - 1, INT32_MAX);
    return {X, Y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
}

void WriteGrid(TInfiniteLifeField& Field, const TCellGrid& Grid, int32_t X, int32_t Y,
               TPasteMode Mode) {
    if (Grid.Empty())
        return;
    const TCellRect rect = GridRect(Grid, X, Y);
    const auto width = static_cast<int32_t>(rect.Width());
    std::vector<uint8_t> scratch;
    std::vector<uint8_t> row(static_cast<size_t>(Grid.RowBytes()));
    for (int32_t index = 0; index < rect.Height(); ++index) {
        const uint8_t* cells = Grid.Row(index);
        const int32_t y = Y + index;
        if (Mode != pmCopy) {
            if (!AnyLive(cells, Grid.RowBytes()))
                continue;
            ReadRow(Field, X, y, width, scratch, row.data());
            for (int32_t byte = 0; byte < Grid.RowBytes(); ++byte)
                row[byte] = static_cast<uint8_t>(Mode == pmOr ? row[byte] | cells[byte]
                                                              : row[byte] ^ cells[byte]);
            cells = row.data();
        }
        Field.WriteRowSpan(cells, X, y, width);
    }
}

void ClearInside(TInfiniteLifeField& Field, const TCellRect& Rect) {
    ForEachStoredRow(Field, Rect.Top, Rect.Bottom, [&](int32_t Y, int64_t Left, int64_t Right) {
        ClearSpan(Field, std::max<int64_t>(Left, Rect.Left), std::min<int64_t>(Right, Rect.Right),
                  Y);
    });
}

void ClearOutside(TInfiniteLifeField& Field, const TCellRect& Rect) {
    ForEachStoredRow(Field, INT32_MIN, INT32_MAX, [&](int32_t Y, int64_t Left, int64_t Right) {
        if (Y < Rect.Top || Y > Rect.Bottom) {
            ClearSpan(Field, Left, Right, Y);
            return;
        }
        ClearSpan(Field, Left, std::min<int64_t>(Right, int64_t{Rect.Left} - 1), Y);
        ClearSpan(Field, std::max<int64_t>(Left, int64_t{Rect.Right} + 1), Right, Y);
    });
}

bool LiveRect(const TInfiniteLifeField& Field, TCellRect& Rect) {
    TLifeRect box;
    if (!Field.GetBoundingBox(box))
        return false;
    Rect = {box.Left, box.Top, box.Right, box.Bottom};
    return true;
}
