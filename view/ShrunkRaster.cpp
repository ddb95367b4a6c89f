#include "ShrunkRaster.h"

#include "ViewScale.h"

#include <algorithm>
#include <cstring>

TShrunkRaster::TShrunkRaster(int32_t Width, int32_t Height)
    : FWidth(std::max(Width, 0)), FHeight(std::max(Height, 0)),
      FStride(static_cast<size_t>(FWidth + 7) / 8 + 1),
      FBits(FStride * static_cast<size_t>(FHeight)) {}

void TShrunkRaster::Build(const TLifeCells& Cells, const TShrunkView& View, int32_t FirstRow,
                          int32_t RowCount) {
    const int32_t first = std::max(FirstRow, 0);
    const int32_t end = std::min(FirstRow + RowCount, FHeight);
    if (first >= end || FWidth == 0)
        return;
    std::memset(FBits.data() + static_cast<size_t>(first) * FStride, 0,
                static_cast<size_t>(end - first) * FStride);
    // 64-bit, as the view may reach past the board's edge.
    const int32_t shrink = View.Shrink;
    const TCellArea area{FirstCellOfUnit(View.LeftUnit, shrink),
                         FirstCellOfUnit(View.TopUnit + first, shrink),
                         FirstCellOfUnit(View.LeftUnit + FWidth, shrink) - 1,
                         FirstCellOfUnit(View.TopUnit + end, shrink) - 1};
    // Hot path: one bit a lit square. The squares met by the area lie on it.
    Cells.VisitSquaresWithin(shrink, area, [&](int64_t X, int64_t Y) {
        const auto column = static_cast<size_t>((X >> shrink) - View.LeftUnit);
        const auto row = static_cast<size_t>((Y >> shrink) - View.TopUnit);
        FBits[row * FStride + column / 8] |= static_cast<uint8_t>(0x80u >> (column % 8));
    });
}
