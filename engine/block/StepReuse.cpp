#include "StepPass.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Whether Records holds Position with the same sources and Count; then its
// Result is copied into Position. Cursor moves on past earlier positions.
template <typename TPosition>
bool FindRecord(const std::vector<TPosition>& Records, size_t& Cursor, TPosition& Position) {
    while (Cursor < Records.size() &&
           (Records[Cursor].Y < Position.Y ||
            (Records[Cursor].Y == Position.Y && Records[Cursor].X < Position.X)))
        ++Cursor;
    if (Cursor == Records.size())
        return false;
    const TPosition& record = Records[Cursor];
    if (record.Y != Position.Y || record.X != Position.X || record.Count != Position.Count ||
        record.Stages != Position.Stages)
        return false;
    // No early exit: the nine words compare faster than the branches would
    // be guessed.
    uint64_t differ = 0;
    for (int index = 0; index < 9; ++index)
        differ |= record.Sources[index] ^ Position.Sources[index];
    if (differ != 0)
        return false;
    Position.Result = record.Result;
    std::copy(std::begin(record.Ahead), std::end(record.Ahead), std::begin(Position.Ahead));
    return true;
}

} // namespace

// A position whose key matches a record - of the previous pass into the
// destination (two passes ago when the fields alternate) or of the pass that
// made the source (one pass ago) - has the recorded results, because equal
// identities mean equal cells; they are stored when blocks at hand bear
// them. Else, when AskMemo, the memo may know the key.
bool TStepPass::TakeKnown(int32_t X, int32_t Y, TRecord& Position, TLifeBlock** OldSlot,
                          const TLifeBlock* Centre, bool AskMemo) {
    Position.KeyHash = 0;
    if ((FindRecord(*FOldRecords, FOldRecord, Position) &&
         TakeRecorded(X, Y, Position, OldSlot, Centre)) ||
        (FSourceRecordsApply && FindRecord(TAccess::Records(FSource), FSourceRecord, Position) &&
         TakeRecorded(X, Y, Position, OldSlot, Centre)))
        return true;
    Position.KeyHash = MemoKeyHash(MemoKeyOf(Position));
    return AskMemo && TakeMemorised(X, Y, Position, OldSlot, Centre);
}

// Stores the first stage's result Result (0: no live cell) at (X, Y) when a
// block bearing it is at hand: the previous block here, taken over, or the
// source's centre block, copied. False when neither bears it.
bool TStepPass::TakeBorneResult(int32_t X, int32_t Y, uint64_t Result, TLifeBlock** OldSlot,
                                const TLifeBlock* Centre) {
    if (Result == 0)
        return true;
    if (OldSlot != nullptr && Bears(*OldSlot, Result)) {
        TLifeBlock& old = *AppendOld(X, Y, *OldSlot);
        *OldSlot = nullptr;
        // The same cells in the source may be better known (a written block
        // knows neither its empty edges nor its exact rows): take that.
        if (Bears(Centre, Result))
            TakeIdentitiesAndRows(*Centre, old);
        return true;
    }
    if (Bears(Centre, Result)) {
        CopyCellsAndIdentities(*Centre, *AppendNew(X, Y));
        return true;
    }
    return false;
}

// Stores a record's results when every stage's cells are at hand: in the
// previous block here (in the destination or the stage's field), the
// source's centre or an earlier stage; else nothing is stored.
bool TStepPass::TakeRecorded(int32_t X, int32_t Y, const TRecord& Position, TLifeBlock** OldSlot,
                             const TLifeBlock* Centre) {
    const int16_t depth = FDepth;
    uint64_t results[MaxGenerations] = {Position.Result};
    std::copy_n(Position.Ahead, depth - 1, results + 1);
    for (int16_t stage = 0; stage < depth; ++stage) {
        const uint64_t result = results[stage];
        bool borne = result == 0 || Bears(Centre, result) ||
                     (stage == 0 && OldSlot != nullptr && Bears(*OldSlot, result)) ||
                     (stage > 0 && StageBearer(stage, result) != nullptr);
        for (int16_t before = 0; !borne && before < stage; ++before)
            borne = results[before] == result;
        if (!borne)
            return false;
    }
    TakeBorneResult(X, Y, results[0], OldSlot, Centre);
    if (depth == 1)
        return true;
    TLifeBlock* earlier[MaxGenerations] = {results[0] != 0 ? FStore.Last() : nullptr};
    for (int16_t stage = 1; stage < depth; ++stage)
        earlier[stage] = StoreStage(stage, X, Y, results[stage], nullptr, earlier, Centre);
    return true;
}

// A key the memo knows with all the pass's stages gets the remembered
// results: each from a block at hand that bears it, else copied from the
// memo.
bool TStepPass::TakeMemorised(int32_t X, int32_t Y, TRecord& Position, TLifeBlock** OldSlot,
                              const TLifeBlock* Centre) {
    const int16_t depth = FDepth;
    const TMemoContent* contents[MaxGenerations] = {};
    // A key of one stage is found without the later stages' bookkeeping.
    const TMemoKey key = MemoKeyOf(Position);
    if (depth == 1 ? !FMemo.Find(key, Position.KeyHash, contents[0])
                   : !FMemo.FindStages(key, Position.KeyHash, depth, contents))
        return false;
    const auto identity = [](const TMemoContent* Content) {
        return Content == nullptr ? uint64_t{0} : Content->Identity;
    };
    Position.Result = identity(contents[0]);
    if (!TakeBorneResult(X, Y, Position.Result, OldSlot, Centre))
        CopyCellsAndIdentities(*contents[0], *AppendNew(X, Y));
    if (depth == 1)
        return true;
    TLifeBlock* earlier[MaxGenerations] = {Position.Result != 0 ? FStore.Last() : nullptr};
    for (int16_t stage = 1; stage < depth; ++stage) {
        Position.Ahead[stage - 1] = identity(contents[stage]);
        earlier[stage] =
            StoreStage(stage, X, Y, Position.Ahead[stage - 1], contents[stage], earlier, Centre);
    }
    return true;
}
