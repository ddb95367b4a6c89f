// The field's generation step as the field offers it: the checks before a
// pass, the state all passes share, and the counts they keep. Kept apart from
// the storage (InfField.cpp), which the step's units build on and which
// therefore knows nothing of them.
#include "InfField.h"

#include "LifeFastKernel.h"
#include "LookAhead.h"
#include "StepPass.h"
#include "life_kernel.h"

#include <memory>

int64_t TInfiniteLifeField::SharedMemoryBytes() {
    if (!WorkBuffersAllocated())
        return 0;
    const int64_t shared = FStepShared == nullptr ? 0 : FStepShared->MemoryBytes();
    return int64_t{MaxWordRows} * WordPlaneRowBytes + int64_t{MaxWordRows + 1} * sizeof(TRowBound) +
           shared;
}

TInfiniteLifeField::TStepCounts TInfiniteLifeField::StepCounts() {
    return FStepCounts;
}

void TInfiniteLifeField::CalcGenerations(const TInfiniteLifeField& Source, int16_t Count) {
    if (&Source == this)
        throw TQuorvanError(
            "Error - TInfiniteLifeField.CalcGenerations: Source is the destination.");
    if (Count < 0 || Count > Source.MostPassGenerations())
        throw TQuorvanError("Error - TInfiniteLifeField.CalcGenerations: Count is out of range.");
    if (!KernelTablesBuilt())
        throw TQuorvanError(
            "Error - TInfiniteLifeField.CalcGenerations: Kernel tables are not built.");
    // The rule goes with the cells: a field whose rule an undo put back
    // hands it on to the field the pass fills.
    SetRule(Source.FRule);
    // Made at the first pass and released with the work buffers; the
    // pointer carries its own deleter, so the storage needs none of it.
    if (FStepShared == nullptr)
        FStepShared = std::make_shared<TStepShared>();
    // The memo and the stages ahead hold results of one rule: the one that
    // steps from Source's generation.
    const TLifeRule& step = FPhases.From(Source.FOddGeneration);
    FCircuit = FCircuits[Source.FOddGeneration ? 1 : 0];
    if (FStepShared->Rule.Table() != step.Table()) {
        FStepShared->Memo.Clear();
        FStepShared->Ahead.reset();
        FStepShared->Rule = step;
    }
    const bool odd = Source.FOddGeneration != ((Count & 1) != 0);
    if (FRule.Grid().Bounded())
        StepOnGrid(Source, Count);
    else if (FStepShared->Ahead == nullptr || !FStepShared->Ahead->Take(Source, Count, *this))
        TStepPass(Source, *this, Count).Run();
    FOddGeneration = odd;
}
