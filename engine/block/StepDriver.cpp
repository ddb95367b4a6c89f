#include "StepPass.h"

#include "LifeFastKernel.h"
#include "LookAhead.h"
#include "RuleCircuit.h"
#include "life_kernel.h"

#include <cstring>
#include <new>

namespace {

// The strip of each neighbour, above left to below right, that the block
// position between them reads; the centre (4) is read whole.
constexpr TBlockEdge FacingEdge[9] = {beBottomRight, beBottom,   beBottomLeft, beRight,  beCount,
                                      beLeft,        beTopRight, beTop,        beTopLeft};

// What an empty result computed at once is remembered as: a block without
// cells, never written.
TLifeBlock EmptyResult{};

// Stands in for a missing neighbour when its identities are read: all 0, so
// that reading them needs no branch.
const TLifeBlock NoBlock{};

// Copies Rows rows from source row SourceRow on of one window line's three
// blocks into the plane from PlaneRow on: the left block's last byte, the
// centre block's 16 bytes and the right block's first byte of each row.
void CopyWindowRows(uint8_t* Plane, const TLifeBlock* const (&Blocks)[3], int32_t SourceRow,
                    int32_t Rows, int32_t PlaneRow) {
    const TLifeBlock* left = Blocks[0];
    const TLifeBlock* centre = Blocks[1];
    const TLifeBlock* right = Blocks[2];
    for (int32_t row = 0; row < Rows; ++row) {
        uint8_t* destination = Plane + (PlaneRow + row) * WordPlaneRowBytes;
        const int32_t offset = (SourceRow + row) * BlockRowBytes;
        if (left != nullptr)
            destination[0] = left->Bits[offset + BlockRowBytes - 1];
        if (centre != nullptr)
            std::memcpy(destination + 1, centre->Bits + offset, BlockRowBytes);
        if (right != nullptr)
            destination[WordPlaneRowBytes - 1] = right->Bits[offset];
    }
}

// The board ends at the 32-bit range: after each generation, the margin cells
// of an edge block that lie beyond the edge are killed again, so that the
// block evolves against dead cells there for any Count.
void ClearBeyondEdge(uint8_t* Plane, int32_t X, int32_t Y, int16_t Rows, int32_t Margin) {
    if (Y == MinBlockKey)
        std::memset(Plane, 0, static_cast<size_t>(Margin * WordPlaneRowBytes));
    if (Y == MaxBlockKey)
        std::memset(Plane + (Margin + BlockSize) * WordPlaneRowBytes, 0,
                    static_cast<size_t>(Margin * WordPlaneRowBytes));
    if (X == MinBlockKey)
        for (int16_t row = 0; row < Rows; ++row)
            Plane[row * WordPlaneRowBytes] = 0;
    if (X == MaxBlockKey)
        for (int16_t row = 0; row < Rows; ++row)
            Plane[row * WordPlaneRowBytes + WordPlaneRowBytes - 1] = 0;
}

// One generation of the work plane's Rows rows under a rule other than
// Conway's, which the table kernel does not know.
void NextGenerationByRule(uint8_t* WorkPlane, int16_t Rows, const TRuleCircuit& Circuit) {
    alignas(32) TWordRow rows[MaxWordRows];
    LoadWordRows(WorkPlane, Rows, rows);
    AdvanceWordRowsByRule(rows, Rows, FindRowSpan(rows, Rows), 1, Circuit, true);
    StoreWordRows(rows, Rows, WorkPlane);
}

// The table kernel on the work plane, as the portable path and the reference:
// leaves the result in the work plane and returns the block part's population.
int16_t ComputeByTables(uint8_t* WorkPlane, TRowBound* RowBounds, int32_t X, int32_t Y,
                        const TNeighbourhood& Around, int16_t Count, const TRuleCircuit* Circuit) {
    std::memset(WorkPlane, 0, MaxWordRows * WordPlaneRowBytes);
    const int32_t margin = Count;
    const int16_t rows = static_cast<int16_t>(BlockSize + 2 * Count);
    const int32_t sourceRows[3] = {BlockSize - margin, 0, 0};
    const int32_t rowCounts[3] = {margin, BlockSize, margin};
    const int32_t planeRows[3] = {0, margin, margin + BlockSize};
    for (int line = 0; line < 3; ++line) {
        const TLifeBlock* const blocks[3] = {Around.Block[3 * line], Around.Block[3 * line + 1],
                                             Around.Block[3 * line + 2]};
        CopyWindowRows(WorkPlane, blocks, sourceRows[line], rowCounts[line], planeRows[line]);
    }

    for (int16_t row = 0; row <= rows; ++row)
        RowBounds[row] = TRowBound{0, 0};
    const bool atEdge =
        X == MinBlockKey || X == MaxBlockKey || Y == MinBlockKey || Y == MaxBlockKey;
    for (int16_t generation = 0; generation < Count; ++generation) {
        if (Circuit != nullptr) {
            NextGenerationByRule(WorkPlane, rows, *Circuit);
        } else {
            TrimRowBounds(WorkPlane, RowBounds, rows, WordPlaneRowBytes);
            NextGeneration(WorkPlane, RowBounds, rows, WordPlaneRowBytes);
        }
        if (atEdge)
            ClearBeyondEdge(WorkPlane, X, Y, rows, margin);
    }
    return CountPlane(WorkPlane + margin * WordPlaneRowBytes + 1);
}

// Results the memo keeps and the bytes of their rows: enough for the
// recurring states of a gun's stream, a breeder's trail or the gliders of a
// settling pattern, about 16 MB in all, taken as the memo fills.
constexpr size_t MemoCapacity = 8192;
constexpr size_t MemoRowBytes = size_t{8} << 20;

} // namespace

TStepShared::TStepShared() : Memo(MemoCapacity, MemoRowBytes) {}

TStepShared::~TStepShared() = default;

int64_t TStepShared::MemoryBytes() const {
    return Memo.MemoryBytes() + Spares.Bytes() + (Ahead != nullptr ? Ahead->MemoryBytes() : 0);
}

TStepPass::TStepPass(const TInfiniteLifeField& Source, TInfiniteLifeField& Destination,
                     int16_t Count)
    : FSource(Source), FField(Destination), FCount(Count),
      // Records and the memo know nothing of a generation's parity, by
      // which a rule that alternates steps: its passes compute every position.
      FReuse(Destination.StepOptions().ReuseResults && !Destination.Phases().Alternates()),
      FFastKernel(Destination.StepOptions().FastKernel), FCircuit(TAccess::Circuit(Destination)),
      FSourceRecordsApply(Source.Rule().Table() == Destination.Rule().Table()),
      FMemo(TAccess::Shared().Memo), FLists(TAccess::Shared()), FPending(FLists.Pending),
      FPendingStages(FLists.PendingStages), FRecords(TAccess::Records(Destination)),
      FStore(Destination, FLists.Spares), FRecurring(FMemo.Recurring()) {}

// What the pass left of the previous contents goes to the spares as the
// stores go.
TStepPass::~TStepPass() {
    // A pass that looks ahead takes as many new blocks as it finds spare.
    if (FDepth == 1)
        FLists.Spares.Trim();
    FPending.clear();
    FPendingStages.clear();
}

void TStepPass::Run() {
    if (FReuse) {
        FStore.Detach(FLists.OldLines);
        // The previous record is read while the new one is written over the
        // one before it, whose storage is kept.
        std::vector<TRecord>& before = TAccess::RecordsBefore(FField);
        FRecords.swap(before);
        FRecords.clear();
        FOldRecords = &before;
    } else {
        FField.ClearField();
    }
    if (FSource.LineCount() == 0)
        return;
    BeginAhead();
    try {
        FLists.Sweep.Run(FSource, [this](int32_t X, int32_t Y, const TNeighbourhood& Around) {
            ComputeBlock(X, Y, Around);
        });
    } catch (...) {
        // What the sweep stored stays a consistent field.
        FinishPending();
        EndAhead(false);
        throw;
    }
    FinishPending();
    EndAhead(true);
}

// Makes the pass look ahead when it may: the stage fields give up what they
// held, to be taken over where the new stages hold the same cells.
void TStepPass::BeginAhead() {
    const int16_t depth = TLookAhead::Depth(FSource, FCount, FField.StepOptions());
    if (depth == 1)
        return;
    std::unique_ptr<TLookAhead>& ahead = FLists.Ahead;
    try {
        if (ahead == nullptr)
            ahead = std::make_unique<TLookAhead>();
    } catch (const std::bad_alloc&) {
        return;
    }
    TInfiniteLifeField* stages[MaxGenerations - 1] = {};
    if (!ahead->Begin(FLists.StageOldLines, stages))
        return;
    for (int16_t index = 0; index < MaxGenerations - 1; ++index) {
        FStageStores[index].emplace(*stages[index], FLists.Spares);
        FStageStores[index]->ReadOld(FLists.StageOldLines[index]);
    }
    FDepth = depth;
}

// After a pass that looked ahead, Completed or not: its stages are kept
// when all of them were stored.
void TStepPass::EndAhead(bool Completed) {
    if (FDepth > 1)
        FLists.Ahead->End(FField, FCount, FDepth, Completed && !FAheadFailed);
}

// What the position at (X, Y) reads: the centre block's identity and of
// each other neighbour the identity of the edge strip facing it (0 for a
// missing block or an empty strip).
void TStepPass::KeyOf(int32_t X, int32_t Y, const TNeighbourhood& Around, TRecord& Position) const {
    Position.Y = Y;
    Position.X = X;
    Position.Count = FCount;
    Position.Stages = FDepth;
    for (int neighbour = 0; neighbour < 9; ++neighbour) {
        const TLifeBlock& block =
            Around.Block[neighbour] != nullptr ? *Around.Block[neighbour] : NoBlock;
        Position.Sources[neighbour] =
            neighbour == 4 ? block.Identity : block.EdgeIdentity[FacingEdge[neighbour]];
    }
}

void TStepPass::FindStageSlots(int32_t X, int32_t Y) {
    for (int16_t stage = 1; stage < FDepth; ++stage)
        FStageSlots[stage - 1] = FStageStores[stage - 1]->OldBlockAt(X, Y);
}

// Computes the block at (X, Y) with the table kernel and stores it when it
// holds a fish.
TLifeBlock* TStepPass::StoreByTables(int32_t X, int32_t Y, const TNeighbourhood& Around) {
    const int16_t Count = FCount;
    uint8_t* const plane = TAccess::WorkPlane();
    const int16_t population =
        ComputeByTables(plane, TAccess::RowBounds(), X, Y, Around, Count, FCircuit);
    if (population <= 0)
        return nullptr;
    TLifeBlock* block = AppendNew(X, Y);
    TAccess::GiveNewIdentities(FField, *block);
    const uint8_t* blockPart = plane + Count * WordPlaneRowBytes + 1;
    for (int32_t row = 0; row < BlockSize; ++row)
        std::memcpy(block->Bits + row * BlockRowBytes, blockPart + row * WordPlaneRowBytes,
                    BlockRowBytes);
    SetAllRows(*block);
    block->Population = population;
    return block;
}

// A position whose source neighbourhood and Count match a record - of the
// previous step into this field (two passes ago when the fields alternate) or
// of the step that made the source (one pass ago) - has the recorded result,
// because equal identities mean equal cells. The result's cells are taken from
// the previous block here or the source's centre block when one of them bears
// the recorded identity; else the memo may know it; otherwise the position is
// computed. A computed result that equals one of those two blocks takes over
// its identity, so that still lifes and period-2 oscillators are recognised
// from then on.
void TStepPass::ComputeBlock(int32_t X, int32_t Y, const TNeighbourhood& Around) {
    // At the board's edge a result depends on where the block lies: the
    // table kernel computes it, and the memo, which forgets where, does not
    // serve there.
    const bool atEdge =
        X == MinBlockKey || X == MaxBlockKey || Y == MinBlockKey || Y == MaxBlockKey;
    const bool now = atEdge || !FFastKernel || DeferPassesLimit(Y);
    if (!FReuse) {
        if (now)
            ComputeNow(X, Y, Around, nullptr, nullptr, atEdge);
        else
            Defer(X, Y, Around, nullptr, nullptr, false);
        return;
    }

    TRecord position;
    KeyOf(X, Y, Around, position);
    const TLifeBlock* centre = Around.Block[4];
    TLifeBlock** oldSlot = FStore.OldBlockAt(X, Y);
    if (FDepth > 1)
        FindStageSlots(X, Y);
    // While results recur, many positions are found in the memo, cheaply
    // here; else most are not, and the lookups are left to the computing
    // threads.
    const bool lookUpNow = now || LookUpNow();
    if (TakeKnown(X, Y, position, oldSlot, centre, !atEdge && lookUpNow)) {
        ++TAccess::Counts().Reused;
        FRecords.push_back(position);
        return;
    }
    position.Result = 0;
    if (now)
        ComputeNow(X, Y, Around, &position, oldSlot, atEdge);
    else
        Defer(X, Y, Around, &position, oldSlot, !lookUpNow);
}

// Computes a position with the table kernel during the sweep; with reuse,
// identifies the result and records Position with it.
void TStepPass::ComputeNow(int32_t X, int32_t Y, const TNeighbourhood& Around, TRecord* Position,
                           TLifeBlock** OldSlot, bool AtEdge) {
    ++TAccess::Counts().Computed;
    TLifeBlock* block = StoreByTables(X, Y, Around);
    if (Position == nullptr)
        return;
    const TLifeBlock* same = nullptr;
    if (block != nullptr)
        same =
            IdentifyResult(*block, OldSlot != nullptr ? *OldSlot : nullptr, Around.Block[4], true);
    if (!AtEdge) {
        // An empty result is remembered as one.
        TLifeBlock* const result[1] = {block != nullptr ? block : &EmptyResult};
        const std::optional<uint64_t> hash[1] = {
            block != nullptr ? InternHash(*block, FMemo.Recurring()) : std::nullopt};
        Memorise(*Position, result, &same, hash);
    }
    Position->Result = block != nullptr ? block->Identity : 0;
    FRecords.push_back(*Position);
}

// At a limit: whether there is still no room once the pending positions are finished.
bool TStepPass::DeferPassesLimit(int32_t Y) {
    return FDepth == 1 && FStore.PassesLimit(Y) && FinishBeforeLimit(Y);
}

bool TStepPass::FinishBeforeLimit(int32_t Y) {
    FinishPending();
    return FStore.PassesLimit(Y);
}
