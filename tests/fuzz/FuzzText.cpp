// Any bytes as a text grid: never a crash or hang; what is placed reads back
// the same from its written form.
#include "BlockUniverse.h"
#include "FuzzSupport.h"
#include "TextPattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    try {
        const TPatternCells cells = ParseTextPattern(AsText(Data, Size));
        if (CellsWritten(cells) > MaxPlacedCells)
            return 0;
        TBlockUniverse field;
        PlaceCells(field, cells, 0, 0);
        Require(static_cast<int64_t>(field.Population()) == cells.LiveCount(), "placed live cells");
        const TPatternCells again = ParseTextPattern(FormatTextPattern(field));
        Require(again.LiveCount() == cells.LiveCount(), "text grid round trip");
    } catch (const TQuorvanError&) {
    }
    return 0;
}
