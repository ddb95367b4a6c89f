// The sparse Life field: a board as wide as the signed 32-bit coordinates,
// stored as 128 x 128-cell bit-plane blocks grouped into sorted block rows
// (lines), and the generation step that advances a whole field up to eight
// generations per pass. Used by the view, the pattern readers, the window and
// the command-line runner. Standard library only.
//
// Threading: one thread at a time. All fields share one work plane and one
// set of row bounds for the generation step, so at most one CalcGenerations
// may run at any moment in the whole program, whichever fields it works on.
// Inside, CalcGenerations computes the positions of a pass on helper
// threads of its own (see TStepOptions).
//
// This unit keeps the storage, the cell writes and the queries; the step's
// units build on it. CalcGenerations (FieldStep.cpp, beside them) checks its
// arguments and hands the pass to TStepPass, whose header tells how a pass
// goes, its invariants and the step's words.
//
// The kernel tables (life_kernel.h) must be built with BuildKernelTables before
// the first CalcGenerations; the program does so once at start-up. Without them
// CalcGenerations throws and leaves the destination unchanged.
//
// The board ends at the 32-bit coordinate range: it is the square
// -2147483648 .. 2147483647 in both directions, surrounded by dead cells.
// A pattern that grows across that edge loses the cells beyond it.
#pragma once

#include "Common.h"
#include "LifeRuleTable.h"
#include "RulePhases.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TRowBound;
struct TStepShared;
class TRuleCircuit;

// Cells per block side and bytes per block row.
constexpr int32_t BlockSize = 128;
constexpr int32_t BlockRowBytes = 16;
// Most generations of one pass.
constexpr int16_t MaxGenerations = 8;
// Most lines per field and most blocks per line.
constexpr int16_t MassLimit = 8090;
// Block indexes of the coordinates -2147483648 and 2147483647.
constexpr int32_t MinBlockKey = -16777216;
constexpr int32_t MaxBlockKey = 16777215;

// Rows Top .. Bottom of a block; none when Top > Bottom.
struct TRowRange {
    int16_t Top;
    int16_t Bottom;
};

// The strips of a block that the block positions around it read: the 8 rows
// at its top and bottom, the first and the last byte of every row, and the
// corners where they meet (8 rows of one byte).
enum TBlockEdge : uint8_t {
    beTop,
    beBottom,
    beLeft,
    beRight,
    beTopLeft,
    beTopRight,
    beBottomLeft,
    beBottomRight,
    beCount
};

// One stored block. Bits holds 128 rows of 16 bytes, row 0 (the top) first;
// byte k of a row holds cells 8k .. 8k + 7, the most significant bit leftmost.
//
// What describes the cells comes first, together: the generation step reads
// it for every block it passes, and most of the cells not at all.
struct TLifeBlock {
    int32_t Key;        // block column index
    int32_t Population; // number of set bits in Bits
    // Names the content of Bits: blocks with the same Identity hold the same
    // cells. A write gives the block a new one; the generation step passes one
    // on to a result only after comparing the cells, and so recognises a
    // neighbourhood it has computed before.
    uint64_t Identity;
    // Names the cells of each edge strip (TBlockEdge) the same way, 0 when the
    // strip is known to be empty: a position's result depends on its
    // neighbours only through the strips that face it.
    uint64_t EdgeIdentity[beCount];
    // Rows that may hold live cells: anywhere in the row, in its byte 0 and in
    // its byte 15. Every write keeps them true, not necessarily tight; the
    // generation step skips the rows outside them.
    TRowRange LiveRows;
    TRowRange LeftEdgeRows;
    TRowRange RightEdgeRows;
    uint8_t Bits[BlockSize * BlockRowBytes];
};

// The row ranges of a block with no live cell, and of one whose cells are not known.
constexpr TRowRange NoRows{BlockSize, -1};
constexpr TRowRange AllRows{0, BlockSize - 1};
inline void SetAllRows(TLifeBlock& Block) {
    Block.LiveRows = Block.LeftEdgeRows = Block.RightEdgeRows = AllRows;
}

// One block row: its blocks sorted by strictly increasing Key.
struct TLifeLine {
    int32_t Key; // block row index
    int16_t BlockCount;
    int16_t BlockCapacity;
    TLifeBlock** MassBlocks; // BlockCapacity slots, 0 .. BlockCount - 1 in use
};

// The smallest rectangle holding every live cell, both corners included.
struct TLifeRect {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
};

class TInfiniteLifeField : public TRWObject {
public:
    TInfiniteLifeField();
    ~TInfiniteLifeField() override;
    TInfiniteLifeField(const TInfiniteLifeField&) = delete;
    TInfiniteLifeField& operator=(const TInfiniteLifeField&) = delete;

    // Value 0 (dead) or 1 (live). Creates the cell's line and block also for 0.
    void SetCell(int32_t X, int32_t Y, uint8_t Value);
    // Cells X .. X + Length - 1 of row Y to Value: the same field as SetCell
    // on each of them from left to right, also when a limit or an allocation
    // fails part way (the blocks before the failing one are written). Columns
    // wrap past 2147483647 to -2147483648 as SetCell(X + i) would. Nothing
    // happens for Length <= 0.
    void SetCellRun(int32_t X, int32_t Y, int32_t Length, uint8_t Value);
    // Removes every block and line; the line array keeps its capacity.
    void ClearField();
    // Live cells of the whole field, or -1 when the total exceeds INT32_MAX.
    int32_t CountFishes() const;
    // Live cells of the whole field, whatever their number.
    int64_t LiveCellCount() const;
    // Fills Buf[0 .. (NCells + 7) / 8 - 1] with row Y from column X on, cell
    // (X, Y) in bit 7 of Buf[0]. NCells at most 2040.
    void ReadRowSpan(uint8_t* Buf, int32_t X, int32_t Y, int16_t NCells) const;
    // The mirror of ReadRowSpan: cells X .. X + NCells - 1 of row Y take the
    // bits of Buf[0 .. (NCells + 7) / 8 - 1], cell X from bit 7 of Buf[0]; the
    // bits past NCells are not read. A missing block is created only where a
    // written cell is live, so clearing or writing empty rows allocates nothing.
    // Columns wrap past 2147483647 as SetCellRun's do; nothing happens for
    // NCells <= 0. A failing limit or allocation leaves the blocks before it written.
    void WriteRowSpan(const uint8_t* Buf, int32_t X, int32_t Y, int32_t NCells);
    // Replaces this field's content with Source advanced Count generations
    // (0 .. Source.MostPassGenerations()) under Source's rule, which this
    // field takes with the parity of the generation reached. Source must be
    // another field. A wrong Count or Source, or missing kernel tables,
    // throw before anything changes.
    void CalcGenerations(const TInfiniteLifeField& Source, int16_t Count);
    // The bounding box of the live cells; false (Box untouched) when none live.
    bool GetBoundingBox(TLifeRect& Box) const;

    // The rule the steps into this field run; Conway's for a new field. A
    // rule with another table forgets what earlier steps recorded. A rule
    // under which empty space comes alive (B0) runs as RulePhases.h tells.
    // A rule on another bounded grid clears the cells beyond it
    // (ClipToGrid), and the steps then join the grid's edges as its surface
    // does (GridStep.cpp).
    void SetRule(const TLifeRule& Rule);
    const TLifeRule& Rule() const { return FRule; }
    const TRulePhases& Phases() const { return FPhases; }
    // Whether the cells are of an odd generation, which under a rule that
    // alternates are kept inverted and step by the odd generation's rule.
    // Passes hand it on; a new field's cells are of an even one.
    bool OddGeneration() const { return FOddGeneration; }
    void SetOddGeneration(bool Odd) { FOddGeneration = Odd; }
    // The most generations a pass from this field may take: one under a
    // rule that alternates, as a pass runs one rule throughout.
    int16_t MostPassGenerations() const;
    // Clears every cell beyond the rule's bounded grid; nothing on the
    // unbounded board.
    void ClipToGrid();

    // Read-only view of the storage, for drawing, writers and tests.
    int16_t LineCount() const { return FLineCount; }
    int16_t LineCapacity() const { return FLineCapacity; }
    const TLifeLine& Line(int16_t Index) const { return *MassLines[Index]; }

    // Heap bytes held by this field's arrays, lines and blocks, and by the
    // record of the positions its last generation step computed.
    int64_t MemoryBytes() const;
    // Heap bytes all fields share for the generation step: the work buffers
    // and the memo of results (at most about 16 MB).
    static int64_t SharedMemoryBytes();

    // C divided by 128, rounded towards minus infinity: the arithmetic shift
    // does that for every 32-bit value. Inline, as pattern placement calls it per run.
    static int32_t BlockKeyOf(int32_t C) { return C >> 7; }
    // The memory Blocks blocks take, each with its slot in its line and the
    // allocator's own share: what a load counts against its budget.
    static constexpr int64_t BytesOfBlocks(int64_t Blocks) {
        return Blocks * (static_cast<int64_t>(sizeof(TLifeBlock)) + 32);
    }
    // Number of fields that exist; the shared work buffers exist while it is above 0.
    static int32_t InstanceCount();
    static bool WorkBuffersAllocated();

    // How CalcGenerations into this field computes: with the bit-parallel
    // step or the table kernel, and whether it reuses results of
    // neighbourhoods it has computed before. The results are the same either
    // way; the choice is there for cross-checks and measurements. The
    // defaults are the fastest. The table kernel knows Conway's rule only:
    // in its place, other rules run the bit-parallel step a generation at a
    // time on the work plane.
    // Threads is how many threads compute the positions of a pass with the
    // bit-parallel step: 0 for as many as the machine usefully has, 1 for
    // the calling thread only. With LookAhead (and the fast kernel and
    // reuse), a pass of a small pattern by 1 to 4 generations computes the
    // next passes by as many too, up to 8 generations in all, and a pass
    // from its destination, unchanged since, by the same Count takes the
    // next of them at once: the fixed costs of a pass are paid once for them.
    struct TStepOptions {
        bool FastKernel = true;
        bool ReuseResults = true;
        int16_t Threads = 0;
        bool LookAhead = true;
    };
    // The options of the passes into this field; a new field has the defaults.
    void SetStepOptions(const TStepOptions& Options) { FStepOptions = Options; }
    const TStepOptions& StepOptions() const { return FStepOptions; }
    // Block positions all steps so far computed and took from a record, for
    // tests and measurements; a position of a pass that looks ahead counts
    // once for all its stages, and a pass taken from one counts none.
    struct TStepCounts {
        int64_t Computed;
        int64_t Reused;
    };
    static TStepCounts StepCounts();

    // The generation step's units write the storage while a pass fills it,
    // through this alone (StepAccess.h).
    struct TStepAccess;

protected:
    // Write access to one stored block, for subclasses that must set up states
    // SetCell cannot reach cheaply. The caller keeps Population right and does
    // not keep the reference beyond the next operation on the field.
    TLifeBlock& MutableBlock(int16_t LineIndex, int16_t BlockIndex);

private:
    // CalcGenerations on a bounded grid: Count generations, each a plain
    // pass (Count 0 or 1) with the grid's edge put right after it.
    void StepOnGrid(const TInfiniteLifeField& Source, int16_t Count);
    void GridGeneration(const TInfiniteLifeField& Source, int16_t Count);

    bool FindLine(int32_t Key, int16_t& Index) const;
    bool FindBlock(int16_t LineIndex, int32_t Key, int16_t& Index) const;
    // FindLine and FindBlock that first try where the previous run ended:
    // placement writes rows from left to right, many runs to a block.
    bool FindRunLine(int32_t Key, int16_t& Index) const;
    bool FindRunBlock(int16_t LineIndex, int32_t Key, int16_t& Index) const;
    void InsertLine(int16_t Index, int32_t Key);
    void InsertBlock(int16_t LineIndex, int16_t BlockIndex, int32_t Key);
    // InsertBlock; when it fails, a line left without blocks (one a run or
    // span has just begun) goes too.
    void InsertBlockOrDropEmptyLine(int16_t LineIndex, int16_t BlockIndex, int32_t Key);
    TLifeBlock& InsertRawBlock(int16_t LineIndex, int16_t BlockIndex, int32_t Key);
    void DeleteBlock(int16_t LineIndex, int16_t BlockIndex);
    void DeleteLineByIndex(int16_t Index);
    void InsertIndexAtMassLines(int16_t Index);
    void DeleteIndexAtMassLines(int16_t Index);
    void InsertIndexAtMassBlocks(int16_t IndexI, int16_t IndexJ);
    void DeleteIndexAtMassBlocks(int16_t IndexI, int16_t IndexJ);

    // One block position that a CalcGenerations into this field computed,
    // its record: its key - Count and Stages, the generations of each of the
    // pass's stages and how many it computes (more than 1 when it looks
    // ahead), and what it read of its 3 x 3 source blocks: the centre
    // block's identity, and of each other one the identity of the edge strip
    // facing it (0 for a missing block or an empty strip) - and the
    // identities of its results (0 when one held no live cell): Result for
    // the first stage, Ahead for the others. KeyHash is the memo's hash of
    // the key, taken once for every use when the memo is asked (0 for a
    // position taken from a record).
    struct TComputedPosition {
        int32_t Y;
        int32_t X;
        int16_t Count;
        int16_t Stages;
        uint64_t Sources[9];
        uint64_t Result;
        uint64_t KeyHash;
        uint64_t Ahead[MaxGenerations - 1];
    };
    // A field of the step's own, for the stages a pass computes ahead: it
    // is not counted among the fields and keeps no shared buffer alive.
    struct THidden {};
    explicit TInfiniteLifeField(THidden);
    void TradeContent(TInfiniteLifeField& Other);
    static void DeleteLine(TLifeLine* Line);
    // For a block of this field whose cells were written.
    void GiveNewIdentities(TLifeBlock& Block);
    // The content changed: a new version. The storage's own primitives
    // (inserting and deleting lines and blocks, writing cells through
    // GiveNewIdentities, the step's wholesale changes) call it, so no writer
    // of the field has to.
    void Changed();

    static void CreateObject();
    static void DestroyObject();

    int16_t FLineCount;
    int16_t FLineCapacity;
    TLifeLine** MassLines;
    bool FHidden = false;
    // Where the last SetCellRun ended; only a guess, checked by key before use.
    int16_t FRunLine = 0;
    int16_t FRunBlock = 0;
    // The positions the last CalcGenerations into this field computed, in
    // sweep order; the next steps from or into this field reuse them.
    std::vector<TComputedPosition> FComputed;
    // The record before it while a step runs; afterwards spare storage.
    std::vector<TComputedPosition> FComputedBefore;
    TStepOptions FStepOptions;
    TLifeRule FRule;
    TRulePhases FPhases{FRule};
    bool FOddGeneration = false;
    // The circuits of the rules that step from an even and an odd
    // generation, and the one the pass into this field runs; nullptr for
    // Conway's rule, which has a step of its own.
    std::shared_ptr<const TRuleCircuit> FCircuits[2];
    std::shared_ptr<const TRuleCircuit> FCircuit;
    // Names the content: it changes with every change of the storage, and
    // no two contents of any fields share one.
    uint64_t FVersion = 0;

    // Shared by every field for the generation step; they exist while a field exists.
    static int32_t FieldCount;
    static uint8_t* WorkPlane;
    static TRowBound* RowBounds;
    // The memo, the helper threads, the look-ahead and the step's lists;
    // made by the first pass, released with the work buffers.
    static std::shared_ptr<TStepShared> FStepShared;
    static TStepCounts FStepCounts;
};
