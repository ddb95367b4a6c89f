// A canvas for tests: keeps a raster of characters ('.' background pixel,
// 'X' fish pixel, 'B' ruler brush, 'L' line pixel) and records the texts.
#pragma once

#include "Canvas.h"
#include "ViewField.h"

#include <string>
#include <vector>

struct TTextCall {
    int32_t X;
    int32_t Y;
    std::string Text;
    bool operator==(const TTextCall&) const = default;
};

class TRecordingCanvas : public TCanvas {
public:
    static constexpr int32_t LineHeight = 13;

    TRecordingCanvas(int32_t Width, int32_t Height)
        : Width(Width), Height(Height), Pixels(Height, std::string(Width, ' ')) {}

    void FillRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) override {
        for (int32_t y = Top; y < Bottom; ++y)
            for (int32_t x = Left; x < Right; ++x)
                Put(x, y, 'B');
    }
    void MoveTo(int32_t X, int32_t Y) override {
        PenX = X;
        PenY = Y;
    }
    // Only axis-parallel lines are drawn by the view; the end point is left out.
    void LineTo(int32_t X, int32_t Y) override {
        while (PenX != X || PenY != Y) {
            Put(PenX, PenY, 'L');
            PenX += (X > PenX) - (X < PenX);
            PenY += (Y > PenY) - (Y < PenY);
        }
    }
    void TextOut(int32_t X, int32_t Y, const std::string& Text) override {
        Texts.push_back({X, Y, Text});
    }
    int32_t TextHeight(const std::string&) override { return LineHeight; }
    void CopyMonoRowInverted(const uint8_t* Bits, int32_t RowWidth, int32_t X, int32_t Y) override {
        RowsCopied.push_back(Y);
        for (int32_t index = 0; index < RowWidth; ++index)
            Put(X + index, Y, (Bits[index / 8] >> (7 - index % 8)) & 1 ? 'X' : '.');
    }

    // RowLength pixels of row Y from X.
    std::string Span(int32_t X, int32_t Y, int32_t RowLength) const {
        return Pixels[Y].substr(X, RowLength);
    }

    int32_t Width;
    int32_t Height;
    std::vector<std::string> Pixels;
    std::vector<TTextCall> Texts;
    std::vector<int32_t> RowsCopied;

private:
    void Put(int32_t X, int32_t Y, char Pixel) {
        if (X >= 0 && X < Width && Y >= 0 && Y < Height)
            Pixels[Y][X] = Pixel;
    }
    int32_t PenX = 0;
    int32_t PenY = 0;
};

class TFixedSurface : public TViewSurface {
public:
    TFixedSurface(int32_t Width, int32_t Height) : Width(Width), Height(Height) {}
    int32_t SurfaceWidth() const override { return Width; }
    int32_t SurfaceHeight() const override { return Height; }
    int32_t Width;
    int32_t Height;
};
