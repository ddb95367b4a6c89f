// Any bytes as a BMP file: the header check and Qt's decoder either refuse
// it clearly or give a picture of the size the header claims.
#include "BitmapPattern.h"
#include "BmpHeader.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    try {
        const TBmpHeader header = CheckBmpHeader(AsText(Data, Size));
        // Huge pictures a few bytes describe (run-length codes) cost Qt
        // seconds each to decode; they are bounded by Qt's allocation limit and
        // the unit tests, and would only slow the search down.
        if (int64_t{header.Width} * header.Height > (int64_t{1} << 22))
            return 0;
        int32_t width = 0;
        int32_t height = 0;
        const TPatternCells cells = ParseBitmap(AsText(Data, Size), width, height);
        Require(width == header.Width && height == header.Height, "decoded size");
        Require(cells.LiveCount() <= int64_t{width} * height, "live pixels");
        if (CellsWritten(cells) > MaxPlacedCells)
            return 0;
        TInfiniteLifeField field;
        PlaceCells(field, cells, -(width / 2), -(height / 2));
        Require(field.CountFishes() == cells.LiveCount(), "placed live cells");
    } catch (const TQuorvanError&) {
    }
    return 0;
}
