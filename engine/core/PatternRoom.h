// What a read pattern hands an engine, and how the engine says whether it
// has room for it before anything changes: the rows of runs at the place
// they go, and the checks an engine makes of them, as a whole or row by row
// while a file is read. Every reader places through these, on either
// engine. Standard library only.
#pragma once

#include "Common.h"
#include "RowRuns.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A pattern an engine cannot hold for the shape of its storage (its rows or
// the cells side by side), not for the memory: another engine may take it.
class TRoomLimitError : public TQuorvanError {
public:
    using TQuorvanError::TQuorvanError;
};

// Rows of runs placed with their cell (x, y) at (X + x, Y + y): Rows in
// order of y (rows of one y may follow each other), each Rows[i].First
// indexing Runs. Box holds every run, dead or live, in the rows' own
// coordinates, and LiveCount their live cells; both are kept as the runs
// are read, so that a check need not pass over the runs for them.
struct TPlacedRows {
    const std::vector<TRunRow>& Rows;
    const std::vector<TRowRun>& Runs;
    int64_t X;
    int64_t Y;
    int64_t BoxLeft;
    int64_t BoxTop;
    int64_t BoxRight;
    int64_t BoxBottom;
    int64_t LiveCount;

    bool Empty() const { return Runs.empty(); }
    // The end of Rows[Row]'s runs in Runs.
    size_t RowEnd(size_t Row) const {
        return Row + 1 < Rows.size() ? Rows[Row + 1].First : Runs.size();
    }
};

// Told a pattern's rows one after another, each row's runs in any order and
// a long row in several calls;
// raises TQuorvanError (TRoomLimitError for the engine's shape) as soon as
// the rows so far show that the engine cannot take the pattern. The rows'
// X are the run's own.
class TRoomCheck {
public:
    virtual ~TRoomCheck() = default;
    // Returns the column up to which more runs of row Y can change nothing,
    // so that a reader may leave a run that ends there untold: a reader
    // tells every run but such ones, at the price of a call for the few.
    // INT64_MIN where every run counts.
    virtual int64_t AddRow(int64_t Y, const TRowRun* Runs, size_t Count) = 0;
    // After the last row: the refusals that want the whole pattern.
    virtual void Finish() = 0;
};

// The two checks an engine may give (TLifeCells::RoomCheck).
enum TRoomCheckKind {
    // The rows as they will lie, from the top down or the bottom up: exact.
    rkPlaced,
    // The rows of a file as it is read, in its own coordinates and from the
    // top down, before the place they go to is known: refuses only what
    // could fit nowhere, so that a huge file is given up early.
    rkReading,
};
