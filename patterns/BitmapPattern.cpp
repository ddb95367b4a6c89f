#include "BitmapPattern.h"

#include "BmpHeader.h"
#include "PatternIo.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <vector>

namespace {

constexpr QRgb ColourMask = 0x00FFFFFF;
constexpr QRgb White = 0x00FFFFFF;

QRgb DecodedWhite(const TBmpHeader& Header) {
    return qRgb(Header.FullRed, Header.FullGreen, Header.FullBlue) & ColourMask;
}

// Qt refuses to decode a picture above its allocation limit, with a vague
// message; say what is wrong instead. Qt holds 1-bit pictures at 1 bit per
// pixel, palette pictures at 8 and all others at 32.
void RequireDecodable(const TBmpHeader& Header) {
    const int64_t bitsPerPixel = Header.BitCount == 1 ? 1 : (Header.BitCount <= 8 ? 8 : 32);
    const int64_t bytes = (Header.Width * bitsPerPixel + 31) / 32 * 4 * Header.Height;
    const int64_t limitMegabytes = QImageReader::allocationLimit();
    if (limitMegabytes > 0 && bytes > (limitMegabytes << 20))
        throw TQuorvanError("the picture of " + std::to_string(Header.Width) + " x " +
                            std::to_string(Header.Height) + " pixels is too large to decode: it " +
                            "would take " + std::to_string(bytes >> 20) + " MB, more than the " +
                            std::to_string(limitMegabytes) + " MB the bitmap decoder allows");
}

QImage DecodeBmp(std::string_view Data) {
    QByteArray bytes = QByteArray::fromRawData(Data.data(), static_cast<qsizetype>(Data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull())
        throw TQuorvanError("Bitmap image is not valid: " + reader.errorString().toStdString());
    return image;
}

// Adds the row's runs of live pixels; IsLive(px) judges one pixel.
template <typename TIsLive>
void AddLiveRuns(TPatternCells& Cells, int32_t Row, int32_t Width, TIsLive&& IsLive) {
    int32_t start = 0;
    for (int32_t column = 0; column <= Width; ++column) {
        if (column < Width && IsLive(column))
            continue;
        Cells.AddRun(start, Row, column - start, 1);
        start = column + 1;
    }
}

// Palette pictures are judged by the colour their palette gives each index.
void AddIndexedRows(TPatternCells& Cells, const QImage& Image) {
    const QList<QRgb> palette = Image.colorTable();
    std::vector<bool> liveIndex(256, true);
    for (qsizetype index = 0; index < palette.size() && index < 256; ++index)
        liveIndex[static_cast<size_t>(index)] = (palette[index] & ColourMask) != White;
    const bool bytePerPixel = Image.format() == QImage::Format_Indexed8;
    for (int32_t row = 0; row < Image.height(); ++row) {
        const uchar* line = Image.constScanLine(row);
        AddLiveRuns(Cells, row, Image.width(), [&](int32_t column) {
            const int pixel = bytePerPixel ? line[column] : Image.pixelIndex(column, row);
            return liveIndex[static_cast<size_t>(pixel)];
        });
    }
}

// Pictures of 16 bits or with bit fields are judged by the white their
// channels decode to; see TBmpHeader.
void AddColourRows(TPatternCells& Cells, const QImage& Image, QRgb FullWhite) {
    for (int32_t row = 0; row < Image.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(Image.constScanLine(row));
        AddLiveRuns(Cells, row, Image.width(),
                    [&](int32_t column) { return (line[column] & ColourMask) != FullWhite; });
    }
}

int32_t WrapSub(int32_t Base, int32_t Amount) {
    return static_cast<int32_t>(static_cast<uint32_t>(Base) - static_cast<uint32_t>(Amount));
}

} // namespace

TPatternCells ParseBitmap(std::string_view Data, int32_t& Width, int32_t& Height) {
    const TBmpHeader header = CheckBmpHeader(Data);
    RequireDecodable(header);
    QImage image = DecodeBmp(Data);
    if (image.width() != header.Width || image.height() != header.Height)
        throw TQuorvanError("Bitmap image is not valid: it decodes to a different size");
    TPatternCells cells;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        AddIndexedRows(cells, image);
        break;
    default:
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
            image = image.convertToFormat(QImage::Format_ARGB32);
        AddColourRows(cells, image, DecodedWhite(header));
        break;
    }
    Width = image.width();
    Height = image.height();
    return cells;
}

void LoadFromBitmapFile(TInfiniteLifeField& Field, const std::string& FileName, int32_t X,
                        int32_t Y, bool Centre) {
    Field.ClearField();
    ReadingFile(FileName, [&] {
        int32_t width = 0;
        int32_t height = 0;
        const TPatternCells cells = ParseBitmap(ReadWholeFile(FileName), width, height);
        if (Centre) {
            X = WrapSub(X, width / 2);
            Y = WrapSub(Y, height / 2);
        }
        PlaceCells(Field, cells, X, Y);
    });
}
