#include "ViewField.h"

#include "Common.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

const uint8_t EmptyPatterns[64] = {};

const uint8_t FishPatterns[64] = {
    0x01, 0,    0,    0,    0,    0,    0,    0,    // zoom 1
    0x03, 0x03, 0,    0,    0,    0,    0,    0,    // zoom 2
    0x06, 0x06, 0x00, 0,    0,    0,    0,    0,    // zoom 3
    0x07, 0x07, 0x07, 0x00, 0,    0,    0,    0,    // zoom 4
    0x0C, 0x1E, 0x3E, 0x0C, 0x00, 0,    0,    0,    // zoom 5
    0x1C, 0x3E, 0x3E, 0x3E, 0x1C, 0x00, 0,    0,    // zoom 6
    0x3C, 0x7E, 0x7E, 0x7E, 0x7E, 0x3C, 0x00, 0,    // zoom 7
    0x3C, 0x7E, 0x7E, 0x7E, 0x7E, 0x3C, 0x00, 0x00, // zoom 8
};

// Hot path: one shift and OR per source bit, one store per output byte.
void ExpandRow(const uint8_t* Source, uint8_t* Dest, uint8_t EmptyPattern, uint8_t FishPattern,
               uint8_t Zoom, int16_t Count) {
    const uint32_t mask = (1u << Zoom) - 1u;
    const uint32_t patterns[2] = {EmptyPattern & mask, FishPattern & mask};
    uint32_t gathered = 0;
    uint32_t bitCount = 0;
    for (int32_t index = 0; index < Count; ++index) {
        const uint32_t bit = (Source[index >> 3] >> (7 - (index & 7))) & 1u;
        gathered = (gathered << Zoom) | patterns[bit];
        bitCount += Zoom;
        if (bitCount >= 8) {
            bitCount -= 8;
            *Dest++ = static_cast<uint8_t>(gathered >> bitCount);
        }
    }
}

namespace {

bool OnBoard(int64_t Coordinate) {
    return Coordinate >= std::numeric_limits<int32_t>::min() &&
           Coordinate <= std::numeric_limits<int32_t>::max();
}

} // namespace

int16_t DeepestZoomOf(const TViewSurface& Surface) {
    const int32_t ruler = Surface.SurfaceRulerWidth();
    return DeepestZoom(Surface.SurfaceWidth() - ruler, Surface.SurfaceHeight() - ruler);
}

void TViewInfiniteLifeField::CalcViewGeometry(int32_t OriginX, int32_t OriginY, int32_t Zoom) {
    const int32_t width = FSurface != nullptr ? FSurface->SurfaceWidth() : 0;
    const int32_t height = FSurface != nullptr ? FSurface->SurfaceHeight() : 0;
    const int32_t pixels = PixelsPerUnit(Zoom);
    FRulerWidth = FSurface != nullptr ? FSurface->SurfaceRulerWidth() : RulerWidth;
    FCellsAcross = static_cast<int16_t>((width - FRulerWidth) / pixels);
    FCellsDown = static_cast<int16_t>((height - FRulerWidth) / pixels);
    FAreaWidth = static_cast<int16_t>(width - FRulerWidth);
    FAreaHeight = static_cast<int16_t>(height - FRulerWidth);
    FOriginPixelX = static_cast<int16_t>(static_cast<uint32_t>(pixels) *
                                         static_cast<uint32_t>(FCellsAcross / 2));
    FOriginPixelY =
        static_cast<int16_t>(static_cast<uint32_t>(pixels) * static_cast<uint32_t>(FCellsDown / 2));
    FShrink = ShrinkOf(Zoom);
    FUnitPixels = pixels;
    FLeftUnit = (int64_t{OriginX} >> FShrink) - FCellsAcross / 2;
    FTopUnit = (int64_t{OriginY} >> FShrink) - FCellsDown / 2;
    FLeftCell = ClampToBoard(FirstCellOfUnit(FLeftUnit, FShrink));
    FTopCell = ClampToBoard(FirstCellOfUnit(FTopUnit, FShrink));
}

void TViewInfiniteLifeField::DrawRulers(TCanvas& Canvas, int32_t OriginX, int32_t OriginY) {
    const int32_t bandRight = FAreaWidth + FRulerWidth;
    const int32_t bandBottom = FAreaHeight + FRulerWidth;
    Canvas.FillRect(FAreaWidth, 0, bandRight, bandBottom);
    Canvas.FillRect(0, FAreaHeight, bandRight, bandBottom);

    Canvas.MoveTo(FOriginPixelX, FAreaHeight);
    Canvas.LineTo(FOriginPixelX, bandBottom);
    DrawLabel(static_cast<int16_t>(FOriginPixelX + 2), static_cast<int16_t>(FAreaHeight + 2), true,
              std::to_string(OriginX), Canvas);

    Canvas.MoveTo(FAreaWidth, FOriginPixelY);
    Canvas.LineTo(bandRight, FOriginPixelY);
    DrawLabel(static_cast<int16_t>(FAreaWidth + 2), static_cast<int16_t>(FOriginPixelY + 2), false,
              std::to_string(OriginY), Canvas);
}

namespace {

// The pixel rows of a cell row at Zoom, from buffers sized from the field
// area so that any window width draws correctly.
class TRowWidener {
public:
    TRowWidener(int32_t SourceCells, int32_t Zoom)
        : FSourceCells(SourceCells), FZoom(Zoom),
          FWidened(static_cast<size_t>(SourceCells * Zoom) / 8 + 1) {}

    // Pixel row Row (0 .. Zoom - 1) of the cells Source.
    const uint8_t* PixelRow(const uint8_t* Source, int32_t Row) {
        if (FZoom == 1)
            return Source;
        const int32_t entry = (FZoom - 1) * 8 + Row;
        ExpandRow(Source, FWidened.data(), EmptyPatterns[entry], FishPatterns[entry],
                  static_cast<uint8_t>(FZoom), static_cast<int16_t>(FSourceCells));
        return FWidened.data();
    }

private:
    int32_t FSourceCells;
    int32_t FZoom;
    std::vector<uint8_t> FWidened;
};

} // namespace

void TViewInfiniteLifeField::DrawView(TCanvas& Canvas, int32_t OriginX, int32_t OriginY,
                                      int32_t Zoom) {
    CalcViewGeometry(OriginX, OriginY, Zoom);
    DrawRulers(Canvas, OriginX, OriginY);
    if (FAreaWidth <= 0 || FAreaHeight <= 0)
        return;

    if (FShrink > 0)
        DrawShrunkRows(Canvas, 0, FAreaHeight);
    else
        DrawCellRows(Canvas, FTopUnit, FTopUnit + FCellsDown, Zoom);
    FillBeyondBoard(Canvas, 0, FAreaHeight, Zoom);
}

void TViewInfiniteLifeField::DrawRow(TCanvas& Canvas, int32_t OriginX, int32_t OriginY, int32_t Y,
                                     int32_t Zoom) {
    CalcViewGeometry(OriginX, OriginY, Zoom);
    if (FAreaWidth <= 0)
        return;
    if (FShrink > 0) {
        const int64_t pixelRow = (int64_t{Y} >> FShrink) - FTopUnit;
        if (pixelRow >= 0 && pixelRow < FAreaHeight) {
            DrawShrunkRows(Canvas, static_cast<int32_t>(pixelRow), 1);
            FillBeyondBoard(Canvas, static_cast<int32_t>(pixelRow),
                            static_cast<int32_t>(pixelRow) + 1, Zoom);
        }
        return;
    }
    // 64-bit, so that a row far below the view cannot wrap back into it.
    const int64_t top = (int64_t{Y} - FTopUnit) * Zoom;
    if (top < 0 || top >= FAreaHeight)
        return;
    DrawCellRows(Canvas, Y, Y, Zoom);
    FillBeyondBoard(Canvas, static_cast<int32_t>(top),
                    static_cast<int32_t>(std::min<int64_t>(top + Zoom, FAreaHeight)), Zoom);
}

// Cell rows Top .. Bottom of the view at 1x to 8x: the cells of the partial
// unit at the right edge and of the widening's last byte are read too.
void TViewInfiniteLifeField::DrawCellRows(TCanvas& Canvas, int64_t Top, int64_t Bottom,
                                          int32_t Zoom) {
    const int32_t sourceCells = FCellsAcross + 16;
    TRowWidener widener(sourceCells, Zoom);
    const TCellArea area{FLeftUnit, Top, FLeftUnit + sourceCells - 1, Bottom};
    FCells.VisitRowBitsWithin(area, [&](int64_t Y, const uint8_t* Cells) {
        const int64_t top = (Y - FTopUnit) * Zoom;
        for (int32_t row = 0; row < Zoom && top + row < FAreaHeight; ++row)
            Canvas.CopyMonoRowInverted(widener.PixelRow(Cells, row), FAreaWidth, 0,
                                       static_cast<int32_t>(top + row));
    });
}

// Pixel rows FirstRow .. FirstRow + RowCount - 1 zoomed out: a pixel is a
// fish when its square holds a live cell, as the cells' own structure tells.
void TViewInfiniteLifeField::DrawShrunkRows(TCanvas& Canvas, int32_t FirstRow, int32_t RowCount) {
    // 64-bit, as the view may reach past the board's edge.
    const TCellArea area{FirstCellOfUnit(FLeftUnit, FShrink),
                         FirstCellOfUnit(FTopUnit + FirstRow, FShrink),
                         FirstCellOfUnit(FLeftUnit + FAreaWidth, FShrink) - 1,
                         FirstCellOfUnit(FTopUnit + FirstRow + RowCount, FShrink) - 1};
    FCells.VisitSquareBitsWithin(FShrink, area, [&](int64_t Y, const uint8_t* Squares) {
        const auto row = static_cast<int32_t>((Y >> FShrink) - FTopUnit);
        Canvas.CopyMonoRowInverted(Squares, FAreaWidth, 0, row);
    });
}

// The pixels of pixel rows FirstRow .. EndRow - 1 that lie beyond the edge of
// the board take the brush colour, so the user sees where the board ends.
void TViewInfiniteLifeField::FillBeyondBoard(TCanvas& Canvas, int32_t FirstRow, int32_t EndRow,
                                             int32_t Zoom) const {
    const int64_t pixels = PixelsPerUnit(Zoom);
    // The first pixel of a unit, the unit clamped to the area first: the
    // board's edges may lie anywhere in 64 bits.
    const auto pixelOf = [&](int64_t Unit, int64_t FirstUnit, int32_t Size) {
        const int64_t units = std::clamp<int64_t>(Unit, FirstUnit, FirstUnit + Size) - FirstUnit;
        return static_cast<int32_t>(std::min<int64_t>(units * pixels, Size));
    };
    const auto pixelAfter = [&](int64_t Unit, int64_t FirstUnit, int32_t Size) {
        return pixelOf(std::min<int64_t>(Unit, FirstUnit + Size) + 1, FirstUnit, Size);
    };
    const TCellArea board = FCells.Board();
    const int32_t left = pixelOf(board.Left >> FShrink, FLeftUnit, FAreaWidth);
    const int32_t right = pixelAfter(board.Right >> FShrink, FLeftUnit, FAreaWidth);
    const int32_t top = std::max(pixelOf(board.Top >> FShrink, FTopUnit, FAreaHeight), FirstRow);
    const int32_t bottom =
        std::min(pixelAfter(board.Bottom >> FShrink, FTopUnit, FAreaHeight), EndRow);
    if (top > FirstRow)
        Canvas.FillRect(0, FirstRow, FAreaWidth, std::min(top, EndRow));
    if (bottom < EndRow)
        Canvas.FillRect(0, std::max(bottom, FirstRow), FAreaWidth, EndRow);
    if (top >= bottom)
        return;
    if (left > 0)
        Canvas.FillRect(0, top, left, bottom);
    if (right < FAreaWidth)
        Canvas.FillRect(right, top, FAreaWidth, bottom);
}

bool TViewInfiniteLifeField::IsWholeCell(int32_t X, int32_t Y) const {
    // 64-bit, so that a view near the ends of the coordinate range compares right.
    const int64_t column = int64_t{X} - FLeftUnit;
    const int64_t row = int64_t{Y} - FTopUnit;
    return FShrink == 0 && column >= 0 && column < FCellsAcross && row >= 0 && row < FCellsDown;
}

bool TViewInfiniteLifeField::CellAtPoint(int32_t& CellX, int32_t& CellY, int32_t PixelX,
                                         int32_t PixelY, int32_t OriginX, int32_t OriginY,
                                         int32_t Zoom) {
    return CellOnBoardAtPoint(CellX, CellY, PixelX, PixelY, OriginX, OriginY, Zoom) &&
           IsWholeCell(CellX, CellY);
}

bool TViewInfiniteLifeField::SquareAtPoint(int32_t& CellX, int32_t& CellY, int32_t PixelX,
                                           int32_t PixelY, int32_t OriginX, int32_t OriginY,
                                           int32_t Zoom) {
    const bool onBoard = CellOnBoardAtPoint(CellX, CellY, PixelX, PixelY, OriginX, OriginY, Zoom);
    return onBoard && PixelX >= 0 && PixelY >= 0 && PixelX < FAreaWidth && PixelY < FAreaHeight;
}

bool TViewInfiniteLifeField::CellOnBoardAtPoint(int32_t& CellX, int32_t& CellY, int32_t PixelX,
                                                int32_t PixelY, int32_t OriginX, int32_t OriginY,
                                                int32_t Zoom) {
    CalcViewGeometry(OriginX, OriginY, Zoom);
    const int32_t pixels = PixelsPerUnit(Zoom);
    const int64_t cellX = FirstCellOfUnit(FLeftUnit + PixelX / pixels, FShrink);
    const int64_t cellY = FirstCellOfUnit(FTopUnit + PixelY / pixels, FShrink);
    CellX = ClampToBoard(cellX);
    CellY = ClampToBoard(cellY);
    // The cells' own board: a bounded grid ends before the 32-bit one.
    const TCellArea board = FCells.Board();
    return OnBoard(cellX) && OnBoard(cellY) && cellX >= board.Left && cellX <= board.Right &&
           cellY >= board.Top && cellY <= board.Bottom;
}

bool TViewInfiniteLifeField::CellInView(int32_t X, int32_t Y, int32_t OriginX, int32_t OriginY,
                                        int32_t Zoom) {
    CalcViewGeometry(OriginX, OriginY, Zoom);
    const TCellArea board = FCells.Board();
    return IsWholeCell(X, Y) && X >= board.Left && X <= board.Right && Y >= board.Top &&
           Y <= board.Bottom;
}

int64_t TViewInfiniteLifeField::PixelOfColumn(int64_t X) const {
    return ((X >> FShrink) - FLeftUnit) * FUnitPixels;
}

int64_t TViewInfiniteLifeField::PixelOfRow(int64_t Y) const {
    return ((Y >> FShrink) - FTopUnit) * FUnitPixels;
}
