// The canvas of the field view over an off-screen QImage: what is drawn is in
// the image at once; the paint box shows the image.
#pragma once

#include "Canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <array>
#include <vector>

class TQtCanvas : public TCanvas {
public:
    explicit TQtCanvas(QImage& Image) : FImage(Image) {}

    void SetBrushColor(const QColor& Color) { FBrushColor = Color; }
    void SetTextColor(const QColor& Color) { FTextColor = Color; }
    void SetFont(const QFont& Font) { FFont = Font; }

    void FillRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) override;
    void MoveTo(int32_t X, int32_t Y) override;
    void LineTo(int32_t X, int32_t Y) override;
    void TextOut(int32_t X, int32_t Y, const std::string& Text) override;
    int32_t TextHeight(const std::string& Text) override;
    void CopyMonoRowInverted(const uint8_t* Bits, int32_t Width, int32_t X, int32_t Y) override;

private:
    void BuildByteTable(QRgb Background, QRgb Fish);

    QImage& FImage;
    QColor FBrushColor = Qt::lightGray;
    QColor FTextColor = Qt::black;
    QFont FFont;
    int32_t FPenX = 0;
    int32_t FPenY = 0;
    // The eight pixels of every byte value in the current two colours.
    std::vector<std::array<QRgb, 8>> FByteTable;
    QRgb FTableBackground = 0;
    QRgb FTableFish = 0;
};
