// The cells a pattern file describes, as horizontal runs of live cells in the
// file's own coordinates, and the one path that writes them into an engine:
// checked by the engine's room for them (TLifeCells::RequireRoom), then
// placed by it in one call (TLifeCells::PlaceRows). Every reader parses into
// this form first, so that a pattern too large for the engine or for the
// memory is refused before anything changes. Standard library only.
#pragma once

#include "LifeUniverse.h"
#include "PatternRoom.h"
#include "RowRuns.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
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
// bitmap) takes many times its size as runs, before an engine counts them.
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

// While one lives, the patterns read on its thread are bound for Target,
// within MemoryBudget bytes: each keeps Target's reading check
// (TLifeCells::RoomCheck) and tells it its rows as they are read, so that a
// file Target cannot take is given up at the first rows that show it,
// instead of being read whole. Without one nothing is checked on the way.
class TReadingFor {
public:
    TReadingFor(const TLifeCells& Target, int64_t MemoryBudget);
    ~TReadingFor();
    TReadingFor(const TReadingFor&) = delete;
    TReadingFor& operator=(const TReadingFor&) = delete;
    // The check for a pattern begun now; none outside a TReadingFor.
    static std::unique_ptr<TRoomCheck> NewCheck();

private:
    const TLifeCells* FPreviousTarget;
    int64_t FPreviousBudget;
};

class TPatternCells {
public:
    // Adds a run; X .. X + Length - 1 and Y must lie within the 32-bit board
    // (TQuorvanError otherwise). A Length of 0 adds nothing, nor does a dead
    // run once checked: an engine takes a pattern into an empty board, where
    // a dead cell stored would only take memory. Inline: a big pattern adds
    // millions of runs.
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
    int64_t LiveCount() const { return FLiveCount; }
    // The smallest rectangle holding every live run; false (Box untouched)
    // when no run is live.
    bool LiveBox(TPatternBox& Box) const;
    // The same for every run, dead or live; false when there is none.
    bool RunBox(TPatternBox& Box) const;
    // Whether no row lies above the one before it.
    bool SortedByRow() const { return FSortedByRow; }
    // Puts the rows in order, each keeping its runs (a Life file's blocks
    // may come in any order): engines take rows in order.
    void SortRows();
    // The rows as an engine takes them, cell (x, y) going to (X + x, Y + y);
    // valid while the cells exist and are not changed.
    TPlacedRows At(int64_t X, int64_t Y) const;

private:
    static constexpr TPatternBox NoBox{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    static void Widen(TPatternBox& Box, int64_t X, int64_t Y, int64_t Length);
    [[noreturn]] static void RefuseRun();
    // A run longer than one TRowRun holds, in pieces.
    void AddLongRun(int64_t X, int64_t Y, int64_t Length);
    // Makes room for more runs within the thread's TRunMemoryLimit.
    void GrowRuns();
    // Tells the reading check a run, the first of its row or one that
    // reaches past what the check has counted of the row.
    void TellFloor(int64_t Y, int64_t X, int64_t Length);

    // The check a reading keeps; dropped by a copy, which is no reading.
    struct TFloor {
        std::unique_ptr<TRoomCheck> Check = TReadingFor::NewCheck();
        int64_t Told = INT64_MIN; // runs of the row that end here change nothing
        TFloor() = default;
        TFloor(const TFloor&) : Check(nullptr) {}
        TFloor(TFloor&&) = default;
        TFloor& operator=(const TFloor&) {
            Check.reset();
            return *this;
        }
        TFloor& operator=(TFloor&&) = default;
    };

    std::vector<TRowRun> FRuns;
    std::vector<TRunRow> FRows;
    int64_t FLiveCount = 0;
    // Kept as runs arrive, so that placing and centring need no pass of their own.
    TPatternBox FLiveBox = NoBox;
    TPatternBox FRunBox = NoBox;
    bool FSortedByRow = true;
    TFloor FFloor;
};

// The most cells one stored run holds.
constexpr int64_t MaxStoredRun = INT32_MAX;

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
    if (X < Int32Min || X > Int32Max - (Length - 1) || Y < Int32Min || Y > Int32Max)
        RefuseRun();
    if (Value == 0)
        return;
    if (Length > MaxStoredRun) {
        AddLongRun(X, Y, Length);
        return;
    }
    const bool newRow = FRows.empty() || Y != FRows.back().Y;
    if (newRow) {
        if (!FRows.empty() && Y < FRows.back().Y)
            FSortedByRow = false;
        FRows.push_back({static_cast<int32_t>(Y), FRuns.size()});
    }
    // Once rows go back up the reading check can tell no more, and the
    // placement checks all.
    if (FFloor.Check && FSortedByRow && (newRow || X + Length - 1 > FFloor.Told))
        TellFloor(Y, X, Length);
    // A run that goes on where the row's last one ends joins it ("oooo"
    // would take a run per letter otherwise).
    if (!newRow && int64_t{FRuns.back().X} + FRuns.back().Length() == X &&
        FRuns.back().Length() + Length <= MaxStoredRun) {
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

// A pattern checked against an engine's room, ready to be placed there:
// its cells go to (X + x, Y + y), its rows in order.
struct TPlacement {
    TPatternCells Cells;
    int32_t X;
    int32_t Y;
};

// Checks that the cells, moved by (X, Y), fit Target emptied within
// MemoryBudget bytes: TQuorvanError with Target's reason
// (TLifeCells::RequireRoom) otherwise. Sorts the rows where they are not.
TPlacement CheckPlacement(TPatternCells&& Cells, int32_t X, int32_t Y, const TLifeCells& Target,
                          int64_t MemoryBudget);

// Writes a pattern checked for Target into it, which is expected to be
// empty; only running out of memory can stop it.
void PlaceChecked(TLifeCells& Target, const TPlacement& Placement);

// Checks (with the default budget), then places into Target, expected to be
// empty: Target is not touched when the check fails.
void PlaceCells(TLifeCells& Target, const TPatternCells& Cells, int32_t X, int32_t Y);
void PlaceCells(TLifeCells& Target, TPatternCells&& Cells, int32_t X, int32_t Y);

// Refuses (TQuorvanError) cells that, moved by (X, Y), would lie past the
// board's 32-bit edge: a file that places them there is refused alike in
// every format, instead of wrapping them to the opposite edge.
void RequireWithinBoard(const TPatternCells& Cells, int32_t X, int32_t Y);

// Checks (with the default budget), then clears Target and places the
// cells: Target keeps what it holds when the check fails.
void ReplaceCells(TLifeCells& Target, TPatternCells&& Cells, int32_t X, int32_t Y);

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
