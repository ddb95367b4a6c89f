#include "QtCanvas.h"

#include "MakeLine.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstring>
#include <vector>

void TQtCanvas::FillRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    if (Right <= Left || Bottom <= Top || FImage.isNull())
        return;
    QPainter painter(&FImage);
    painter.fillRect(QRect(Left, Top, Right - Left, Bottom - Top), FBrushColor);
}

void TQtCanvas::MoveTo(int32_t X, int32_t Y) {
    FPenX = X;
    FPenY = Y;
}

void TQtCanvas::LineTo(int32_t X, int32_t Y) {
    std::vector<TLinePoint> line;
    MakeLine(FPenX, FPenY, X, Y, line);
    line.pop_back(); // the end point is not drawn
    const QRgb pen = FTextColor.rgb();
    for (const TLinePoint& point : line) {
        if (FImage.rect().contains(point.X, point.Y))
            FImage.setPixel(point.X, point.Y, pen);
    }
    MoveTo(X, Y);
}

void TQtCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
    if (FImage.isNull())
        return;
    QPainter painter(&FImage);
    painter.setFont(FFont);
    painter.setPen(FTextColor);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(FBrushColor);
    painter.drawText(X, Y + QFontMetrics(FFont).ascent(), QString::fromStdString(Text));
}

int32_t TQtCanvas::TextHeight(const std::string&) {
    return QFontMetrics(FFont).height();
}

// Hot path: one row of the field per call, written straight into the scan
// line eight pixels at a time from a table of every byte's pixels.
void TQtCanvas::CopyMonoRowInverted(const uint8_t* Bits, int32_t Width, int32_t X, int32_t Y) {
    if (Y < 0 || Y >= FImage.height() || FImage.format() != QImage::Format_RGB32)
        return;
    const QRgb background = ~FTextColor.rgb() | 0xff000000u;
    const QRgb fish = ~FBrushColor.rgb() | 0xff000000u;
    if (background != FTableBackground || fish != FTableFish)
        BuildByteTable(background, fish);
    QRgb* line = reinterpret_cast<QRgb*>(FImage.scanLine(Y));
    const int32_t first = X < 0 ? -X : 0;
    const int32_t last = std::min(Width, FImage.width() - X);
    int32_t index = first;
    for (; index < last && (index & 7) != 0; ++index)
        line[X + index] = (Bits[index >> 3] >> (7 - (index & 7))) & 1 ? fish : background;
    for (; index + 8 <= last; index += 8)
        std::memcpy(line + X + index, FByteTable[Bits[index >> 3]].data(), 8 * sizeof(QRgb));
    for (; index < last; ++index)
        line[X + index] = (Bits[index >> 3] >> (7 - (index & 7))) & 1 ? fish : background;
}

void TQtCanvas::BuildByteTable(QRgb Background, QRgb Fish) {
    FByteTable.resize(256);
    for (int32_t value = 0; value < 256; ++value)
        for (int32_t bit = 0; bit < 8; ++bit)
            FByteTable[value][bit] = (value >> (7 - bit)) & 1 ? Fish : Background;
    FTableBackground = Background;
    FTableFish = Fish;
}
