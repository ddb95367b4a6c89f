// The later stages of a pass that looks ahead, stored in the stage fields,
// and the memo's side of a computed position: its results interned and
// remembered. Below the reuse of records (StepReuse.cpp) and the deferred
// positions (StepDeferred.cpp), which both store through it.
#include "StepPass.h"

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
