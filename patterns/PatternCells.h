// The cells a pattern file describes, as horizontal runs in the file's own
// coordinates, and the one routine that writes them into a field. Every reader
// parses into this form first, so that a pattern too large for the field is
// refused before a single block is allocated. Standard library only.
#pragma once

#include "InfField.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Length cells of one value from (X, Y) to the right. Length is at most
// MassLimit * BlockSize, so the value fits beside it: a big pattern's runs
// are most of the memory its reading takes.
struct TCellRun {
    int32_t X;
    int32_t Y;
    uint32_t Length : 31;
    uint32_t Value : 1; // 0 dead, 1 live
};

// A rectangle of cells, both corners included, in 64 bits so that widths of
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
    // (TQuorvanError otherwise). A Length of 0 adds nothing. Inline: a big
    // pattern adds millions of runs.
    void AddRun(int64_t X, int64_t Y, int64_t Length, uint8_t Value);
    // Room for RunCount runs, so that a reader that can tell how many runs
    // are coming fills one array instead of copying it as it grows.
    void Reserve(size_t RunCount) { FRuns.reserve(RunCount); }
    const std::vector<TCellRun>& Runs() const { return FRuns; }
    // Hands the runs over, leaving none.
    std::vector<TCellRun> ReleaseRuns();
    int64_t LiveCount() const { return FLiveCount; }
    // The smallest rectangle holding every live run; false (Box untouched)
    // when no run is live.
    bool LiveBox(TPatternBox& Box) const;
    // The same for every run, dead or live; false when there is none.
    bool RunBox(TPatternBox& Box) const;
    // Whether no run lies above the one before it.
    bool SortedByRow() const { return FSortedByRow; }

private:
    static constexpr TPatternBox NoBox{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    static void Widen(TPatternBox& Box, int64_t X, int64_t Y, int64_t Length);
    [[noreturn]] static void RefuseRun(int64_t Length);

    std::vector<TCellRun> FRuns;
    int64_t FLiveCount = 0;
    // Kept as runs arrive, so that placing and centring need no pass of their own.
    TPatternBox FLiveBox = NoBox;
    TPatternBox FRunBox = NoBox;
    bool FSortedByRow = true;
};

inline void TPatternCells::Widen(TPatternBox& Box, int64_t X, int64_t Y, int64_t Length) {
    Box.Left = X < Box.Left ? X : Box.Left;
    Box.Right = X + Length - 1 > Box.Right ? X + Length - 1 : Box.Right;
    Box.Top = Y < Box.Top ? Y : Box.Top;
    Box.Bottom = Y > Box.Bottom ? Y : Box.Bottom;
}

inline void TPatternCells::AddRun(int64_t X, int64_t Y, int64_t Length, uint8_t Value) {
    constexpr int64_t Int32Min = INT32_MIN;
    constexpr int64_t Int32Max = INT32_MAX;
    if (Length <= 0)
        return;
    if (Length > int64_t{MassLimit} * BlockSize || X < Int32Min || X + Length - 1 > Int32Max ||
        Y < Int32Min || Y > Int32Max)
        RefuseRun(Length);
    if (!FRuns.empty() && Y < FRuns.back().Y)
        FSortedByRow = false;
    FRuns.push_back({static_cast<int32_t>(X), static_cast<int32_t>(Y),
                     static_cast<uint32_t>(Length), static_cast<uint32_t>(Value != 0)});
    Widen(FRunBox, X, Y, Length);
    if (Value != 0) {
        FLiveCount += Length;
        Widen(FLiveBox, X, Y, Length);
    }
}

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
