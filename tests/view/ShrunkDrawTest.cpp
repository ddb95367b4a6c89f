// The field view at every scale against references worked out cell by cell:
// zoomed-out pictures of random fields (block borders, negative coordinates,
// the board's edges, 1 : 2 up to the whole board), the board's edge at 1x,
// and the hit test, checked against what the drawing shows.
#include "EngineCells.h"
#include "RecordingCanvas.h"
#include "ViewField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t SurfaceWidth = 150;
constexpr int32_t SurfaceHeight = 110;
constexpr int32_t AreaWidth = SurfaceWidth - RulerWidth;
constexpr int32_t AreaHeight = SurfaceHeight - RulerWidth;
constexpr int64_t BoardLow = INT32_MIN;
constexpr int64_t BoardHigh = INT32_MAX;

using TCell = std::pair<int32_t, int32_t>;
using TPicture = std::vector<std::string>;

// The cells of an engine, their view, and the set of the live cells kept beside them.
struct TSample {
    explicit TSample(TEngineKind Kind = ekBlock) : Cells(MakeUniverse(Kind)), Field(*Cells) {}
    std::unique_ptr<TLifeUniverse> Cells;
    TViewInfiniteLifeField Field;
    std::set<TCell> Live;

    void Put(int64_t X, int64_t Y, uint8_t Value) {
        if (X < BoardLow || X > BoardHigh || Y < BoardLow || Y > BoardHigh)
            return;
        const TCell cell{static_cast<int32_t>(X), static_cast<int32_t>(Y)};
        Cells->SetCell(cell.first, cell.second, Value != 0);
        if (Value != 0)
            Live.insert(cell);
        else
            Live.erase(cell);
    }
};

int64_t LeftUnitOf(int32_t Origin, int32_t Shrink, int32_t Area) {
    return (int64_t{Origin} >> Shrink) - Area / 2;
}

// The field area as it must look at 1 : 2^Shrink: a pixel is a fish when a
// live cell lies in its square, and beyond Board (the block field's by
// default) it has the brush colour.
TPicture Reference(const std::set<TCell>& Live, int32_t OriginX, int32_t OriginY, int32_t Shrink,
                   const TCellArea& Board = {BoardLow, BoardLow, BoardHigh, BoardHigh}) {
    const int64_t left = LeftUnitOf(OriginX, Shrink, AreaWidth);
    const int64_t top = LeftUnitOf(OriginY, Shrink, AreaHeight);
    const auto onBoard = [&](int64_t Unit, int64_t Low, int64_t High) {
        return Unit >= (Low >> Shrink) && Unit <= (High >> Shrink);
    };
    TPicture picture(AreaHeight, std::string(AreaWidth, '.'));
    for (int32_t y = 0; y < AreaHeight; ++y)
        for (int32_t x = 0; x < AreaWidth; ++x)
            if (!onBoard(left + x, Board.Left, Board.Right) ||
                !onBoard(top + y, Board.Top, Board.Bottom))
                picture[y][x] = 'B';
    for (const auto& [cellX, cellY] : Live) {
        const int64_t x = (int64_t{cellX} >> Shrink) - left;
        const int64_t y = (int64_t{cellY} >> Shrink) - top;
        if (x >= 0 && x < AreaWidth && y >= 0 && y < AreaHeight)
            picture[y][x] = 'X';
    }
    return picture;
}

TPicture DrawnArea(const TRecordingCanvas& Canvas) {
    TPicture picture;
    for (int32_t y = 0; y < AreaHeight; ++y)
        picture.push_back(Canvas.Span(0, y, AreaWidth));
    return picture;
}

// Random cells around the view: spread over it, on and beside block borders,
// a dense patch at scales that still see single cells' neighbours, and cells
// set and cleared again (blocks without a fish, loose live rows).
void FillAround(TSample& Sample, int32_t OriginX, int32_t OriginY, int32_t Shrink,
                std::mt19937_64& Random) {
    const int64_t left = FirstCellOfUnit(LeftUnitOf(OriginX, Shrink, AreaWidth), Shrink);
    const int64_t top = FirstCellOfUnit(LeftUnitOf(OriginY, Shrink, AreaHeight), Shrink);
    const int64_t spanX = int64_t{AreaWidth} << Shrink;
    const int64_t spanY = int64_t{AreaHeight} << Shrink;
    std::uniform_int_distribution<int64_t> alongX(std::max(left - 300, BoardLow),
                                                  std::min(left + spanX + 300, BoardHigh));
    std::uniform_int_distribution<int64_t> alongY(std::max(top - 300, BoardLow),
                                                  std::min(top + spanY + 300, BoardHigh));
    for (int32_t index = 0; index < 150; ++index)
        Sample.Put(alongX(Random), alongY(Random), 1);
    for (int32_t index = 0; index < 40; ++index) {
        const int64_t x = (alongX(Random) >> 7) * 128;
        const int64_t y = (alongY(Random) >> 7) * 128;
        const int64_t offsets[] = {-1, 0, 127, 128};
        Sample.Put(x + offsets[Random() % 4], y + offsets[Random() % 4], 1);
    }
    if (Shrink <= 4) {
        const int64_t x = (alongX(Random) >> 7) * 128 - 50;
        const int64_t y = (alongY(Random) >> 7) * 128 - 70;
        for (int64_t row = 0; row < 200; ++row)
            for (int64_t column = 0; column < 200; ++column)
                if (Random() % 3 == 0)
                    Sample.Put(x + column, y + row, 1);
    }
    for (int32_t index = 0; index < 30; ++index) {
        const int64_t x = alongX(Random);
        const int64_t y = alongY(Random);
        Sample.Put(x, y, 1);
        Sample.Put(x, y, 0);
    }
}

struct TScaleFixture {
    TFixedSurface Surface{SurfaceWidth, SurfaceHeight};
    TRecordingCanvas Canvas{SurfaceWidth, SurfaceHeight};
};

// The zoomed-out pictures drawn from each engine's own squares.
class ShrunkDrawOn : public testing::TestWithParam<TEngineKind> {};

} // namespace

TEST_P(ShrunkDrawOn, EveryScaleShowsAFishWhereAnyCellOfThePixelLives) {
    std::mt19937_64 random(2026);
    std::uniform_int_distribution<int32_t> anywhere(INT32_MIN, INT32_MAX);
    for (int32_t shrink = 1; shrink <= MaxShrink; ++shrink) {
        const std::pair<int32_t, int32_t> origins[] = {
            {0, 0},
            {anywhere(random), anywhere(random)},
            {INT32_MIN + 5, INT32_MAX - 3},
            {-1 - static_cast<int32_t>(random() % 1000), -129},
        };
        for (const auto& [originX, originY] : origins) {
            TScaleFixture view;
            TSample sample(GetParam());
            sample.Field.SetSurface(&view.Surface);
            FillAround(sample, originX, originY, shrink, random);
            sample.Field.DrawView(view.Canvas, originX, originY, -shrink);
            const TPicture expected =
                Reference(sample.Live, originX, originY, shrink, sample.Cells->Board());
            const TPicture drawn = DrawnArea(view.Canvas);
            for (int32_t y = 0; y < AreaHeight; ++y)
                ASSERT_EQ(drawn[y], expected[y]) << "1:2^" << shrink << " origin " << originX
                                                 << ", " << originY << " pixel row " << y;
        }
    }
}

TEST(ShrunkDraw, WholeBoardShowsItsCornersAndItsEdge) {
    TScaleFixture view;
    TSample sample;
    sample.Field.SetSurface(&view.Surface);
    for (const int64_t x : {BoardLow, BoardHigh})
        for (const int64_t y : {BoardLow, BoardHigh})
            sample.Put(x, y, 1);
    sample.Put(0, 0, 1);
    const int16_t deepest = DeepestZoom(AreaWidth, AreaHeight);
    ASSERT_EQ(deepest, -26); // the board is 64 pixels wide in a 130 x 90 area
    sample.Field.DrawView(view.Canvas, 0, 0, deepest);
    EXPECT_EQ(DrawnArea(view.Canvas), Reference(sample.Live, 0, 0, 26));
    // The board spans pixels 33 .. 96 across and 13 .. 76 down; cell (0, 0) is at (65, 45).
    EXPECT_EQ(view.Canvas.Span(32, 13, 3), "BX.");
    EXPECT_EQ(view.Canvas.Span(95, 76, 3), ".XB");
    EXPECT_EQ(view.Canvas.Span(64, 45, 3), ".X.");
    EXPECT_EQ(view.Canvas.Span(0, 12, AreaWidth), std::string(AreaWidth, 'B'));
}

TEST_P(ShrunkDrawOn, DrawRowRedrawsTheOnePixelRowOfTheCellRow) {
    std::mt19937_64 random(7);
    for (const int32_t shrink : {1, 3, 6, 7, 12}) {
        TScaleFixture full;
        TSample sample(GetParam());
        sample.Field.SetSurface(&full.Surface);
        FillAround(sample, -77, 300, shrink, random);
        sample.Field.DrawView(full.Canvas, -77, 300, -shrink);
        const TCell cell = *std::next(sample.Live.begin(), sample.Live.size() / 2);
        TRecordingCanvas row(SurfaceWidth, SurfaceHeight);
        sample.Field.DrawRow(row, -77, 300, cell.second, -shrink);
        const int64_t pixelRow =
            (int64_t{cell.second} >> shrink) - LeftUnitOf(300, shrink, AreaHeight);
        if (pixelRow < 0 || pixelRow >= AreaHeight) {
            EXPECT_TRUE(row.RowsCopied.empty());
            continue;
        }
        EXPECT_EQ(row.RowsCopied, std::vector<int32_t>{static_cast<int32_t>(pixelRow)});
        EXPECT_EQ(row.Span(0, static_cast<int32_t>(pixelRow), AreaWidth),
                  full.Canvas.Span(0, static_cast<int32_t>(pixelRow), AreaWidth))
            << "1:2^" << shrink;
    }
}

TEST(ShrunkDraw, BoardEdgeAtTwoXShowsNoCellBeyondIt) {
    TScaleFixture view;
    TSample sample;
    sample.Field.SetSurface(&view.Surface);
    sample.Put(BoardLow, BoardHigh, 1);
    sample.Put(BoardHigh, BoardLow, 1); // the opposite corner: no wrap-around brings it in
    sample.Field.DrawView(view.Canvas, INT32_MIN, INT32_MAX, 2);
    // 65 x 45 cells; the origin's cell is at pixels 64..65 across, 44..45 down.
    EXPECT_EQ(view.Canvas.Span(62, 44, 5), "BBXX.");
    EXPECT_EQ(view.Canvas.Span(62, 45, 5), "BBXX.");
    EXPECT_EQ(view.Canvas.Span(62, 46, 5), "BBBBB");
    EXPECT_EQ(view.Canvas.Span(64, 43, 2), "..");
    int32_t fishPixels = 0;
    for (const std::string& row : DrawnArea(view.Canvas))
        fishPixels += static_cast<int32_t>(std::count(row.begin(), row.end(), 'X'));
    EXPECT_EQ(fishPixels, 4);

    int32_t cellX = 0;
    int32_t cellY = 0;
    EXPECT_TRUE(sample.Field.CellAtPoint(cellX, cellY, 65, 45, INT32_MIN, INT32_MAX, 2));
    EXPECT_EQ(TCell(cellX, cellY), TCell(INT32_MIN, INT32_MAX));
    // Beyond the edge: the nearest cell of the edge, and nothing to edit.
    EXPECT_FALSE(sample.Field.CellAtPoint(cellX, cellY, 10, 80, INT32_MIN, INT32_MAX, 2));
    EXPECT_EQ(TCell(cellX, cellY), TCell(INT32_MIN, INT32_MAX));
}

// The hit test names the cell the drawing puts at the pixel: a lone fish in
// that cell lights the pixel (zoomed out) or the pixel's cell square (1x to
// 8x). Zoomed out it names the first cell of the square and edits nothing,
// though a selection or a paste may be placed there.
TEST(HitTest, EveryScaleNamesACellThePixelShows) {
    std::mt19937_64 random(99);
    std::uniform_int_distribution<int32_t> anywhere(INT32_MIN, INT32_MAX);
    for (int16_t zoom = MaxZoom; zoom >= -MaxShrink; zoom = ZoomOutFrom(zoom)) {
        const int32_t shrink = ShrinkOf(zoom);
        const int32_t pixels = PixelsPerUnit(zoom);
        // Pixels of whole cells only: a cut cell may show only its gap pixels.
        std::uniform_int_distribution<int32_t> across(0, AreaWidth / pixels * pixels - 1);
        std::uniform_int_distribution<int32_t> down(0, AreaHeight / pixels * pixels - 1);
        for (int32_t sample = 0; sample < 6; ++sample) {
            const int32_t originX = sample == 0 ? 0 : anywhere(random);
            const int32_t originY = sample == 0 ? 0 : anywhere(random);
            const int32_t pixelX = across(random);
            const int32_t pixelY = down(random);
            TScaleFixture view;
            TBlockUniverse cells;
            TViewInfiniteLifeField field(cells);
            field.SetSurface(&view.Surface);
            int32_t cellX = 0;
            int32_t cellY = 0;
            const bool inside =
                field.CellAtPoint(cellX, cellY, pixelX, pixelY, originX, originY, zoom);
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " origin " << originX << ", "
                                            << originY << " pixel " << pixelX << ", " << pixelY);
            const int64_t unitX = LeftUnitOf(originX, shrink, AreaWidth / pixels) + pixelX / pixels;
            const int64_t unitY =
                LeftUnitOf(originY, shrink, AreaHeight / pixels) + pixelY / pixels;
            const bool onBoard = unitX >= (BoardLow >> shrink) && unitX <= (BoardHigh >> shrink) &&
                                 unitY >= (BoardLow >> shrink) && unitY <= (BoardHigh >> shrink);
            EXPECT_EQ(inside, shrink == 0 && onBoard);
            int32_t squareX = 0;
            int32_t squareY = 0;
            EXPECT_EQ(field.SquareAtPoint(squareX, squareY, pixelX, pixelY, originX, originY, zoom),
                      onBoard)
                << "a selection or a paste may be placed on any square of the board";
            EXPECT_EQ(TCell(squareX, squareY), TCell(cellX, cellY));
            cells.SetCell(cellX, cellY, true);
            field.DrawView(view.Canvas, originX, originY, zoom);
            if (!onBoard) {
                EXPECT_EQ(view.Canvas.Span(pixelX, pixelY, 1), "B");
                continue;
            }
            EXPECT_EQ(int64_t{cellX} >> shrink, unitX);
            EXPECT_EQ(int64_t{cellY} >> shrink, unitY);
            EXPECT_EQ(cellX & ((int64_t{1} << shrink) - 1), 0) << "the square's first cell";
            std::string square;
            for (int32_t row = pixelY - pixelY % pixels; row < pixelY - pixelY % pixels + pixels;
                 ++row)
                square += view.Canvas.Span(pixelX - pixelX % pixels, row, pixels);
            EXPECT_NE(square.find('X'), std::string::npos) << square;
        }
    }
}

INSTANTIATE_ON_BOTH_ENGINES(ShrunkDrawOn);
