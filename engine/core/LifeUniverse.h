// The one face of a Life universe that both engines show and that every
// caller outside the engine uses: single cells and runs of cells, the live
// cells read row by row, the population, the bounding box, the squares the
// zoomed-out view draws, and for a universe that runs, its generation and
// its step. Standard library only.
//
// Coordinates and counts are 64-bit whatever the engine: an engine whose
// board is smaller says so through Board() and refuses writes beyond it.
#pragma once

#include "LifeRuleTable.h"
#include "PatternRoom.h"

#include <cstdint>
#include <functional>
#include <memory>

// A rectangle of cells, both corners included.
struct TCellArea {
    int64_t Left;
    int64_t Top;
    int64_t Right;
    int64_t Bottom;
};

// Receives Length (>= 1) live cells from (X, Y) to the right.
using TRunVisitor = std::function<void(int64_t X, int64_t Y, int64_t Length)>;
// Receives the top left cell of a square that holds a live cell.
using TSquareVisitor = std::function<void(int64_t X, int64_t Y)>;
// Receives row Y of an area as bits: its first column in the top bit of byte
// 0, eight to a byte, the bits past the area's width 0. Valid during the call.
using TRowBitsVisitor = std::function<void(int64_t Y, const uint8_t* Bits)>;
// Fills row Y of an area in the same layout, into a buffer that comes
// cleared; the bits past the area's width are not read.
using TRowBitsSource = std::function<void(int64_t Y, uint8_t* Bits)>;

// The widest row of bits the row visits hand on: 2^31 cells, 256 MB.
constexpr int64_t MaxRowBitsWidth = int64_t{1} << 31;
// The columns Left .. Right as a row of bits: their count, or TQuorvanError
// beyond MaxRowBitsWidth.
uint64_t RowBitsWidth(int64_t Left, int64_t Right);

// What a long step reports to and asks of its caller; either may be empty.
struct TStepControl {
    // Told the generations done so far, now and then.
    std::function<void(int64_t Done)> Progress;
    // Asked now and then; true ends the step early.
    std::function<bool()> Cancelled;
};

// The cells of a board: what readers place, writers stream and the view and
// the editor read and change.
class TLifeCells {
public:
    virtual ~TLifeCells() = default;

    // The cells the board has; every live cell lies in it.
    virtual TCellArea Board() const = 0;
    // Whether (X, Y) is live; false off the board.
    virtual bool Cell(int64_t X, int64_t Y) const = 0;
    // Sets (X, Y); TQuorvanError, nothing changed, off the board.
    virtual void SetCell(int64_t X, int64_t Y, bool Live) = 0;
    // Sets X .. X + Length - 1 of row Y; nothing for Length <= 0.
    // TQuorvanError, nothing changed, when the run leaves the board; an
    // engine's own limits may stop it part way (the cells before are set).
    virtual void SetRun(int64_t X, int64_t Y, int64_t Length, bool Live) = 0;
    // Every cell dead.
    virtual void Clear() = 0;
    // Every cell within Area dead, at the cost of the live cells there, not
    // of the area: what a cut and a clear outside a selection do.
    virtual void ClearWithin(const TCellArea& Area) = 0;
    // Every cell of Area, dead ones too, takes the bits Fill gives its row,
    // rows from the top: the mirror of VisitRowBitsWithin, what a paste and
    // an undo write. Fill must not change the cells. TQuorvanError, nothing
    // changed, when Area leaves the board or is wider than MaxRowBitsWidth;
    // an engine's own limits may stop it part way.
    virtual void SetRowBitsWithin(const TCellArea& Area, const TRowBitsSource& Fill) = 0;

    // Live cells; UINT64_MAX when there are that many or more.
    virtual uint64_t Population() const = 0;
    // The smallest rectangle holding every live cell; false (Box untouched)
    // when none lives.
    virtual bool BoundingBox(TCellArea& Box) const = 0;

    // A hash of the live cells as seen from their bounding box's top left
    // (CellsHash.h): equal for a pattern and every translate of it, so that
    // a repeat, moved or not, is found by comparing one number; unequal
    // patterns may share one, so that a match wants confirming. False, Hash
    // untouched, when none lives. Made from the runs here; an engine with
    // a structure of its own that keeps it cheaper overrides it.
    virtual bool CellsHash(uint64_t& Hash) const;

    // Every run of live cells within Area, cut at its edges: rows from the
    // top, each row's runs from the left, runs that touch joined. Memory
    // grows with the pattern's width at most, never with its area.
    virtual void VisitRunsWithin(const TCellArea& Area, const TRunVisitor& Visit) const = 0;
    void VisitRuns(const TRunVisitor& Visit) const { VisitRunsWithin(Board(), Visit); }

    // Every square of 2^Level x 2^Level cells (Level 0 .. 62) at multiples
    // of 2^Level that meets Area and holds a live cell, once: rows of
    // squares from the top, each from the left. Answered from the engine's
    // own structure, without reading cell by cell where it can.
    virtual void VisitSquaresWithin(int Level, const TCellArea& Area,
                                    const TSquareVisitor& Visit) const = 0;

    // Every row of Area from the top, empty ones too, as bits, in memory for
    // one row: what the view draws and the editor copies, at the price of a
    // few byte copies a row where the engine keeps its cells as bits (the
    // block field overrides it), else made from VisitRunsWithin.
    // TQuorvanError for an area wider than MaxRowBitsWidth.
    virtual void VisitRowBitsWithin(const TCellArea& Area, const TRowBitsVisitor& Visit) const;
    // The same for the squares of VisitSquaresWithin: every row of squares
    // of 2^Level cells (Level 0 .. 62) that meets Area, Y its top cell, bit i
    // the square i places right of the one that holds Area's left column.
    virtual void VisitSquareBitsWithin(int Level, const TCellArea& Area,
                                       const TRowBitsVisitor& Visit) const;

    // Room for a read pattern, asked before the board is cleared for it, so
    // that a pattern the engine cannot take is refused while the board still
    // holds what it did. Each engine answers for itself, empty, within
    // MemoryBudget bytes; an engine that keeps its cells in storage of its
    // own has limits that its board alone does not show.

    // The most cells a pattern placed here can span across and down, told
    // before its cells are read (a picture's size): INT64_MAX where the
    // board alone limits it.
    virtual int64_t WidestPattern() const { return INT64_MAX; }
    // A check of Kind for a pattern read for this board, or none where the
    // rows as a whole tell all (as here: RequireRoom's board check).
    virtual std::unique_ptr<TRoomCheck> RoomCheck(TRoomCheckKind Kind, int64_t MemoryBudget) const;
    // TQuorvanError with the reason unless this board, emptied, can take
    // the rows (TRoomLimitError where only the engine's shape stops it).
    // Here: every run on the board.
    virtual void RequireRoom(const TPlacedRows& Pattern, int64_t MemoryBudget) const;
    // Writes the rows, which RequireRoom let in, into this board, which is
    // expected to be empty, the fastest way the engine has: here a run at
    // a time. Only running out of memory stops it.
    virtual void PlaceRows(const TPlacedRows& Pattern);
};

// Cells that run: a generation counter and a step.
class TLifeUniverse : public TLifeCells {
public:
    virtual int64_t Generation() const = 0;
    virtual void SetGeneration(int64_t Generation) = 0;
    // The rule the steps run; Conway's at first. TQuorvanError, the rule
    // unchanged, for a rule the engine cannot run.
    virtual const TLifeRule& Rule() const = 0;
    virtual void SetRule(const TLifeRule& Rule) = 0;
    // Advances Generations (>= 0) generations and the counter with them;
    // returns how many were done: all, unless Control cancelled, when the
    // universe stays at a generation it reached. TQuorvanError when the
    // counter would pass INT64_MAX or the engine cannot go on (its memory, its
    // limits), the universe then at a generation it reached.
    virtual int64_t Step(int64_t Generations, const TStepControl& Control = {}) = 0;
};
