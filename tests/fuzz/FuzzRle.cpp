// Any bytes as RLE: a clear error or a pattern that reads back the same.
#include "BlockUniverse.h"
#include "FuzzSupport.h"
#include "RlePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    try {
        const TRlePattern pattern = ParseRle(AsText(Data, Size));
        if (CellsWritten(pattern.Cells) > MaxPlacedCells)
            return 0;
        TBlockUniverse field;
        PlaceCells(field, pattern.Cells, pattern.X, pattern.Y);
        Require(static_cast<int64_t>(field.Population()) == pattern.Cells.LiveCount(),
                "placed live cells");
        const TRlePattern again = ParseRle(FormatRle(field, {}));
        Require(again.Cells.LiveCount() == pattern.Cells.LiveCount(), "RLE round trip");
    } catch (const TQuorvanError&) {
    }
    return 0;
}
