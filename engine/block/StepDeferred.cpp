#include "StepPass.h"

#include "BlockIdentity.h"
#include "WorkCrew.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>

namespace {

// The work left in a pass, roughly, above which helper threads join in.
constexpr std::chrono::microseconds ShareAbove{30};

} // namespace

// Pending positions may yet come out empty: only the blocks that stay count
// against the limits, so the pending ones are finished first where an append
// would pass one.
TLifeBlock* TStepPass::AppendOld(int32_t X, int32_t Y, TLifeBlock* Existing) {
    if (!FPending.empty() && FStore.PassesLimit(Y))
        FinishPending();
    return FStore.AppendOld(X, Y, Existing);
}

TLifeBlock* TStepPass::AppendNew(int32_t X, int32_t Y) {
    if (!FPending.empty() && FStore.PassesLimit(Y))
        FinishPending();
    return FStore.AppendNew(X, Y);
}

// Stores a block at (X, Y) to be computed after the sweep, with its record
// (Position, when reusing) and the previous block there; with Recall the
// thread that computes it asks the memo first. On failure nothing of it
// stays.
void TStepPass::Defer(int32_t X, int32_t Y, const TNeighbourhood& Around, const TRecord* Position,
                      TLifeBlock** OldSlot, bool Recall) {
    if (Position != nullptr)
        FRecords.push_back(*Position);
    TPendingPosition* pending = nullptr;
    try {
        pending = &AddPending(X, Y, OldSlot);
    } catch (...) {
        if (Position != nullptr)
            FRecords.pop_back();
        throw;
    }
    pending->Around = Around;
    pending->Recall = Recall;
    if (Position != nullptr)
        pending->Record = FRecords.size() - 1;
}

// A pending position at (X, Y): its place in the destination is the previous
// block there when there is one, else a new block.
TPendingPosition& TStepPass::AddPending(int32_t X, int32_t Y, TLifeBlock** OldSlot) {
    std::vector<TPendingPosition>& list = FPending;
    if (list.size() == list.capacity())
        list.reserve(2 * list.size() + 16);
    if (FDepth > 1 && FPendingStages.capacity() < list.capacity())
        FPendingStages.reserve(list.capacity());
    TPendingPosition pending;
    if (OldSlot != nullptr && *OldSlot != nullptr) {
        pending.Block = AppendOld(X, Y, *OldSlot);
        pending.Old = pending.Block;
        *OldSlot = nullptr;
    } else {
        pending.Block = AppendNew(X, Y);
    }
    pending.FreshIdentity = TBlockIdentity::NewRun(FDepth);
    list.push_back(pending);
    if (FDepth > 1) {
        TPendingStages stages{};
        // A stage's previous block here serves as its storage.
        for (int16_t stage = 1; stage < FDepth; ++stage) {
            TLifeBlock** slot = FStageSlots[stage - 1];
            stages.Block[stage - 1] =
                AppendStageBlock(stage, X, Y, slot != nullptr && *slot != nullptr ? slot : nullptr);
        }
        FPendingStages.push_back(stages);
    }
    return list.back();
}

// Computes the pending positions, takes their results in sweep order and
// drops the blocks left without a fish. Never fails: the memo forgets when
// it cannot grow, and the helpers are done without when they cannot start.
void TStepPass::FinishPending() noexcept {
    if (FPending.empty())
        return;
    if (FReuse)
        FindLeaders();
    std::vector<TPendingPosition>& pending = FPending;
    size_t taken = 0;
    bool anyEmpty = false;
    const std::function<bool()> takeNext = [&] {
        if (taken == pending.size() ||
            !std::atomic_ref<bool>(pending[taken].Resolved).load(std::memory_order_acquire))
            return false;
        if (FReuse)
            TakePendingResult(taken);
        else
            ++TAccess::Counts().Computed;
        anyEmpty = anyEmpty || pending[taken].Block->Population <= 0;
        ++taken;
        return true;
    };
    // Results are taken as they come in, while the helpers compute the
    // others, unless the helpers ask the memo, which taking changes.
    const bool helpersAskMemo = FReuse && !LookUpNow();
    ComputePending(helpersAskMemo ? nullptr : &takeNext);
    while (takeNext()) {
    }
    pending.clear();
    FPendingStages.clear();
    if (anyEmpty)
        FStore.DropEmptyBlocks();
    for (int16_t stage = 1; stage < FDepth; ++stage)
        FStageStores[stage - 1]->DropEmptyBlocks();
}

// The pending positions' results. This thread starts on them alone, and the
// helpers join in only when what is left looks like more than ShareAbove of
// work a generation: many passes are over sooner than helpers wake, and a
// pass that looks ahead does the work of Depth passes, the next of which
// take theirs at once. While they work, this thread does Alongside when
// given (see TWorkCrew::Run).
void TStepPass::ComputePending(const std::function<bool()>* Alongside) noexcept {
    const size_t count = FPending.size();
    const auto start = std::chrono::steady_clock::now();
    size_t done = 0;
    while (done < count) {
        ResolvePending(done++);
        if (done % 4 == 0 && (std::chrono::steady_clock::now() - start) * (count - done) >
                                 ShareAbove * FDepth * done)
            break;
    }
    TWorkCrew* crew = done < count ? Crew() : nullptr;
    if (crew == nullptr) {
        for (; done < count; ++done)
            ResolvePending(done);
        return;
    }
    FFirstShared = done;
    crew->Run(
        count - done, [this](size_t Index) { ResolvePending(FFirstShared + Index); }, Alongside);
}

// A pending position's results: the memo's when it knows the neighbourhood,
// else computed. Each writes only its own blocks, and nothing changes the
// memo while positions that ask it are resolved, so positions are resolved
// on several threads at once.
void TStepPass::ResolvePending(size_t Index) {
    TPendingPosition& pending = FPending[Index];
    if (pending.Leader < 0 && !(pending.Recall && RecallPending(pending)))
        ComputePendingStages(Index);
    // Last: the thread taking the results reads the rest after it.
    std::atomic_ref<bool>(pending.Resolved).store(true, std::memory_order_release);
}

// The blocks of pending position Index's stages; of a later stage nullptr
// when it is not kept.
void TStepPass::PendingBlocks(size_t Index, TLifeBlock** Blocks) const {
    Blocks[0] = FPending[Index].Block;
    if (FDepth > 1)
        std::copy_n(FPendingStages[Index].Block, FDepth - 1, Blocks + 1);
}

// The memo's result for a pending position, taken from its block or the
// source's centre when one of them bears it, as TakeMemorised does.
bool TStepPass::RecallPending(TPendingPosition& Pending) const {
    const TMemoContent* content = nullptr;
    const TRecord& position = FRecords[Pending.Record];
    if (!FMemo.Find(MemoKeyOf(position), position.KeyHash, content))
        return false;
    Pending.Recalled = true;
    TLifeBlock& block = *Pending.Block;
    if (content == nullptr) {
        block.Population = 0;
        return true;
    }
    const TLifeBlock* centre = Pending.Around.Block[4];
    const bool centreBears = Bears(centre, content->Identity);
    if (Bears(Pending.Old, content->Identity)) {
        if (centreBears)
            TakeIdentitiesAndRows(*centre, block);
    } else if (centreBears) {
        CopyCellsAndIdentities(*centre, block);
    } else {
        CopyCellsAndIdentities(*content, block);
    }
    return true;
}

// The crew for the threads the options ask for, started on first use;
// nullptr when this thread is to work alone or no helper can start.
TWorkCrew* TStepPass::Crew() const noexcept {
    const int16_t threads = FField.StepOptions().Threads;
    const int32_t helpers = threads > 0 ? threads - 1 : TWorkCrew::DefaultHelpers();
    std::unique_ptr<TWorkCrew>& crew = FLists.Crew;
    if (crew != nullptr && crew->Helpers() == helpers)
        return crew.get();
    crew.reset();
    if (helpers <= 0)
        return nullptr;
    try {
        crew = std::make_unique<TWorkCrew>(helpers);
    } catch (...) {
        crew.reset();
    }
    return crew.get();
}

// All stages of a pending position computed at once. A result is interned
// with all its stages or none, sampled by its first stage with cells, so
// that the memo comes to know whole positions.
void TStepPass::ComputePendingStages(size_t Index) {
    TPendingPosition& pending = FPending[Index];
    TLifeBlock* blocks[MaxGenerations];
    PendingBlocks(Index, blocks);
    const TLifeBlock* same[MaxGenerations];
    ComputeIdentifiedStages(pending.Around, FCount, FDepth, blocks, pending.Old,
                            pending.FreshIdentity, same, FCircuit);
    pending.Same = same[0];
    if (FDepth > 1)
        std::copy_n(same + 1, FDepth - 1, FPendingStages[Index].Same);
    const TLifeBlock* const* first = std::find_if(blocks, blocks + FDepth, [](const TLifeBlock* B) {
        return B != nullptr && B->Population > 0;
    });
    if (first == blocks + FDepth ||
        (!FRecurring && !TBlockMemo::Sampled(TBlockMemo::Fingerprint(**first))))
        return;
    for (int16_t stage = 0; stage < FDepth; ++stage) {
        if (blocks[stage] == nullptr || blocks[stage]->Population <= 0)
            continue;
        std::optional<uint64_t>& hash =
            stage == 0 ? pending.InternHash : FPendingStages[Index].InternHash[stage - 1];
        hash = TBlockMemo::ContentHash(*blocks[stage]);
    }
}

// A pending position's record and results: a follower copies its leader's.
void TStepPass::TakePendingResult(size_t Index) {
    TPendingPosition& pending = FPending[Index];
    TRecord& position = FRecords[pending.Record];
    TLifeBlock* blocks[MaxGenerations];
    PendingBlocks(Index, blocks);
    if (pending.Leader >= 0) {
        TLifeBlock* leader[MaxGenerations];
        PendingBlocks(static_cast<size_t>(pending.Leader), leader);
        for (int16_t stage = 0; stage < FDepth; ++stage) {
            if (blocks[stage] == nullptr)
                continue;
            if (leader[stage] != nullptr && leader[stage]->Population > 0)
                CopyCellsAndIdentities(*leader[stage], *blocks[stage]);
            else
                blocks[stage]->Population = 0;
        }
        ++TAccess::Counts().Reused;
    } else if (pending.Recalled) {
        ++TAccess::Counts().Reused;
    } else {
        ++TAccess::Counts().Computed;
        MemorisePending(Index, position, blocks);
    }
    const auto identity = [](const TLifeBlock* Block) {
        return Block != nullptr && Block->Population > 0 ? Block->Identity : uint64_t{0};
    };
    position.Result = identity(blocks[0]);
    for (int16_t stage = 1; stage < FDepth; ++stage)
        position.Ahead[stage - 1] = identity(blocks[stage]);
}

void TStepPass::MemorisePending(size_t Index, const TRecord& Position, TLifeBlock* const* Blocks) {
    const TPendingPosition& pending = FPending[Index];
    const TLifeBlock* same[MaxGenerations] = {pending.Same};
    std::optional<uint64_t> hashes[MaxGenerations] = {pending.InternHash};
    if (FDepth > 1) {
        const TPendingStages& stages = FPendingStages[Index];
        std::copy_n(stages.Same, FDepth - 1, same + 1);
        std::copy_n(stages.InternHash, FDepth - 1, hashes + 1);
    }
    Memorise(Position, Blocks, same, hashes);
}

// Makes each pending position whose neighbourhood an earlier one reads
// too its follower. Without memory for that, each is computed.
void TStepPass::FindLeaders() noexcept {
    try {
        size_t slots = 16;
        while (slots < 2 * FPending.size())
            slots *= 2;
        // Open addressing on the sources' hash: pending positions by index.
        std::vector<int64_t>& table = FLists.Leaders;
        table.assign(slots, -1);
        for (size_t index = 0; index < FPending.size(); ++index) {
            const TRecord& record = FRecords[FPending[index].Record];
            const uint64_t* sources = record.Sources;
            const size_t hash = record.KeyHash;
            for (size_t slot = hash & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
                const int64_t other = table[slot];
                if (other < 0) {
                    table[slot] = static_cast<int64_t>(index);
                    break;
                }
                const uint64_t* known = FRecords[FPending[other].Record].Sources;
                if (std::equal(sources, sources + 9, known)) {
                    FPending[index].Leader = other;
                    break;
                }
            }
        }
    } catch (const std::bad_alloc&) {
    }
}
