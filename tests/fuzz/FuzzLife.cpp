// Any bytes as Life 1.05 or 1.06: a clear error or cells placed without a crash.
#include "BlockUniverse.h"
#include "FuzzSupport.h"
#include "LifePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    try {
        const TPatternCells cells = ParseLife(AsText(Data, Size));
        if (CellsWritten(cells) > MaxPlacedCells)
            return 0;
        TBlockUniverse field;
        PlaceCells(field, cells, 0, 0);
        Require(static_cast<int64_t>(field.Population()) <= cells.LiveCount(), "placed live cells");
    } catch (const TQuorvanError&) {
    }
    return 0;
}
