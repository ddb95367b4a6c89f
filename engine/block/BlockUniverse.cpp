#include "BlockUniverse.h"

#include "Common.h"

#include <algorithm>
#include <limits>
#include <utility>

TBlockUniverse::TBlockUniverse(int16_t PerPass)
    : FPerPass(PerPass), FField(std::make_unique<TInfiniteLifeField>()),
      FSpare(std::make_unique<TInfiniteLifeField>()), FCells(*FField) {
    if (PerPass < 1 || PerPass > MaxGenerations)
        throw TQuorvanError("Generations per pass must be 1 to 8");
}

void TBlockUniverse::SetStepOptions(const TInfiniteLifeField::TStepOptions& Options) {
    FField->SetStepOptions(Options);
    FSpare->SetStepOptions(Options);
}

void TBlockUniverse::SetRule(const TLifeRule& Rule) {
    FField->SetRule(Rule);
    FSpare->SetRule(Rule);
}

void TBlockUniverse::SetGeneration(int64_t Generation) {
    FGeneration = Generation;
    FField->SetOddGeneration((Generation & 1) != 0);
}

void TBlockUniverse::TakeSpare() {
    std::swap(FField, FSpare);
    FCells.Attach(*FField);
}

int64_t TBlockUniverse::Step(int64_t Generations, const TStepControl& Control) {
    if (Generations < 0)
        throw TQuorvanError("Cannot advance a negative number of generations");
    if (Generations > std::numeric_limits<int64_t>::max() - FGeneration)
        throw TQuorvanError("The generation would pass 9223372036854775807");
    int64_t done = 0;
    while (done < Generations) {
        if (Control.Cancelled && Control.Cancelled())
            break;
        const auto count = static_cast<int16_t>(std::min<int64_t>(
            std::min(FPerPass, FField->MostPassGenerations()), Generations - done));
        FSpare->CalcGenerations(*FField, count);
        std::swap(FField, FSpare);
        FCells.Attach(*FField);
        done += count;
        FGeneration += count;
        if (Control.Progress)
            Control.Progress(done);
    }
    return done;
}
