// Any bytes as a plaintext grid: a clear error or a pattern that reads back the same.
#include "BlockUniverse.h"
#include "CellsPattern.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    try {
        const TPatternCells cells = ParseCells(AsText(Data, Size));
        if (CellsWritten(cells) > MaxPlacedCells)
            return 0;
        TBlockUniverse field;
        PlaceCells(field, cells, 0, 0);
        Require(static_cast<int64_t>(field.Population()) == cells.LiveCount(), "placed live cells");
        const TPatternCells again = ParseCells(FormatCells(field, {}));
        Require(again.LiveCount() == cells.LiveCount(), "plaintext round trip");
    } catch (const TQuorvanError&) {
    }
    return 0;
}
