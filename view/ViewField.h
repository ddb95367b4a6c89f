// The field as the main window shows it: TViewInfiniteLifeField holds the
// cells of either engine, read only, and adds the geometry of the view (which
// cells fall on which pixels), the drawing of the view and its rulers through
// a TCanvas, and the hit tests that mouse editing uses. It knows no widget:
// the surface size is asked of a TViewSurface that the window provides.
#pragma once

#include "Canvas.h"
#include "LifeUniverse.h"
#include "ViewScale.h"

#include <cstdint>

// Width of the ruler bands along the right and the bottom edge of the view.
constexpr int32_t RulerWidth = 20;

// The size in pixels of the surface the view is drawn on, read afresh by every
// geometry computation so that a resized window needs no notification.
class TViewSurface {
public:
    virtual ~TViewSurface() = default;
    virtual int32_t SurfaceWidth() const = 0;
    virtual int32_t SurfaceHeight() const = 0;
    // The ruler bands' width in the surface's pixels: more on a scaled screen.
    virtual int32_t SurfaceRulerWidth() const { return RulerWidth; }
};

// The deepest scale at which Surface's field area (the rulers left out) shows
// the whole board.
int16_t DeepestZoomOf(const TViewSurface& Surface);

// Zoom, in every operation: 1 to 8 pixels per cell, or -k for one pixel per
// square of 2^k x 2^k cells (ViewScale.h). Cells beyond the board's edge are
// shown in the brush colour.
class TViewInfiniteLifeField {
public:
    // Shows Cells, which outlive the view; every drawing reads them afresh.
    explicit TViewInfiniteLifeField(const TLifeCells& Cells) : FCells(Cells) {}
    const TLifeCells& Cells() const { return FCells; }

    // Without a surface the view is 0 x 0 pixels and nothing is drawn.
    void SetSurface(const TViewSurface* Surface) { FSurface = Surface; }

    void CalcViewGeometry(int32_t OriginX, int32_t OriginY, int32_t Zoom);
    void DrawView(TCanvas& Canvas, int32_t OriginX, int32_t OriginY, int32_t Zoom);
    // Redraws the pixel rows of cell row Y inside the field area; rulers untouched.
    void DrawRow(TCanvas& Canvas, int32_t OriginX, int32_t OriginY, int32_t Y, int32_t Zoom);

    // Cell under pixel (PixelX, PixelY), stored always (zoomed out, the first
    // cell of the pixel's square; off the 32-bit board, the nearest cell of
    // its edge); true when it is one of the whole (editable) cells of the
    // view, on the cells' board (a bounded grid's edge ends it).
    // Zoomed out no cell is editable: a pixel stands for many.
    bool CellAtPoint(int32_t& CellX, int32_t& CellY, int32_t PixelX, int32_t PixelY,
                     int32_t OriginX, int32_t OriginY, int32_t Zoom);
    // The same cell; true at every scale when the pixel shows a square of the
    // board inside the field area, where a selection or a paste can be placed.
    bool SquareAtPoint(int32_t& CellX, int32_t& CellY, int32_t PixelX, int32_t PixelY,
                       int32_t OriginX, int32_t OriginY, int32_t Zoom);
    // Whether (X, Y) is a whole cell of the view on the cells' board: one the pen may set.
    bool CellInView(int32_t X, int32_t Y, int32_t OriginX, int32_t OriginY, int32_t Zoom);
    // The first pixel column (row) of the unit that holds cell column X (row
    // Y) in the last computed view; outside the area for cells outside it.
    int64_t PixelOfColumn(int64_t X) const;
    int64_t PixelOfRow(int64_t Y) const;

    // The view geometry of the last computation. A unit is what one pixel
    // square shows: a cell, or zoomed out a square of 2^FShrink cells.
    int16_t FCellsAcross = 0; // whole units across and down
    int16_t FCellsDown = 0;
    int32_t FLeftCell = 0; // first cell of the left unit, or the board's edge when beyond it
    int32_t FTopCell = 0;
    int16_t FAreaWidth = 0;
    int16_t FAreaHeight = 0;
    int32_t FRulerWidth = RulerWidth;
    int16_t FOriginPixelX = 0;
    int16_t FOriginPixelY = 0;
    int32_t FShrink = 0;     // the k of 1 : 2^k, 0 at 1x to 8x
    int32_t FUnitPixels = 1; // pixels per unit side
    int64_t FLeftUnit = 0;   // unit of the leftmost pixel column, 64-bit:
    int64_t FTopUnit = 0;    // the view may reach past the board's edge

private:
    bool IsWholeCell(int32_t X, int32_t Y) const;
    // Stores the cell as CellAtPoint does; true when the pixel's square lies on the board.
    bool CellOnBoardAtPoint(int32_t& CellX, int32_t& CellY, int32_t PixelX, int32_t PixelY,
                            int32_t OriginX, int32_t OriginY, int32_t Zoom);
    void DrawRulers(TCanvas& Canvas, int32_t OriginX, int32_t OriginY);
    void DrawCellRows(TCanvas& Canvas, int64_t Top, int64_t Bottom, int32_t Zoom);
    void DrawShrunkRows(TCanvas& Canvas, int32_t FirstRow, int32_t RowCount);
    void FillBeyondBoard(TCanvas& Canvas, int32_t FirstRow, int32_t EndRow, int32_t Zoom) const;
    const TLifeCells& FCells;
    const TViewSurface* FSurface = nullptr;
};

// Pixel patterns of an empty cell and of a fish: entry (Zoom - 1) * 8 + k is
// pixel row k at that zoom, its low Zoom bits the pixels, leftmost highest.
extern const uint8_t EmptyPatterns[64];
extern const uint8_t FishPatterns[64];

// Widens Count source bits (most significant first) into Zoom pixels each,
// taken from FishPattern for a 1 and EmptyPattern for a 0. Writes exactly
// (Count * Zoom) / 8 bytes; an incomplete last byte is not written.
void ExpandRow(const uint8_t* Source, uint8_t* Dest, uint8_t EmptyPattern, uint8_t FishPattern,
               uint8_t Zoom, int16_t Count);
