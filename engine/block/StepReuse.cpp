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
        (FSourceRecordsApply && FindRecord(FSource.FComputed, FSourceRecord, Position) &&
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

// A block at (X, Y) in the field of a later Stage: the one in OldSlot,
// taken over, when given, else a new one; nullptr when it cannot be had
// (the pass then keeps no stage, but its own result stands).
TLifeBlock* TStepPass::AppendStageBlock(int16_t Stage, int32_t X, int32_t Y, TLifeBlock** OldSlot) {
    TStepStore& store = *FStageStores[Stage - 1];
    // Never beyond a limit: appending there would finish the pass's work.
    if (FAheadFailed || store.PassesLimit(Y)) {
        FAheadFailed = true;
        return nullptr;
    }
    try {
        if (OldSlot == nullptr)
            return store.AppendNew(X, Y);
        TLifeBlock* block = store.AppendOld(X, Y, *OldSlot);
        *OldSlot = nullptr;
        return block;
    } catch (...) {
        FAheadFailed = true;
        return nullptr;
    }
}

// The slot of the previous block in the field of a later Stage at the
// position being computed, when it bears Result; else nullptr.
TLifeBlock** TStepPass::StageBearer(int16_t Stage, uint64_t Result) const {
    TLifeBlock** slot = FStageSlots[Stage - 1];
    return slot != nullptr && Bears(*slot, Result) ? slot : nullptr;
}

// Stores a later Stage's result Result (0: no live cell) at (X, Y), and
// returns its block: the previous block here in the stage's field when it
// bears it, taken over, else copied from the source's centre or an Earlier
// stage of the position when one bears it, else from Content, which must
// then be given.
TLifeBlock* TStepPass::StoreStage(int16_t Stage, int32_t X, int32_t Y, uint64_t Result,
                                  const TMemoContent* Content, const TLifeBlock* const* Earlier,
                                  const TLifeBlock* Centre) {
    if (Result == 0)
        return nullptr;
    if (TLifeBlock** oldSlot = StageBearer(Stage, Result)) {
        TLifeBlock* block = AppendStageBlock(Stage, X, Y, oldSlot);
        // As in TakeBorneResult, the source may know the same cells better.
        if (block != nullptr && Bears(Centre, Result))
            TakeIdentitiesAndRows(*Centre, *block);
        return block;
    }
    TLifeBlock* block = AppendStageBlock(Stage, X, Y, nullptr);
    if (block == nullptr)
        return nullptr;
    const TLifeBlock* bearer = Bears(Centre, Result) ? Centre : nullptr;
    for (int16_t stage = static_cast<int16_t>(Stage - 1); bearer == nullptr && stage >= 0; --stage)
        if (Bears(Earlier[stage], Result))
            bearer = Earlier[stage];
    if (bearer != nullptr)
        CopyCellsAndIdentities(*bearer, *block);
    else
        CopyCellsAndIdentities(*Content, *block);
    return block;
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

// Block's content in the memo, interned by Hash; nullptr when the memo does
// not want it (no Hash). A block not identified with an equal one takes the
// content's identities.
const TMemoContent* TStepPass::InternResult(TLifeBlock& Block, bool Identified,
                                            std::optional<uint64_t> Hash) {
    if (!Hash)
        return nullptr;
    const TMemoContent& content = FMemo.Intern(Block, *Hash);
    if (!Identified) {
        Block.Identity = content.Identity;
        std::memcpy(Block.EdgeIdentity, content.EdgeIdentity, sizeof Block.EdgeIdentity);
    }
    return &content;
}

// The hash a computed result is interned by, when the memo wants it: every
// one while results are Recurring, else a sample; nullopt when not.
std::optional<uint64_t> TStepPass::InternHash(const TLifeBlock& Block, bool Recurring) {
    if (!Recurring && !TBlockMemo::Sampled(TBlockMemo::Fingerprint(Block)))
        return std::nullopt;
    return TBlockMemo::ContentHash(Block);
}

// Remembers a computed position's results, all stages or none. A result is
// interned by its Hashes[s] when the memo wants it (see InternHash); one not
// identified with an equal block (Same[s]) takes the identities the memo has
// for its cells, so that equal results found apart get equal identities, and
// one identified with an earlier one takes that one's identities again, as
// interning may have given it another. Blocks[s] is nullptr for a stage not
// kept; an empty result is a block without cells. The memo only saves work:
// when it cannot grow, it forgets.
void TStepPass::Memorise(const TRecord& Position, TLifeBlock* const* Blocks,
                         const TLifeBlock* const* Same, const std::optional<uint64_t>* Hashes) {
    const TMemoContent* results[MaxGenerations];
    bool whole = true;
    try {
        const uint32_t clears = FMemo.Clears();
        for (int16_t stage = 0; stage < FDepth; ++stage) {
            TLifeBlock* block = Blocks[stage];
            results[stage] = nullptr;
            if (block == nullptr) {
                whole = false;
                continue;
            }
            if (block->Population <= 0)
                continue;
            const TLifeBlock* same = Same[stage];
            if (same != nullptr) {
                block->Identity = same->Identity;
                for (int edge = 0; edge < beCount; ++edge)
                    if (block->EdgeIdentity[edge] != 0)
                        block->EdgeIdentity[edge] = same->EdgeIdentity[edge];
            }
            results[stage] = InternResult(*block, same != nullptr, Hashes[stage]);
            whole = whole && results[stage] != nullptr;
        }
        if (whole && FMemo.Clears() == clears)
            FMemo.RememberStages(MemoKeyOf(Position), Position.KeyHash, FDepth, results);
    } catch (const std::bad_alloc&) {
        FMemo.Clear();
    }
}
