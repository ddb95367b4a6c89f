#include "FieldGrid.h"
#include "EditTestSupport.h"
#include "FieldTestSupport.h"

#include <gtest/gtest.h>

namespace {

bool Inside(const TCellRect& Rect, int64_t X, int64_t Y) {
    return X >= Rect.Left && X <= Rect.Right && Y >= Rect.Top && Y <= Rect.Bottom;
}

// Rectangles on and off byte and block boundaries, and at the board's edges.
const TCellRect Rects[] = {
    {0, 0, 7, 7},
    {-3, -5, 12, 2},
    {-130, 60, 140, 70},
    {125, -1, 131, 300},
    {2147483647 - 20, 5, 2147483647, 30},
    {-2147483647 - 1, -2147483647 - 1, -2147483647 + 40, -2147483647 + 3},
};

TCellSet SoupAround(uint32_t Seed, const TCellRect& Rect) {
    TCellSet cells;
    for (const TCell& cell :
         RandomSoup(Seed, int64_t{Rect.Left} - 20, int64_t{Rect.Top} - 10,
                    static_cast<int>(Rect.Width() + 40), static_cast<int>(Rect.Height() + 20), 0.3))
        if (cell.X >= BoardMin && cell.X <= BoardMax && cell.Y >= BoardMin && cell.Y <= BoardMax)
            cells.insert(cell);
    return cells;
}

} // namespace

TEST(FieldGrid, ReadsExactlyTheCellsOfTheRectangle) {
    uint32_t seed = 1;
    for (const TCellRect& rect : Rects) {
        const TCellSet cells = SoupAround(seed++, rect);
        TInfiniteLifeField field;
        FillField(field, cells);
        const TCellGrid grid = ReadGrid(field, rect);
        EXPECT_TRUE(
            CellsAre(grid, static_cast<int32_t>(rect.Width()), static_cast<int32_t>(rect.Height()),
                     [&](int32_t x, int32_t y) {
                         return cells.count(TCell{rect.Left + x, int64_t{rect.Top} + y}) != 0;
                     }))
            << rect.Left << ", " << rect.Top;
    }
}

TEST(FieldGrid, WritesInEachModeAndOnlyInsideTheRectangle) {
    const struct {
        TPasteMode Mode;
        bool (*Combine)(bool Field, bool Grid);
    } modes[] = {
        {pmCopy, [](bool, bool grid) { return grid; }},
        {pmOr, [](bool field, bool grid) { return field || grid; }},
        {pmXor, [](bool field, bool grid) { return field != grid; }},
    };
    uint32_t seed = 10;
    for (const auto& mode : modes) {
        for (const TCellRect& rect : Rects) {
            const TCellSet cells = SoupAround(seed, rect);
            const TCellGrid grid = RandomGrid(seed++, static_cast<int32_t>(rect.Width()),
                                              static_cast<int32_t>(rect.Height()), 0.5);
            TInfiniteLifeField field;
            FillField(field, cells);
            WriteGrid(field, grid, rect.Left, rect.Top, mode.Mode);
            TCellSet expected;
            for (const TCell& cell : cells)
                if (!Inside(rect, cell.X, cell.Y))
                    expected.insert(cell);
            for (int32_t y = 0; y < grid.Height(); ++y)
                for (int32_t x = 0; x < grid.Width(); ++x) {
                    const TCell cell{int64_t{rect.Left} + x, int64_t{rect.Top} + y};
                    if (mode.Combine(cells.count(cell) != 0, grid.Cell(x, y)))
                        expected.insert(cell);
                }
            EXPECT_TRUE(SameCells(FieldCells(field), expected)) << mode.Mode << " " << rect.Left;
        }
    }
}

TEST(FieldGrid, AGridPastTheBoardsEdgeIsCut) {
    TCellGrid grid(10, 3);
    for (int32_t x = 0; x < 10; ++x)
        grid.SetCell(x, 1, true);
    TInfiniteLifeField field;
    WriteGrid(field, grid, 2147483647 - 3, 2147483647 - 1, pmCopy);
    TCellSet expected;
    for (int64_t x = 2147483647 - 3; x <= 2147483647; ++x)
        expected.insert(TCell{x, 2147483647});
    EXPECT_TRUE(SameCells(FieldCells(field), expected));
}

TEST(FieldGrid, ClearsInsideOrOutsideTheRectangle) {
    uint32_t seed = 30;
    for (const bool inside : {true, false}) {
        for (const TCellRect& rect : Rects) {
            const TCellSet cells = SoupAround(seed++, rect);
            TInfiniteLifeField field;
            FillField(field, cells);
            if (inside)
                ClearInside(field, rect);
            else
                ClearOutside(field, rect);
            TCellSet expected;
            for (const TCell& cell : cells)
                if (Inside(rect, cell.X, cell.Y) != inside)
                    expected.insert(cell);
            EXPECT_TRUE(SameCells(FieldCells(field), expected)) << inside << " " << rect.Left;
        }
    }
}
