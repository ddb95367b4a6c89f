#include "RowReader.h"

#include "RowBits.h"

#include <algorithm>

TRowReader::TRowReader(const TLifeCells& Cells, int32_t NCells)
    : FCells(Cells), FCellCount(std::max(NCells, 0)),
      FRow(static_cast<size_t>(FCellCount + 7) / 8 + 1) {}

// The row buffer always holds row next; it is handed on when the runs move
// below it, and cleared only when a run was set in it.
void TRowReader::Read(int64_t X, int64_t Top, int64_t Bottom, const TRowBitsVisitor& Visit) {
    int64_t next = Top;
    bool written = false;
    const auto handOnUntil = [&](int64_t End) {
        for (; next < End; ++next) {
            Visit(next, FRow.data());
            if (written)
                std::fill(FRow.begin(), FRow.end(), 0);
            written = false;
        }
    };
    if (FCellCount > 0 && Top <= Bottom) {
        const TCellArea area{X, Top, X + FCellCount - 1, Bottom};
        FCells.VisitRunsWithin(area, [&](int64_t RunX, int64_t Y, int64_t Length) {
            handOnUntil(Y);
            SetBitRun(FRow.data(), RunX - X, Length);
            written = true;
        });
    }
    handOnUntil(Bottom + 1);
}
