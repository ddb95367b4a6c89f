// The cells a pattern file describes, as horizontal runs of live cells in the
// file's own coordinates, and the one routine that writes them into a field.
// Every reader parses into this form first, so that a pattern too large for
// the field or for the memory is refused before a single block is allocated.
// Standard library only.
#pragma once

#include "FieldLimitError.h"
#include "InfField.h"
#include "LifeUniverse.h"
#include "RowRuns.h"

#include <algorithm>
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

// A rectangle of cells, both corners included, in 64 bits so that widths of
// the whole 32-bit board fit.
struct TPatternBox {
    int64_t Left;
    int64_t Top;
    int64_t Right;
    int64_t Bottom;
};

class TPatternCells;

// While one lives, the runs of every TPatternCells on its thread may take at
// most Bytes of memory; adding a run beyond raises TQuorvanError. A load sets
// it to its memory budget: a small file of many short runs (a checkerboard
// bitmap) takes many times its size as runs, before any block is counted.
class TRunMemoryLimit {
public:
    explicit TRunMemoryLimit(int64_t Bytes);
    ~TRunMemoryLimit();
    TRunMemoryLimit(const TRunMemoryLimit&) = delete;
    TRunMemoryLimit& operator=(const TRunMemoryLimit&) = delete;
    // The limit in force on this thread; INT64_MAX where none is.
    static int64_t Current();

private:
    int64_t FPrevious;
};

// The runs of a TPatternCells in the order they were added, each with its
// row; valid while the cells exist and are not changed.
class TRunList {
public:
    // Enough of an iterator for range-for: each run is made as it is read.
    class TIterator {
    public:
        TIterator(const TPatternCells& Cells, size_t Index, size_t Row)
            : FCells(&Cells), FIndex(Index), FRow(Row) {}
        TCellRun operator*() const;
        TIterator& operator++();
        bool operator==(const TIterator& Other) const { return FIndex == Other.FIndex; }

    private:
        const TPatternCells* FCells;
        size_t FIndex;
        size_t FRow;
    };

    explicit TRunList(const TPatternCells& Cells) : FCells(Cells) {}
    TIterator begin() const { return {FCells, 0, 0}; }
    TIterator end() const;
    size_t size() const;
    bool empty() const { return size() == 0; }
    // Finds the row by bisection; walk the list where every run is wanted.
    TCellRun operator[](size_t Index) const;

private:
    const TPatternCells& FCells;
};

// A lower bound of the blocks a pattern's runs will take wherever they are
// placed, kept as runs arrive, so that a reader stops at the first row too
// wide for the field, the first band too many or the memory budget instead
// of reading the rest of a huge file. It counts the file's own squares of
// 128 x 128 cells: a block of the field overlaps at most two of them side by
// side, two one above the other, four in all, so more than twice a line's
// blocks in one row, twice the field's lines in all, or four times the
// blocks the budget pays for cannot fit. Rows must come from the top down
// (the count stops when they do not); within a row runs may come in any
// order, since a block left of the last one counted is not counted again.
class TBlockFloor {
public:
    void StartRow(int64_t Y);
    void AddRun(int64_t X, int64_t Length) {
        const int64_t first = X >> 7;
        const int64_t last = (X + Length - 1) >> 7;
        if (last <= FRowLast)
            return;
        FRowBlocks += last - (first > FRowLast ? first : FRowLast + 1) + 1;
        FRowLast = last;
        if (FRowBlocks > 2 * int64_t{MassLimit})
            RefuseWide();
    }

private:
    [[noreturn]] void RefuseWide() const;

    int64_t FRowY = 0;
    int64_t FRowLast = INT64_MIN;
    int64_t FRowBlocks = 0;
    int64_t FBand = INT64_MIN;
    int64_t FBandBlocks = 0; // the most of any row in the band
    int64_t FBands = 0;
    int64_t FBlocks = 0; // of the bands before this one
};

// While one lives, the patterns read on its thread are bound for HashLife:
// they keep no TBlockFloor, as HashLife has no lines or blocks to run out
// of. The runs' own memory stays within TRunMemoryLimit.
class TReadingForHashLife {
public:
    TReadingForHashLife();
    ~TReadingForHashLife();
    TReadingForHashLife(const TReadingForHashLife&) = delete;
    TReadingForHashLife& operator=(const TReadingForHashLife&) = delete;
    static bool Active();

private:
    bool FPrevious;
};

class TPatternCells {
public:
    // Adds a run; X .. X + Length - 1 and Y must lie within the 32-bit board
    // (TQuorvanError otherwise). A Length of 0 adds nothing, nor does a dead
    // run once checked: the field starts empty, and a dead cell stored would
    // only take a block. Inline: a big pattern adds millions of runs.
    void AddRun(int64_t X, int64_t Y, int64_t Length, uint8_t Value);
    // Room for RunCount runs, so that a reader that can tell how many runs
    // are coming fills one array instead of copying it as it grows.
    // Never beyond the thread's TRunMemoryLimit, which growing checks.
    void Reserve(size_t RunCount) {
        const auto most = static_cast<uint64_t>(TRunMemoryLimit::Current()) / sizeof(TRowRun);
        FRuns.reserve(static_cast<size_t>(std::min<uint64_t>(RunCount, most)));
    }
    TRunList Runs() const { return TRunList(*this); }
    // The same runs as stored: a new row starts wherever a run lies in
    // another row than the run before it.
    const std::vector<TRunRow>& Rows() const { return FRows; }
    const std::vector<TRowRun>& RowRuns() const { return FRuns; }
    // Hands the runs over, leaving none.
    std::vector<TCellRun> ReleaseRuns();
    int64_t LiveCount() const { return FLiveCount; }
    // The smallest rectangle holding every live run; false (Box untouched)
    // when no run is live.
    bool LiveBox(TPatternBox& Box) const;
    // The same for every run, dead or live; false when there is none.
    bool RunBox(TPatternBox& Box) const;
    // Whether no row lies above the one before it.
    bool SortedByRow() const { return FSortedByRow; }

private:
    static constexpr TPatternBox NoBox{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    static void Widen(TPatternBox& Box, int64_t X, int64_t Y, int64_t Length);
    [[noreturn]] static void RefuseRun(int64_t Length);
    // Makes room for more runs within the thread's TRunMemoryLimit.
    void GrowRuns();

    std::vector<TRowRun> FRuns;
    std::vector<TRunRow> FRows;
    int64_t FLiveCount = 0;
    // Kept as runs arrive, so that placing and centring need no pass of their own.
    TPatternBox FLiveBox = NoBox;
    TPatternBox FRunBox = NoBox;
    bool FSortedByRow = true;
    bool FKeepFloor = !TReadingForHashLife::Active();
    TBlockFloor FFloor;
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
    if (Value == 0)
        return;
    const bool newRow = FRows.empty() || Y != FRows.back().Y;
    if (newRow) {
        if (!FRows.empty() && Y < FRows.back().Y)
            FSortedByRow = false;
        FRows.push_back({static_cast<int32_t>(Y), FRuns.size()});
        if (FSortedByRow && FKeepFloor)
            FFloor.StartRow(Y);
    }
    if (FSortedByRow && FKeepFloor)
        FFloor.AddRun(X, Length);
    // A run that goes on where the row's last one ends joins it ("oooo"
    // would take a run per letter otherwise).
    if (!newRow && int64_t{FRuns.back().X} + FRuns.back().Length() == X &&
        FRuns.back().Length() + Length <= int64_t{MassLimit} * BlockSize) {
        FRuns.back().LengthAndValue += static_cast<uint32_t>(Length);
    } else {
        if (FRuns.size() == FRuns.capacity())
            GrowRuns();
        FRuns.push_back(
            TRowRun::Make(static_cast<int32_t>(X), static_cast<int32_t>(Length), Value));
    }
    Widen(FRunBox, X, Y, Length);
    FLiveCount += Length;
    Widen(FLiveBox, X, Y, Length);
}

inline TCellRun TRunList::TIterator::operator*() const {
    const TRowRun& run = FCells->RowRuns()[FIndex];
    return {run.X, FCells->Rows()[FRow].Y, run.Length(), run.Value()};
}

inline TRunList::TIterator& TRunList::TIterator::operator++() {
    ++FIndex;
    const std::vector<TRunRow>& rows = FCells->Rows();
    // Every row holds at least one run.
    if (FRow + 1 < rows.size() && rows[FRow + 1].First == FIndex)
        ++FRow;
    return *this;
}

inline TRunList::TIterator TRunList::end() const {
    return {FCells, FCells.RowRuns().size(), FCells.Rows().size()};
}

inline size_t TRunList::size() const {
    return FCells.RowRuns().size();
}

// A quarter of the machine's memory: the default budget of a load.
int64_t DefaultMemoryBudget();

// The refusals CheckPlacement gives, for a reader that counts a pattern's
// blocks its own way: TQuorvanError for a band (block row) of the field at
// y = Y needing more blocks than a line holds, more bands than the field
// has, more live cells than it counts, and blocks taking more than
// MemoryBudget bytes (Bound "at least " where Blocks is only a floor).
void RequireBandFits(int64_t Blocks, int64_t Y);
void RequireBandCount(int64_t Bands);
void RequireCountable(int64_t LiveCount);
void RequireMemory(int64_t Blocks, int64_t MemoryBudget, const char* Bound = "");

// A pattern checked against the field and the memory, ready to be placed:
// its cells go to (X + x, Y + y).
struct TPlacement {
    TPatternCells Cells;
    int32_t X;
    int32_t Y;
};

// Checks that the cells, moved by (X, Y), fit the field and the memory, where
// the sums wrap in 32 bits like every cell coordinate: TQuorvanError for a
// pattern that would need more than the field's 8090 block rows, more than
// 8090 blocks in one block row, more live cells than the field counts, or
// blocks taking more than MemoryBudget bytes. Gives the runs up where they
// have to be copied to be checked (wrapping, out of order or wide), as a big
// pattern's runs take far more memory than its field.
TPlacement CheckPlacement(TPatternCells&& Cells, int32_t X, int32_t Y, int64_t MemoryBudget);

// Writes a checked pattern into Field, which is expected to be empty; only
// running out of memory can stop it.
void PlaceChecked(TInfiniteLifeField& Field, const TPlacement& Placement);

// Checks (with the default budget), then places: the field is not touched
// when the check fails.
void PlaceCells(TInfiniteLifeField& Field, const TPatternCells& Cells, int32_t X, int32_t Y);
void PlaceCells(TInfiniteLifeField& Field, TPatternCells&& Cells, int32_t X, int32_t Y);

// Refuses (TQuorvanError) cells that, moved by (X, Y), would lie past the
// board's 32-bit edge: a file that places them there is refused alike in
// every format, instead of wrapping them to the opposite edge.
void RequireWithinBoard(const TPatternCells& Cells, int32_t X, int32_t Y);

// Checks (with the default budget), then clears Field and places the cells:
// the field keeps what it holds when the check fails.
void ReplaceCells(TInfiniteLifeField& Field, TPatternCells&& Cells, int32_t X, int32_t Y);

// Writes the cells, moved by (X, Y), into either engine through the universe
// interface; Target is expected to be empty. TQuorvanError where a run
// leaves Target's board (its cells before are written).
void PlaceRuns(TLifeCells& Target, const TPatternCells& Cells, int64_t X, int64_t Y);

// Where to place a pattern so that the middle of its live cells lies on (0, 0):
// for a width W the column Left + W div 2 lands on 0, as for a centred bitmap.
// (0, 0) for a pattern without live cells.
void CentreOffset(const TPatternCells& Cells, int32_t& X, int32_t& Y);

// The live cells of either engine as runs, sorted by row, then column.
TPatternCells LiveCellsOf(const TLifeCells& Cells);
