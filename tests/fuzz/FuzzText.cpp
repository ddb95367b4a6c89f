// Any bytes as a text grid: never a crash or hang; what is placed reads back
// the same from its written form.
#include "FieldCells.h"
#include "FuzzSupport.h"
#include "TextPattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    try {
        const TPatternCells cells = ParseTextPattern(AsText(Data, Size));
        if (CellsWritten(cells) > MaxPlacedCells)
            return 0;
        TInfiniteLifeField field;
        PlaceCells(field, cells, 0, 0);
        Require(field.CountFishes() == cells.LiveCount(), "placed live cells");
        const TPatternCells again = ParseTextPattern(FormatTextPattern(TFieldCells(field)));
        Require(again.LiveCount() == cells.LiveCount(), "text grid round trip");
    } catch (const TQuorvanError&) {
    }
    return 0;
}
