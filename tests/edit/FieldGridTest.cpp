#include "FieldGrid.h"
#include "EditTestSupport.h"

#include <gtest/gtest.h>

namespace {

bool Inside(const TCellRect& Rect, int64_t X, int64_t Y) {
    return X >= Rect.Left && X <= Rect.Right && Y >= Rect.Top && Y <= Rect.Bottom;
}

// Rectangles on and off byte, leaf and tile boundaries, and at the 32-bit
// board's edges.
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

class FieldGrid : public OnEachEngine {};

} // namespace

TEST_P(FieldGrid, ReadsExactlyTheCellsOfTheRectangle) {
    uint32_t seed = 1;
    for (const TCellRect& rect : Rects) {
        const TCellSet cells = SoupAround(seed++, rect);
        const auto field = NewUniverse();
        FillCells(*field, cells);
        const TCellGrid grid = ReadGrid(*field, rect);
        EXPECT_TRUE(
            CellsAre(grid, static_cast<int32_t>(rect.Width()), static_cast<int32_t>(rect.Height()),
                     [&](int32_t x, int32_t y) {
                         return cells.count(TCell{rect.Left + x, int64_t{rect.Top} + y}) != 0;
                     }))
            << rect.Left << ", " << rect.Top;
    }
}

TEST_P(FieldGrid, WritesInEachModeAndOnlyInsideTheRectangle) {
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
            const auto field = NewUniverse();
            FillCells(*field, cells);
            WriteGrid(*field, grid, rect.Left, rect.Top, mode.Mode);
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
            EXPECT_TRUE(SameCells(CellsOf(*field), expected)) << mode.Mode << " " << rect.Left;
        }
    }
}

// Or and Xor go through the field in bands of rows: a tall paste whose live
// cells lie far apart, with empty bands between, lands whole, and the
// field's cells under the empty bands stay.
TEST_P(FieldGrid, ATallSparsePasteCombinesEveryBand) {
    TCellGrid grid(9, 300);
    for (const int32_t y : {0, 63, 64, 200, 299})
        grid.SetCell(y % 9, y, true);
    const struct {
        TPasteMode Mode;
        TCellSet Expected; // with the field's cells (5, 130) and (5, 200)
    } cases[] = {
        {pmOr, {{3, 0}, {3, 63}, {4, 64}, {5, 130}, {5, 200}, {5, 299}}},
        {pmXor, {{3, 0}, {3, 63}, {4, 64}, {5, 130}, {5, 299}}},
    };
    for (const auto& entry : cases) {
        const auto field = NewUniverse();
        FillCells(*field, {{5, 130}, {5, 200}});
        WriteGrid(*field, grid, 3, 0, entry.Mode);
        EXPECT_TRUE(SameCells(CellsOf(*field), entry.Expected)) << entry.Mode;
    }
}

TEST_P(FieldGrid, AGridPastTheBoardsEdgeIsCut) {
    TCellGrid grid(10, 3);
    for (int32_t x = 0; x < 10; ++x)
        grid.SetCell(x, 1, true);
    const auto field = NewUniverse();
    WriteGrid(*field, grid, 2147483647 - 3, 2147483647 - 1, pmCopy);
    TCellSet expected;
    for (int64_t x = 2147483647 - 3; x <= 2147483647; ++x)
        expected.insert(TCell{x, 2147483647});
    EXPECT_TRUE(SameCells(CellsOf(*field), expected));
}

// On a bounded grid a paste across any of its edges lands its part on the
// grid, in each mode, and nothing beyond it.
TEST(FieldGridOnABoundedGrid, APasteAcrossTheGridsEdgesIsCutToIt) {
    const TCellGrid grid = RandomGrid(50, 30, 21, 0.5);
    const TCellRect places[] = {{-16, -3, 13, 17}, {-2, -12, 27, 8}, {-25, -20, 4, 0}};
    for (const TPasteMode mode : {pmCopy, pmOr, pmXor})
        for (const TCellRect& place : places) {
            const auto field = MakeUniverse(ekBlock);
            field->SetRule(TLifeRule::Parse("B3/S23:P20,10"));
            const TCellArea board = field->Board();
            const TCellSet before = {{board.Left, board.Top}, {board.Right, board.Bottom}};
            FillCells(*field, before);
            WriteGrid(*field, grid, place.Left, place.Top, mode);
            TCellSet expected;
            for (int64_t y = board.Top; y <= board.Bottom; ++y)
                for (int64_t x = board.Left; x <= board.Right; ++x) {
                    const bool old = before.contains({x, y});
                    const bool inside = Inside(place, x, y);
                    const bool pasted = inside && grid.Cell(static_cast<int32_t>(x - place.Left),
                                                            static_cast<int32_t>(y - place.Top));
                    const bool now = !inside          ? old
                                     : mode == pmCopy ? pasted
                                     : mode == pmOr   ? old || pasted
                                                      : old != pasted;
                    if (now)
                        expected.insert({x, y});
                }
            EXPECT_TRUE(SameCells(CellsOf(*field), expected)) << mode << " " << place.Left;
        }
}

TEST_P(FieldGrid, ClearsInsideOrOutsideTheRectangle) {
    uint32_t seed = 30;
    for (const bool inside : {true, false}) {
        for (const TCellRect& rect : Rects) {
            const TCellSet cells = SoupAround(seed++, rect);
            const auto field = NewUniverse();
            FillCells(*field, cells);
            if (inside)
                ClearInside(*field, rect);
            else
                ClearOutside(*field, rect);
            TCellSet expected;
            for (const TCell& cell : cells)
                if (Inside(rect, cell.X, cell.Y) != inside)
                    expected.insert(cell);
            EXPECT_TRUE(SameCells(CellsOf(*field), expected)) << inside << " " << rect.Left;
        }
    }
}

// Where the board is wider than the window's 32 bits, clearing outside a
// selection clears there too, and Select All cuts the box to 32 bits.
TEST(FieldGridBeyond32Bits, ClearOutsideReachesTheWholeBoardAndTheLiveRectIsCut) {
    const auto field = MakeUniverse(ekHash);
    const int64_t far = int64_t{1} << 40;
    FillCells(*field, {{far, 3}, {-far, -far}, {4, 4}, {5, far}});
    TCellRect rect{};
    ASSERT_TRUE(LiveRect(*field, rect));
    EXPECT_TRUE((rect == TCellRect{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647}));
    ClearOutside(*field, {0, 0, 10, 10});
    EXPECT_TRUE(SameCells(CellsOf(*field), {{4, 4}}));
    field->Clear();
    field->SetCell(far, far, true);
    EXPECT_FALSE(LiveRect(*field, rect));
}

INSTANTIATE_ON_BOTH_ENGINES(FieldGrid);
