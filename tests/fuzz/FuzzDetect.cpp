// Any bytes as a pattern file of unknown format: the content detection picks
// the reader, gzip data is unpacked first. A clear error, or a pattern that
// is placed whole and reads back the same as RLE.
#include "BlockUniverse.h"
#include "FuzzSupport.h"
#include "PatternDetect.h"
#include "PatternGzip.h"
#include "RlePattern.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    try {
        std::string data(AsText(Data, Size));
        if (IsGzipData(data))
            data = GunzipData(data, size_t{1} << 20);
        const TPatternFormat format = DetectPatternFormat(data, pfText);
        const TParsedPattern pattern = ParsePatternData(data, format);
        if (CellsWritten(pattern.Cells) > MaxPlacedCells)
            return 0;
        TBlockUniverse field;
        PlaceCells(field, pattern.Cells, pattern.X, pattern.Y);
        Require(static_cast<int64_t>(field.Population()) <= pattern.Cells.LiveCount(),
                "placed live cells");
        const std::string rle = FormatRle(field, {});
        Require(DetectPatternFormat(rle, pfText) == pfRle, "RLE detected as RLE");
        Require(ParseRle(rle).Cells.LiveCount() == static_cast<int64_t>(field.Population()),
                "RLE round trip");
    } catch (const TQuorvanError&) {
    }
    return 0;
}
