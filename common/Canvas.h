// The drawing surface the field view paints on, as a few primitive operations,
// and DrawLabel, the ruler label writer built on them. The window implements
// the canvas over an off-screen image; tests implement it to record calls.
#pragma once

#include <cstdint>
#include <string>

class TCanvas {
public:
    virtual ~TCanvas() = default;

    // Fills [Left, Right) x [Top, Bottom) with the brush colour.
    virtual void FillRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) = 0;
    // A one-pixel line in the pen colour from the current point to (X, Y),
    // the end point not drawn; the end point becomes the current point.
    virtual void MoveTo(int32_t X, int32_t Y) = 0;
    virtual void LineTo(int32_t X, int32_t Y) = 0;
    // Text with its top-left corner at (X, Y), in the text colour on the brush colour.
    virtual void TextOut(int32_t X, int32_t Y, const std::string& Text) = 0;
    virtual int32_t TextHeight(const std::string& Text) = 0;
    // Copies the first Width pixels of a one-pixel-high monochrome row (most
    // significant bit leftmost) to (X, Y), inverted: a 0 bit shows the inverse
    // of the text colour, a 1 bit the inverse of the brush colour.
    virtual void CopyMonoRowInverted(const uint8_t* Bits, int32_t Width, int32_t X, int32_t Y) = 0;
};

// Writes Text at (X, Y): in one piece when Horizontal, else downwards one
// character per text line, 4 pixels right of X, a leading minus sign kept
// beside the first digit at X.
void DrawLabel(int16_t X, int16_t Y, bool Horizontal, const std::string& Text, TCanvas& Canvas);
