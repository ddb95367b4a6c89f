#include "FieldGrid.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
// Rows an Or or Xor paste reads and writes at a time: the field's rows under
// the band are held once, not the whole rectangle's.
constexpr int32_t PasteBandRows = 64;

TCellArea AreaOf(const TCellRect& Rect) {
    return {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
}

bool AnyLive(const uint8_t* Row, int32_t Bytes) {
    return std::any_of(Row, Row + Bytes, [](uint8_t Byte) { return Byte != 0; });
}

// Where a grid lands: the cells of the field it covers, cut to the board,
// and the grid's column and row at the area's top left cell.
struct TLanding {
    TCellArea Area;
    int32_t Column;
    int32_t Row;

    size_t Bytes() const { return static_cast<size_t>((Area.Right - Area.Left + 1 + 7) / 8); }
    // The grid's cells of field row Y, from the area's left column on.
    void CopyRow(const TCellGrid& Grid, int64_t Y, uint8_t* Bits) const {
        const uint8_t* row = Grid.Row(static_cast<int32_t>(Row + (Y - Area.Top)));
        const int32_t first = Column / 8;
        const int shift = Column % 8;
        for (size_t index = 0; index < Bytes(); ++index) {
            const auto at = static_cast<int32_t>(first + static_cast<int32_t>(index));
            const uint32_t next = at + 1 < Grid.RowBytes() ? row[at + 1] : 0u;
            Bits[index] =
                shift == 0 ? row[at] : static_cast<uint8_t>(row[at] << shift | next >> (8 - shift));
        }
    }
    // Whether the grid's rows for field rows Top .. Bottom hold a live cell.
    bool AnyLiveIn(const TCellGrid& Grid, int64_t Top, int64_t Bottom) const {
        for (int64_t y = Top; y <= Bottom; ++y)
            if (AnyLive(Grid.Row(static_cast<int32_t>(Row + (y - Area.Top))), Grid.RowBytes()))
                return true;
        return false;
    }
};

// The landing's rows combined with the field's cells under them by Mode,
// band by band.
void CombineGrid(TLifeCells& Field, const TCellGrid& Grid, const TLanding& Landing,
                 TPasteMode Mode) {
    const TCellArea& area = Landing.Area;
    const size_t bytes = Landing.Bytes();
    std::vector<uint8_t> under;
    std::vector<uint8_t> cells(bytes);
    for (int64_t top = area.Top; top <= area.Bottom; top += PasteBandRows) {
        const int64_t bottom = std::min(area.Bottom, top + (PasteBandRows - 1));
        if (!Landing.AnyLiveIn(Grid, top, bottom))
            continue;
        const TCellArea band{area.Left, top, area.Right, bottom};
        under.assign(bytes * static_cast<size_t>(bottom - top + 1), 0);
        Field.VisitRowBitsWithin(band, [&](int64_t Y, const uint8_t* Bits) {
            std::memcpy(under.data() + static_cast<size_t>(Y - top) * bytes, Bits, bytes);
        });
        Field.SetRowBitsWithin(band, [&](int64_t Y, uint8_t* Bits) {
            Landing.CopyRow(Grid, Y, cells.data());
            const uint8_t* old = under.data() + static_cast<size_t>(Y - top) * bytes;
            for (size_t index = 0; index < bytes; ++index)
                Bits[index] = static_cast<uint8_t>(Mode == pmOr ? old[index] | cells[index]
                                                                : old[index] ^ cells[index]);
        });
    }
}

} // namespace

TCellGrid ReadGrid(const TLifeCells& Field, const TCellRect& Rect) {
    TCellGrid grid(Rect.Width(), Rect.Height());
    if (grid.Empty())
        return grid;
    Field.VisitRowBitsWithin(AreaOf(Rect), [&](int64_t Y, const uint8_t* Bits) {
        std::memcpy(grid.Row(static_cast<int32_t>(Y - Rect.Top)), Bits,
                    static_cast<size_t>(grid.RowBytes()));
    });
    return grid;
}

TCellRect GridRect(const TCellGrid& Grid, int32_t X, int32_t Y) {
    const int64_t right = std::min<int64_t>(int64_t{X} + Grid.Width() - 1, Int32Max);
    const int64_t bottom = std::min<int64_t>(int64_t{Y} + Grid.Height() - 1, Int32Max);
    return {X, Y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
}

void WriteGrid(TLifeCells& Field, const TCellGrid& Grid, int32_t X, int32_t Y, TPasteMode Mode) {
    if (Grid.Empty())
        return;
    const TCellArea board = Field.Board();
    const TCellRect rect = GridRect(Grid, X, Y);
    const TCellArea area{
        std::max<int64_t>(rect.Left, board.Left), std::max<int64_t>(rect.Top, board.Top),
        std::min<int64_t>(rect.Right, board.Right), std::min<int64_t>(rect.Bottom, board.Bottom)};
    if (area.Left > area.Right || area.Top > area.Bottom)
        return;
    const TLanding landing{area, static_cast<int32_t>(area.Left - X),
                           static_cast<int32_t>(area.Top - Y)};
    if (Mode != pmCopy) {
        CombineGrid(Field, Grid, landing, Mode);
        return;
    }
    Field.SetRowBitsWithin(area,
                           [&](int64_t Row, uint8_t* Bits) { landing.CopyRow(Grid, Row, Bits); });
}

void ClearInside(TLifeCells& Field, const TCellRect& Rect) {
    Field.ClearWithin(AreaOf(Rect));
}

void ClearOutside(TLifeCells& Field, const TCellRect& Rect) {
    const TCellArea board = Field.Board();
    // The rows above and below, whole, then the rest of the rectangle's rows.
    const TCellArea around[] = {
        {board.Left, board.Top, board.Right, int64_t{Rect.Top} - 1},
        {board.Left, int64_t{Rect.Bottom} + 1, board.Right, board.Bottom},
        {board.Left, Rect.Top, int64_t{Rect.Left} - 1, Rect.Bottom},
        {int64_t{Rect.Right} + 1, Rect.Top, board.Right, Rect.Bottom},
    };
    for (const TCellArea& area : around)
        Field.ClearWithin(area);
}

bool LiveRect(const TLifeCells& Field, TCellRect& Rect) {
    TCellArea box{};
    if (!Field.BoundingBox(box))
        return false;
    const TCellArea cut{std::max(box.Left, Int32Min), std::max(box.Top, Int32Min),
                        std::min(box.Right, Int32Max), std::min(box.Bottom, Int32Max)};
    if (cut.Left > cut.Right || cut.Top > cut.Bottom)
        return false;
    Rect = {static_cast<int32_t>(cut.Left), static_cast<int32_t>(cut.Top),
            static_cast<int32_t>(cut.Right), static_cast<int32_t>(cut.Bottom)};
    return true;
}
