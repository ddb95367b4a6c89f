#include "LookAhead.h"

#include <algorithm>
#include <new>
#include <utility>

TLookAhead::TLookAhead() {
    for (std::unique_ptr<TInfiniteLifeField>& stage : FStages)
        stage.reset(new TInfiniteLifeField(TInfiniteLifeField::THidden{}));
}

TLookAhead::~TLookAhead() = default;

// Positions at the board's edge are computed by the table kernel, one stage
// only: a source that reaches near the edge is not looked ahead of.
int16_t TLookAhead::Depth(const TInfiniteLifeField& Source, int16_t Count,
                          const TInfiniteLifeField::TStepOptions& Options) {
    if (!Options.LookAhead || !Options.FastKernel || !Options.ReuseResults || Count < 1 ||
        2 * Count > Source.MostPassGenerations())
        return 1;
    const auto inside = [](int32_t Key) { return Key > MinBlockKey + 1 && Key < MaxBlockKey - 1; };
    int32_t blocks = 0;
    for (int16_t index = 0; index < Source.LineCount(); ++index) {
        const TLifeLine& line = Source.Line(index);
        blocks += line.BlockCount;
        if (blocks > MostBlocks || !inside(line.Key) || !inside(line.MassBlocks[0]->Key) ||
            !inside(line.MassBlocks[line.BlockCount - 1]->Key))
            return 1;
    }
    return static_cast<int16_t>(MaxGenerations / Count);
}

bool TLookAhead::Take(const TInfiniteLifeField& Source, int16_t Count,
                      TInfiniteLifeField& Destination) {
    if (FHolder != &Source || Source.FVersion != FHolderVersion || FTaken == FDepth ||
        FCount != Count || !Destination.FStepOptions.LookAhead)
        return false;
    Destination.TradeContent(*FStages[FTaken - 1]);
    Destination.FComputed.clear();
    if (++FTaken == FDepth)
        Destination.FComputed.swap(FRecord);
    Hold(Destination);
    return true;
}

void TLookAhead::Hold(const TInfiniteLifeField& Holder) {
    FHolder = &Holder;
    FHolderVersion = Holder.FVersion;
}

// What a stage's field held is, with fields that alternate, the same stage
// of ten generations before: still lifes and blinkers are found there.
bool TLookAhead::Begin(std::vector<TLifeLine*>* OldLines, TInfiniteLifeField** Stages) {
    try {
        for (int16_t index = 0; index < MaxGenerations - 1; ++index)
            OldLines[index].reserve(static_cast<size_t>(FStages[index]->FLineCount));
    } catch (const std::bad_alloc&) {
        return false;
    }
    FHolder = nullptr;
    for (int16_t index = 0; index < MaxGenerations - 1; ++index) {
        TInfiniteLifeField& stage = *FStages[index];
        OldLines[index].assign(stage.MassLines, stage.MassLines + stage.FLineCount);
        stage.FLineCount = 0;
        stage.Changed();
    }
    for (int16_t index = 0; index < MaxGenerations - 1; ++index)
        Stages[index] = FStages[index].get();
    return true;
}

void TLookAhead::End(TInfiniteLifeField& Destination, int16_t Count, int16_t Depth, bool Kept) {
    if (!Kept) {
        Destination.FComputed.clear();
        return;
    }
    FRecord.swap(Destination.FComputed);
    Destination.FComputed.clear();
    FCount = Count;
    FDepth = Depth;
    FTaken = 1;
    Hold(Destination);
}

int64_t TLookAhead::MemoryBytes() const {
    int64_t bytes =
        static_cast<int64_t>(FRecord.capacity() * sizeof(TInfiniteLifeField::TComputedPosition));
    for (const std::unique_ptr<TInfiniteLifeField>& stage : FStages)
        bytes += stage->MemoryBytes();
    return bytes;
}
