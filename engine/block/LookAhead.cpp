/*
 * Hands out, one per call, the later stages that a single pass computed. Depth decides how many
 * stages a pass runs, Begin empties the stage fields for it, and End arms the hand-out once the
 * pass is over. Each Take then trades one stage into the destination and makes that field the
 * holder the next Take must start from. Between Begin and a successful End no stage can be taken.
 */
#include "LookAhead.h"

#include <algorithm>
#include <new>
#include <utility>

using TAccess = TInfiniteLifeField::TStepAccess;

TLookAhead::TLookAhead() {
    for (std::unique_ptr<TInfiniteLifeField>& stage : FStages)
        stage = TAccess::NewHiddenField();
}

TLookAhead::~TLookAhead() = default;

// Positions at the board's edge are computed by the table kernel, one stage
// only: a source that reaches near the edge is not looked ahead of.
int16_t TLookAhead::Depth(const TInfiniteLifeField& Source, int16_t Count,
                          const TInfiniteLifeField::TStepOptions& Options) {
    // Looking ahead needs room for at least two stages: with a limit of 8, Count 4 passes (2 * 4 =
    // 8) and Count 5 does not.
    if (!Options.LookAhead || !Options.FastKernel || !Options.ReuseResults || Count < 1 ||
        2 * Count > Source.MostPassGenerations())
        return 1;
    const auto inside = [](int32_t Key) { return Key > MinBlockKey + 1 && Key < MaxBlockKey - 1; };
    int32_t blocks = 0;
    for (int16_t index = 0; index < Source.LineCount(); ++index) {
        const TLifeLine& line = Source.Line(index);
        blocks += line.BlockCount;
        // Keys ascend within a line, so its first and last block bound the rest; this relies on a
        // stored line having at least one block.
        if (blocks > MostBlocks || !inside(line.Key) || !inside(line.MassBlocks[0]->Key) ||
            !inside(line.MassBlocks[line.BlockCount - 1]->Key))
            return 1;
    }
    // Rounds down: Count 3 gives 2 stages, 6 generations in all.
    return static_cast<int16_t>(MaxGenerations / Count);
}

bool TLookAhead::Take(const TInfiniteLifeField& Source, int16_t Count,
                      TInfiniteLifeField& Destination) {
    // FHolder is only compared, never dereferenced, so it may outlive its field; the version rules
    // out another field at the same address.
    if (FHolder != &Source || TAccess::Version(Source) != FHolderVersion || FTaken == FDepth ||
        FCount != Count || !Destination.StepOptions().LookAhead)
        return false;
    TAccess::TradeContent(Destination, *FStages[FTaken - 1]);
    TAccess::Records(Destination).clear();
    // With FDepth 4, End leaves FTaken at 1 and the third Take gets the record.
    if (++FTaken == FDepth)
        TAccess::Records(Destination).swap(FRecord);
    // Must follow the trade, as it stores the version the destination has now.
    Hold(Destination);
    return true;
}

void TLookAhead::Hold(const TInfiniteLifeField& Holder) {
    FHolder = &Holder;
    FHolderVersion = TAccess::Version(Holder);
}

// What a stage's field held is, with fields that alternate, the same stage
// of ten generations before: still lifes and blinkers are found there.
bool TLookAhead::Begin(std::vector<TLifeLine*>* OldLines, TInfiniteLifeField** Stages) {
    try {
        // Every reservation comes before the first Detach, so a failure leaves the waiting stages
        // takeable.
        for (int16_t index = 0; index < MaxGenerations - 1; ++index)
            OldLines[index].reserve(static_cast<size_t>(FStages[index]->LineCount()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    FHolder = nullptr;
    for (int16_t index = 0; index < MaxGenerations - 1; ++index) {
        TAccess::Detach(*FStages[index], OldLines[index]);
    }
    for (int16_t index = 0; index < MaxGenerations - 1; ++index)
        Stages[index] = FStages[index].get();
    return true;
}

void TLookAhead::End(TInfiniteLifeField& Destination, int16_t Count, int16_t Depth, bool Kept) {
    // FHolder is still null from Begin, so nothing can be taken.
    if (!Kept) {
        TAccess::Records(Destination).clear();
        return;
    }
    FRecord.swap(TAccess::Records(Destination));
    TAccess::Records(Destination).clear();
    FCount = Count;
    FDepth = Depth;
    FTaken = 1;
    Hold(Destination);
}

int64_t TLookAhead::MemoryBytes() const {
    // Counts capacity, since a cleared vector keeps its storage.
    int64_t bytes = static_cast<int64_t>(FRecord.capacity() * sizeof(TAccess::TRecord));
    for (const std::unique_ptr<TInfiniteLifeField>& stage : FStages)
        bytes += stage->MemoryBytes();
    return bytes;
}
