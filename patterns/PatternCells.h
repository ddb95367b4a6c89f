// The cells a pattern file describes, as horizontal runs in the file's own
// coordinates, and the one routine that writes them into a field. Every reader
// parses into this form first, so that a pattern too large for the field is
// refused before a single block is allocated. Standard library only.
#pragma once

#include "InfField.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Length cells of one value from (X, Y) to the right.
struct TCellRun {
    int32_t X;
    int32_t Y;
    int32_t Length;
    uint8_t Value; // 0 dead, 1 live
};

// The smallest rectangle holding every live run, in 64 bits so that widths of
// the whole 32-bit board fit.
struct TPatternBox {
    int64_t Left;
    int64_t Top;
    int64_t Right;
    int64_t Bottom;
};

class TPatternCells {
public:
    // Adds a run; X .. X + Length - 1 and Y must lie within the 32-bit board
    // (TQuorvanError otherwise). A Length of 0 adds nothing.
    void AddRun(int64_t X, int64_t Y, int64_t Length, uint8_t Value);
    // Room for RunCount runs, so that a reader that can tell how many runs
    // are coming fills one array instead of copying it as it grows.
    void Reserve(size_t RunCount) { FRuns.reserve(RunCount); }
    const std::vector<TCellRun>& Runs() const { return FRuns; }
    // Hands the runs over, leaving none.
    std::vector<TCellRun> ReleaseRuns();
    int64_t LiveCount() const { return FLiveCount; }
    // False (Box untouched) when no run is live.
    bool LiveBox(TPatternBox& Box) const;

private:
    std::vector<TCellRun> FRuns;
    int64_t FLiveCount = 0;
};

// Cell (x, y) of the pattern goes to (X + x, Y + y), the sums wrapping in 32
// bits like every cell coordinate. Dead runs are written too (they create
// blocks, as SetCell does). A pattern that would need more than the field's
// 8090 block rows, or more than 8090 blocks in one block row, is refused with
// TQuorvanError before the field is touched.
void PlaceCells(TInfiniteLifeField& Field, const TPatternCells& Cells, int32_t X, int32_t Y);
// The same, moving the runs instead of copying them: a big pattern's runs
// take far more memory than its field.
void PlaceCells(TInfiniteLifeField& Field, TPatternCells&& Cells, int32_t X, int32_t Y);

// Where to place a pattern so that the middle of its live cells lies on (0, 0):
// for a width W the column Left + W div 2 lands on 0, as for a centred bitmap.
// (0, 0) for a pattern without live cells.
void CentreOffset(const TPatternCells& Cells, int32_t& X, int32_t& Y);

// The live cells of a field as runs, sorted by row, then column.
TPatternCells LiveCellsOf(const TInfiniteLifeField& Field);
