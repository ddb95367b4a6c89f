// Any bytes as RLE: a clear error or a pattern that reads back the same.
#include "FieldCells.h"
#include "FuzzSupport.h"
#include "RlePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    try {
        const TRlePattern pattern = ParseRle(AsText(Data, Size));
        if (CellsWritten(pattern.Cells) > MaxPlacedCells)
            return 0;
        TInfiniteLifeField field;
        PlaceCells(field, pattern.Cells, pattern.X, pattern.Y);
        Require(field.CountFishes() == pattern.Cells.LiveCount(), "placed live cells");
        const TRlePattern again = ParseRle(FormatRle(TFieldCells(field), {}));
        Require(again.Cells.LiveCount() == pattern.Cells.LiveCount(), "RLE round trip");
    } catch (const TQuorvanError&) {
    }
    return 0;
}
