#include "ViewField.h"
#include "BlockUniverse.h"
#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A field drawn on a recording canvas of the surface's size.
struct TViewFixture {
    TViewFixture(int32_t Width, int32_t Height) : Surface(Width, Height), Canvas(Width, Height) {
        Field.SetSurface(&Surface);
    }
    void Draw(int32_t OriginX, int32_t OriginY, int32_t Zoom) {
        Field.DrawView(Canvas, OriginX, OriginY, Zoom);
    }
    TFixedSurface Surface;
    TRecordingCanvas Canvas;
    TBlockUniverse Cells;
    TViewInfiniteLifeField Field{Cells};
};

} // namespace

TEST(ViewGeometry, FollowsSurfaceZoomAndOrigin) {
    struct TCase {
        int32_t Width, Height, Zoom, OriginX, OriginY;
        int16_t CellsAcross, CellsDown;
        int32_t LeftCell, TopCell;
        int16_t AreaWidth, AreaHeight, OriginPixelX, OriginPixelY;
    };
    const TCase cases[] = {
        {121, 120, 2, 0, 0, 50, 50, -25, -25, 101, 100, 50, 50},
        {121, 120, 3, 0, 0, 33, 33, -16, -16, 101, 100, 48, 48},
        {420, 120, 4, 0, 0, 100, 25, -50, -12, 400, 100, 200, 48},
        {420, 120, 4, -100000, 100000, 100, 25, -100050, 99988, 400, 100, 200, 48},
        {121, 121, 1, 7, -3, 101, 101, -43, -53, 101, 101, 50, 50},
    };
    for (const TCase& test : cases) {
        TFixedSurface surface(test.Width, test.Height);
        TBlockUniverse cells;
        TViewInfiniteLifeField field(cells);
        field.SetSurface(&surface);
        field.CalcViewGeometry(test.OriginX, test.OriginY, test.Zoom);
        SCOPED_TRACE(testing::Message()
                     << test.Width << "x" << test.Height << " zoom " << test.Zoom);
        EXPECT_EQ(field.FCellsAcross, test.CellsAcross);
        EXPECT_EQ(field.FCellsDown, test.CellsDown);
        EXPECT_EQ(field.FLeftCell, test.LeftCell);
        EXPECT_EQ(field.FTopCell, test.TopCell);
        EXPECT_EQ(field.FAreaWidth, test.AreaWidth);
        EXPECT_EQ(field.FAreaHeight, test.AreaHeight);
        EXPECT_EQ(field.FOriginPixelX, test.OriginPixelX);
        EXPECT_EQ(field.FOriginPixelY, test.OriginPixelY);
    }
}

TEST(DrawView, PartialColumnShowsTheLeftPartOfTheNextCell) {
    TViewFixture view(121, 120);
    view.Cells.SetCell(25, 0, true); // the 51st column, only half of it visible
    view.Cells.SetCell(24, 1, true);
    view.Draw(0, 0, 2);
    EXPECT_EQ(view.Canvas.Span(96, 50, 5), "....X");
    EXPECT_EQ(view.Canvas.Span(96, 52, 5), "..XX.");
    EXPECT_EQ(view.Canvas.Span(100, 53, 2), ".B") << "the ruler begins right after";
}

TEST(DrawView, ZoomOneCopiesCellsAsSinglePixels) {
    TViewFixture view(60, 50); // area 40 x 30, left cell -20, top cell -15
    for (const auto& [x, y] :
         std::array<std::pair<int32_t, int32_t>, 4>{{{-20, -15}, {0, 0}, {1, 0}, {19, 14}}})
        view.Cells.SetCell(x, y, true);
    view.Draw(0, 0, 1);
    EXPECT_EQ(view.Canvas.Span(0, 0, 3), "X..");
    EXPECT_EQ(view.Canvas.Span(19, 15, 4), ".XX.");
    EXPECT_EQ(view.Canvas.Span(38, 29, 2), ".X");
    int32_t fishPixels = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (char pixel : view.Canvas.Span(0, y, 40))
            fishPixels += pixel == 'X';
    EXPECT_EQ(fishPixels, 4);
}

TEST(DrawView, NeighbouringFishesAtZoomFourKeepTheGapOnTheLeft) {
    TViewFixture view(420, 120);
    view.Cells.SetCell(0, 0, true);
    view.Cells.SetCell(1, 0, true);
    view.Draw(0, 0, 4); // origin pixel (200, 48)
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(view.Canvas.Span(200, 48 + row, 8), ".XXX.XXX") << row;
    EXPECT_EQ(view.Canvas.Span(200, 51, 8), "........");
}

TEST(DrawView, EveryZoomDrawsItsFishShape) {
    const std::array<std::vector<std::string>, 8> shapes = {{
        {"X"},
        {"XX", "XX"},
        {"XX.", "XX.", "..."},
        {".XXX", ".XXX", ".XXX", "...."},
        {".XX..", "XXXX.", "XXXX.", ".XX..", "....."},
        {".XXX..", "XXXXX.", "XXXXX.", "XXXXX.", ".XXX..", "......"},
        {".XXXX..", "XXXXXX.", "XXXXXX.", "XXXXXX.", "XXXXXX.", ".XXXX..", "......."},
        {"..XXXX..", ".XXXXXX.", ".XXXXXX.", ".XXXXXX.", ".XXXXXX.", "..XXXX..", "........",
         "........"},
    }};
    for (int32_t zoom = 1; zoom <= 8; ++zoom) {
        TViewFixture view(420, 120);
        view.Cells.SetCell(0, 0, true);
        view.Draw(0, 0, zoom);
        const int32_t left = view.Field.FOriginPixelX;
        const int32_t top = view.Field.FOriginPixelY;
        for (int32_t row = 0; row < zoom; ++row)
            EXPECT_EQ(view.Canvas.Span(left, top + row, zoom), shapes[zoom - 1][row])
                << "zoom " << zoom << " row " << row;
        EXPECT_EQ(view.Canvas.Span(left - 1, top, 1), ".");
        EXPECT_EQ(view.Canvas.Span(left + zoom, top, 1), ".");
    }
}

TEST(DrawView, ZoomThreeDrawsOnlyTheTopOfThePartialRow) {
    TViewFixture view(121, 120); // area height 100: 33 whole rows and one pixel row more
    view.Field.CalcViewGeometry(0, 0, 3);
    view.Cells.SetCell(view.Field.FLeftCell, view.Field.FTopCell + 33, true);
    view.Draw(0, 0, 3);
    std::vector<int32_t> expected(100);
    for (int32_t row = 0; row < 100; ++row)
        expected[row] = row;
    EXPECT_EQ(view.Canvas.RowsCopied, expected);
    EXPECT_EQ(view.Canvas.Span(0, 99, 3), "XX.");
    EXPECT_EQ(view.Canvas.Span(0, 100, 3), "BBB");
}

TEST(DrawView, EmptyFieldShowsOnlyBackgroundMarksAndLabels) {
    TViewFixture view(121, 120);
    view.Draw(0, 0, 2);
    for (int32_t y = 0; y < 100; ++y)
        EXPECT_EQ(view.Canvas.Span(0, y, 101), std::string(101, '.')) << y;
    EXPECT_EQ(view.Canvas.Span(0, 110, 121), std::string(50, 'B') + "L" + std::string(70, 'B'));
    EXPECT_EQ(view.Canvas.Pixels[50].substr(101), std::string(20, 'L'));
    const std::vector<TTextCall> labels = {{52, 102, "0"}, {107, 52, "0"}};
    EXPECT_EQ(view.Canvas.Texts, labels);
}

TEST(DrawView, RulerLabelsStandBesideTheirMarks) {
    struct TCase {
        int32_t OriginX, OriginY;
        std::vector<TTextCall> Labels;
    };
    // Area 101 x 100 at zoom 2: column mark at x 50, row mark at y 50.
    const int32_t h = TRecordingCanvas::LineHeight;
    const TCase cases[] = {
        {-15, 120, {{52, 102, "-15"}, {107, 52, "1"}, {107, 52 + h, "2"}, {107, 52 + 2 * h, "0"}}},
        {0, -15, {{52, 102, "0"}, {103, 52, "-1"}, {107, 52 + h, "5"}}},
        {-100000, -7, {{52, 102, "-100000"}, {103, 52, "-7"}}},
    };
    for (const TCase& test : cases) {
        TViewFixture view(121, 120);
        view.Draw(test.OriginX, test.OriginY, 2);
        EXPECT_EQ(view.Canvas.Texts, test.Labels) << test.OriginX << ", " << test.OriginY;
    }
}

TEST(DrawRow, RedrawsOnlyTheRowsPixelsInsideTheArea) {
    TViewFixture view(121, 120);
    view.Cells.SetCell(0, 0, true);
    view.Field.CalcViewGeometry(0, 0, 2);
    const int32_t top = view.Field.FTopCell;
    view.Field.DrawRow(view.Canvas, 0, 0, 0, 2);
    EXPECT_EQ(view.Canvas.RowsCopied, (std::vector<int32_t>{50, 51}));
    EXPECT_EQ(view.Canvas.Span(50, 50, 2), "XX");
    EXPECT_TRUE(view.Canvas.Texts.empty()) << "the rulers are not touched";

    view.Canvas.RowsCopied.clear();
    view.Field.DrawRow(view.Canvas, 0, 0, top - 1, 2);     // above the view
    view.Field.DrawRow(view.Canvas, 0, 0, top + 50, 2);    // first pixel row at the area's end
    view.Field.DrawRow(view.Canvas, 0, 0, top + 40000, 2); // far below: must not wrap into view
    EXPECT_TRUE(view.Canvas.RowsCopied.empty());
}

TEST(DrawView, WideAndTallAreasDrawEveryColumn) {
    // Wider than one ReadRowSpan and than the old 1943-pixel limit.
    for (const int32_t zoom : {1, 8}) {
        TViewFixture view(4020, 40);
        view.Field.CalcViewGeometry(0, 0, zoom);
        const int32_t left = view.Field.FLeftCell;
        const int32_t last = view.Field.FCellsAcross - 1;
        // At zoom 1 the columns around the borders of the pieces the row is read in.
        const std::vector<int32_t> columns =
            zoom == 1 ? std::vector<int32_t>{0, 2031, 2032, 2040, 3000, last}
                      : std::vector<int32_t>{0, 250, last};
        for (const int32_t column : columns)
            view.Cells.SetCell(left + column, view.Field.FTopCell, true);
        view.Draw(0, 0, zoom);
        for (const int32_t column : columns) {
            const int32_t pixel = column * zoom + (zoom == 8 ? 2 : 0);
            EXPECT_EQ(view.Canvas.Span(pixel, 0, 1), "X") << "zoom " << zoom << " col " << column;
        }
        int32_t fishPixels = 0;
        for (char pixel : view.Canvas.Span(0, 0, 4000))
            fishPixels += pixel == 'X';
        EXPECT_EQ(fishPixels, static_cast<int32_t>(columns.size()) * (zoom == 8 ? 4 : 1))
            << "zoom " << zoom;
    }
}

TEST(ExpandRow, WritesOnlyCompleteBytes) {
    const uint8_t source[2] = {0xA0, 0x00}; // fish, empty, fish
    uint8_t dest[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ExpandRow(source, dest, 0x00, 0x06, 3, 3); // 9 bits: XX. ... XX.
    EXPECT_EQ(dest[0], 0xC3);                  // 110 000 11
    EXPECT_EQ(dest[1], 0xEE) << "the incomplete ninth bit is not written";
    ExpandRow(source, dest, 0x00, 0x07, 4, 4); // .XXX .... .XXX ....
    EXPECT_EQ(dest[0], 0x70);
    EXPECT_EQ(dest[1], 0x70);
    EXPECT_EQ(dest[2], 0xEE);
}

TEST(HitTest, WholeCellsOnlyAreEditable) {
    TFixedSurface surface(420, 120); // zoom 4: 100 x 25 whole cells, from (-50, -12)
    TBlockUniverse cells;
    TViewInfiniteLifeField field(cells);
    field.SetSurface(&surface);
    struct TCase {
        int32_t PixelX, PixelY;
        int32_t CellX, CellY;
        bool Inside;
    };
    const TCase cases[] = {
        {0, 0, -50, -12, true},    {399, 99, 49, 12, true},   {-1, 0, -50, -12, true},
        {-3, 0, -50, -12, true},   {-4, 0, -51, -12, false},  {400, 10, 50, -10, false},
        {10, 100, -48, 13, false}, {410, 110, 52, 15, false}, {200, 48, 0, 0, true},
    };
    for (const TCase& test : cases) {
        int32_t cellX = 12345;
        int32_t cellY = 12345;
        const bool inside = field.CellAtPoint(cellX, cellY, test.PixelX, test.PixelY, 0, 0, 4);
        EXPECT_EQ(inside, test.Inside) << test.PixelX << ", " << test.PixelY;
        EXPECT_EQ(cellX, test.CellX) << test.PixelX << ", " << test.PixelY;
        EXPECT_EQ(cellY, test.CellY) << test.PixelX << ", " << test.PixelY;
        EXPECT_EQ(field.CellInView(test.CellX, test.CellY, 0, 0, 4), test.Inside);
    }

    // 121 x 120 at zoom 2: the 51st column is partial and not editable.
    surface.Width = 121;
    surface.Height = 120;
    int32_t cellX = 0;
    int32_t cellY = 0;
    EXPECT_FALSE(field.CellAtPoint(cellX, cellY, 100, 10, 0, 0, 2));
    EXPECT_EQ(cellX, 25);
    EXPECT_TRUE(field.CellAtPoint(cellX, cellY, 99, 10, 0, 0, 2));
    EXPECT_EQ(cellX, 24);
}

// On a bounded grid the cells beyond its edge are no cells: the pen takes
// none, and the view greys them as beyond the board.
TEST(HitTest, CellsBeyondABoundedGridAreNotEditable) {
    TFixedSurface surface(420, 120); // zoom 4: 100 x 25 whole cells, from (-50, -12)
    TBlockUniverse cells;
    cells.SetRule(TLifeRule::Parse("B3/S23:T20,10")); // cells -10 .. 9, -5 .. 4
    TViewInfiniteLifeField field(cells);
    field.SetSurface(&surface);
    struct TCase {
        int32_t PixelX, PixelY;
        bool Inside;
    };
    // Pixel (200, 48) is cell (0, 0); 4 pixels a cell.
    const TCase cases[] = {
        {200, 48, true}, {160, 48, true},  {156, 48, false}, {239, 48, true},  {240, 48, false},
        {200, 28, true}, {200, 24, false}, {200, 67, true},  {200, 68, false}, {156, 24, false},
    };
    for (const TCase& test : cases) {
        int32_t cellX = 0;
        int32_t cellY = 0;
        EXPECT_EQ(field.CellAtPoint(cellX, cellY, test.PixelX, test.PixelY, 0, 0, 4), test.Inside)
            << test.PixelX << ", " << test.PixelY;
        EXPECT_EQ(field.CellInView(cellX, cellY, 0, 0, 4), test.Inside)
            << test.PixelX << ", " << test.PixelY;
    }
    // Drawn: brush beyond the edge (cell -11 and cell 10), the grid's cells inside.
    TRecordingCanvas canvas(420, 120);
    cells.SetCell(-10, 0, true);
    field.DrawView(canvas, 0, 0, 4);
    EXPECT_EQ(canvas.Span(156, 48, 8), "BBBB.XXX");
    EXPECT_EQ(canvas.Span(236, 48, 8), "....BBBB");
    EXPECT_EQ(canvas.Span(200, 27, 1), "B");
    EXPECT_EQ(canvas.Span(200, 28, 1), ".");
}
