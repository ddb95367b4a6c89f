// Any bytes as a BMP file: the header check and the pixel decoder either
// refuse it clearly or give the live pixels of a picture of the size the
// header claims; placed straight from its pixels it gives the same field as
// through its runs.
#include "BitmapPattern.h"
#include "BitmapPlacement.h"
#include "BlockUniverse.h"
#include "BmpHeader.h"
#include "FuzzSupport.h"

#include <string>

namespace {

bool SameCells(const TPatternCells& A, const TPatternCells& B) {
    if (A.Runs().size() != B.Runs().size())
        return false;
    for (auto a = A.Runs().begin(), b = B.Runs().begin(); a != A.Runs().end(); ++a, ++b)
        if ((*a).X != (*b).X || (*a).Y != (*b).Y || (*a).Length != (*b).Length)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    try {
        const TBmpHeader header = CheckBmpHeader(AsText(Data, Size));
        int32_t width = 0;
        int32_t height = 0;
        const TPatternCells cells = ParseBitmap(AsText(Data, Size), width, height);
        Require(width == header.Width && height == header.Height, "decoded size");
        Require(cells.LiveCount() <= int64_t{width} * height, "live pixels");
        for (const TCellRun& run : cells.Runs())
            Require(run.X >= 0 && int64_t{run.X} + run.Length <= width && run.Y >= 0 &&
                        run.Y < height,
                    "runs inside the picture");
        if (CellsWritten(cells) > MaxPlacedCells)
            return 0;
        TBlockUniverse field;
        PlaceCells(field, cells, -(width / 2), -(height / 2));
        Require(static_cast<int64_t>(field.Population()) == cells.LiveCount(), "placed live cells");
        TBlockUniverse straight;
        PlaceBitmap(straight, CheckBitmapPlacement(std::string(AsText(Data, Size)), straight,
                                                   DefaultMemoryBudget()));
        Require(SameCells(LiveCellsOf(straight), LiveCellsOf(field)),
                "placed straight from the pixels as through the runs");
    } catch (const TQuorvanError&) {
    }
    return 0;
}
