// One generation step, CalcGenerations' pass from a source field into its
// destination. How a pass goes:
//
//   sweep     TStepSweep lists the block positions that read a block or an
//             edge strip that may be live, row by row, each with its 3 x 3
//             source blocks (every other position stays empty);
//   reuse     a position whose neighbourhood matches a record of the
//             previous pass into the destination or of the pass that made the
//             source takes the recorded result, from a block at hand that
//             bears it (StepReuse.cpp); else the memo may know it;
//   compute   or defer: at the board's edge, with the table kernel or at a
//             limit it is computed at once; otherwise it is deferred, its
//             block appended now and computed after the sweep with the
//             others, on helper threads when there is enough work
//             (StepDeferred.cpp);
//   store     TStepStore appends every result in sweep order, takes over
//             the destination's previous blocks that hold the same cells,
//             and drops the blocks left empty;
//   look-ahead a pass of a small pattern computes later stages too
//             (TLookAhead), which the next passes take at once.
//
// Invariants: a block's Identity names its cells (equal identities, equal
// cells) and every write gives new ones; the records and the memo map what a
// position reads (its Key) to the identities of its results; a field's
// content version changes with every change of its storage; after a pass no
// block is empty and no line is without a block (during one, a deferred
// position's block is stored before its cells are known); when a pass fails,
// what it stored is a sound field.
//
// Glossary:
//   position    a block's place in the destination, computed from the 3 x 3
//               source blocks around it (its neighbourhood);
//   stage       the result of a position after (s + 1) * Count generations;
//               a plain pass has one stage, one that looks ahead Depth;
//   key         what a position reads: Count, Depth and the identities of
//               the centre block and of the neighbours' facing edge strips;
//   record      a position, its key and its results, kept with the field the
//               pass filled (FComputed);
//   memo        results of keys met anywhere before (TBlockMemo), interned;
//   pending     a deferred position; a follower copies an earlier pending
//               position's result when both read the same;
//   spare       a block or line the pass gave up, storage for new ones;
//   holder      the field from which the next pass takes the next stage.
#pragma once

#include "BlockMemo.h"
#include "BlockStep.h"
#include "InfField.h"
#include "LookAhead.h"
#include "StepAccess.h"
#include "StepStore.h"
#include "StepSweep.h"
#include "WorkCrew.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A deferred position, computed after the sweep together with the others.
struct TPendingPosition {
    TNeighbourhood Around;
    // Its place in the destination, filled in then: the destination's
    // previous block here when there is one (Old), which the result is
    // compared with first.
    TLifeBlock* Block = nullptr;
    const TLifeBlock* Old = nullptr;
    // The identity of a result like no block at hand (one per stage, from here on).
    uint64_t FreshIdentity = 0;
    // The one of Old and the source's centre with the result's cells.
    const TLifeBlock* Same = nullptr;
    // Its record in the destination's new record.
    size_t Record = 0;
    // An earlier pending position with the same neighbourhood, whose
    // result it copies, or -1.
    int64_t Leader = -1;
    // The memo's content hash of a computed result it is to intern, taken
    // while the result is at hand.
    std::optional<uint64_t> InternHash;
    // Whether the memo is to be asked for the result, and whether it knew it.
    bool Recall = false;
    bool Recalled = false;
    // Set, through an atomic reference, once the result is in Block.
    bool Resolved = false;
};

// The later stages of a pending position of a pass that looks ahead, as
// TPendingPosition has its first: Block[s] for stage s + 1, nullptr when it
// is not kept.
struct TPendingStages {
    TLifeBlock* Block[MaxGenerations - 1];
    const TLifeBlock* Same[MaxGenerations - 1];
    std::optional<uint64_t> InternHash[MaxGenerations - 1];
};

// What every pass shares, whichever fields it works on; it exists while a
// field exists. The lists keep their room from pass to pass.
struct TStepShared {
    TStepShared();
    ~TStepShared();
    TStepShared(const TStepShared&) = delete;
    TStepShared& operator=(const TStepShared&) = delete;
    int64_t MemoryBytes() const;

    // Results of keys met anywhere before, and the stages ahead, under this rule.
    TBlockMemo Memo;
    TLifeRule Rule;
    // The helper threads, started when a pass first needs them.
    std::unique_ptr<TWorkCrew> Crew;
    // The stages the last pass that looked ahead computed, made on first use.
    std::unique_ptr<TLookAhead> Ahead;
    std::vector<TLifeLine*> OldLines;
    std::vector<TLifeLine*> StageOldLines[MaxGenerations - 1];
    TStepSpares Spares;
    std::vector<TPendingPosition> Pending;
    // With Pending, in passes that look ahead.
    std::vector<TPendingStages> PendingStages;
    // FindLeaders' table.
    std::vector<int64_t> Leaders;
    TStepSweep Sweep;
};

class TStepPass {
public:
    using TAccess = TInfiniteLifeField::TStepAccess;
    using TRecord = TAccess::TRecord;

    TStepPass(const TInfiniteLifeField& Source, TInfiniteLifeField& Destination, int16_t Count);
    ~TStepPass();
    TStepPass(const TStepPass&) = delete;
    TStepPass& operator=(const TStepPass&) = delete;

    // Fills the destination with the source advanced Count generations.
    void Run();

private:
    // The driver (StepDriver.cpp).
    void BeginAhead();
    void EndAhead(bool Completed);
    void ComputeBlock(int32_t X, int32_t Y, const TNeighbourhood& Around);
    void KeyOf(int32_t X, int32_t Y, const TNeighbourhood& Around, TRecord& Position) const;
    void ComputeNow(int32_t X, int32_t Y, const TNeighbourhood& Around, TRecord* Position,
                    TLifeBlock** OldSlot, bool AtEdge);
    TLifeBlock* StoreByTables(int32_t X, int32_t Y, const TNeighbourhood& Around);
    // Whether a position of block row Y, deferred, would pass a limit: a
    // deferred position takes its block before its cells are known, so where
    // the pending positions, once finished, leave no room, the position is
    // computed at once and stored only when it holds a live cell. A pass that
    // looks ahead never comes near a limit (its source is small).
    bool DeferPassesLimit(int32_t Y);
    bool FinishBeforeLimit(int32_t Y);
    void FindStageSlots(int32_t X, int32_t Y);
    // The memo's key of a record. The memo tells keys apart by Count and
    // Sources only, so the stages are folded into its Count: a pass that
    // looks ahead keeps what it computes apart from plain passes of any Count.
    static TMemoKey MemoKeyOf(const TRecord& Record) {
        TMemoKey key;
        key.Count = Record.Stages == 1 ? Record.Count
                                       : static_cast<int16_t>(Record.Count + 16 * Record.Stages);
        std::memcpy(key.Sources, Record.Sources, sizeof key.Sources);
        return key;
    }
    // Whether the sweep asks the memo itself rather than leaving it to the
    // computing threads: while results recur, and when looking ahead, whose
    // passes are small.
    bool LookUpNow() const { return FRecurring || FDepth > 1; }

    // The units below keep to an order, each calling only those after it:
    // the driver, the reuse of records, the deferred positions, the stages
    // and the memo.

    // Reuse of records and the memo (StepReuse.cpp).
    bool TakeKnown(int32_t X, int32_t Y, TRecord& Position, TLifeBlock** OldSlot,
                   const TLifeBlock* Centre, bool AskMemo);
    bool TakeBorneResult(int32_t X, int32_t Y, uint64_t Result, TLifeBlock** OldSlot,
                         const TLifeBlock* Centre);
    bool TakeRecorded(int32_t X, int32_t Y, const TRecord& Position, TLifeBlock** OldSlot,
                      const TLifeBlock* Centre);
    bool TakeMemorised(int32_t X, int32_t Y, TRecord& Position, TLifeBlock** OldSlot,
                       const TLifeBlock* Centre);

    // Later stages and remembering results (StepMemorise.cpp).
    TLifeBlock* AppendStageBlock(int16_t Stage, int32_t X, int32_t Y, TLifeBlock** OldSlot);
    TLifeBlock** StageBearer(int16_t Stage, uint64_t Result) const;
    TLifeBlock* StoreStage(int16_t Stage, int32_t X, int32_t Y, uint64_t Result,
                           const TMemoContent* Content, const TLifeBlock* const* Earlier,
                           const TLifeBlock* Centre);
    const TMemoContent* InternResult(TLifeBlock& Block, bool Identified,
                                     std::optional<uint64_t> Hash);
    static std::optional<uint64_t> InternHash(const TLifeBlock& Block, bool Recurring);
    void Memorise(const TRecord& Position, TLifeBlock* const* Blocks, const TLifeBlock* const* Same,
                  const std::optional<uint64_t>* Hashes);

    // Deferred positions and the helper threads (StepDeferred.cpp); storing
    // a result into the destination finishes them first where a limit
    // would be passed.
    TLifeBlock* AppendOld(int32_t X, int32_t Y, TLifeBlock* Existing);
    TLifeBlock* AppendNew(int32_t X, int32_t Y);
    void Defer(int32_t X, int32_t Y, const TNeighbourhood& Around, const TRecord* Position,
               TLifeBlock** OldSlot, bool Recall);
    TPendingPosition& AddPending(int32_t X, int32_t Y, TLifeBlock** OldSlot);
    void FinishPending() noexcept;
    void FindLeaders() noexcept;
    void ComputePending(const std::function<bool()>* Alongside) noexcept;
    void ResolvePending(size_t Index);
    bool RecallPending(TPendingPosition& Pending) const;
    void PendingBlocks(size_t Index, TLifeBlock** Blocks) const;
    void ComputePendingStages(size_t Index);
    void MemorisePending(size_t Index, const TRecord& Position, TLifeBlock* const* Blocks);
    void TakePendingResult(size_t Index);
    TWorkCrew* Crew() const noexcept;

    const TInfiniteLifeField& FSource;
    TInfiniteLifeField& FField;
    const int16_t FCount;
    const bool FReuse;
    const bool FFastKernel;
    // The destination's rule when it is not Conway's, else nullptr.
    const TRuleCircuit* const FCircuit;
    // The source's records hold results of the same rule.
    const bool FSourceRecordsApply;
    TBlockMemo& FMemo;
    TStepShared& FLists;
    std::vector<TPendingPosition>& FPending;
    std::vector<TPendingStages>& FPendingStages;
    // The destination's record being written, and the one of the previous
    // pass into it, each read with a cursor that only moves forward because
    // the sweep visits positions in order; and the source's.
    std::vector<TRecord>& FRecords;
    const std::vector<TRecord>* FOldRecords = nullptr;
    size_t FOldRecord = 0;
    size_t FSourceRecord = 0;
    TStepStore FStore;
    // Stages each position is computed to, of Count generations each; more
    // than 1 when the pass looks ahead, which stores the later stages in
    // the fields of FStageStores[0 .. Depth - 2] while they all fit (else
    // FAheadFailed).
    int16_t FDepth = 1;
    std::optional<TStepStore> FStageStores[MaxGenerations - 1];
    bool FAheadFailed = false;
    // The slots of the stage fields' previous blocks at the position being
    // computed, found once for all its uses.
    TLifeBlock** FStageSlots[MaxGenerations - 1] = {};
    // The first pending position the helpers share.
    size_t FFirstShared = 0;
    // Whether the memo found results recurring when the pass began; only
    // the table kernel changes it during the sweep, and where a position
    // asks it changes no result.
    const bool FRecurring;
};
