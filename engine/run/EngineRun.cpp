#include "EngineRun.h"

#include "Common.h"
#include "HashLifeConvert.h"
#include "RunLimits.h"

#include <algorithm>
#include <chrono>

namespace {

using TClock = std::chrono::steady_clock;

constexpr double FirstSliceSeconds = 0.002;
// Slices grow no longer, so that a pattern that settles late is still found.
constexpr double LongestSliceSeconds = 0.25;
// The first trial runs before the block engine has been measured, against
// a guess that errs on the block engine's side: a tenth of a microsecond a
// block and generation, as it does on settled patterns.
constexpr double GuessedSecondsPerBlock = 1e-7;
// The first trial may spend a quarter of what the guess says the block
// engine would need for the whole run, within these bounds: HashLife's memo
// starts cold, and its first few dozen generations of a busy pattern cost a
// few milliseconds before its steps grow cheap.
constexpr double FirstInvestment = 0.003;
constexpr double LargestFirstInvestment = 0.02;
// Conversions of fewer blocks do not tell the cost of a block.
constexpr double MeasuredConversionBlocks = 16;
// The block field's blocks are squares of this level.
constexpr int BlockLevel = 7;
constexpr int FirstTrialExponent = 3;
constexpr int LargestExponent = 62;

double SecondsSince(TClock::time_point Start) {
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

int64_t Power(int Exponent) {
    return int64_t{1} << Exponent;
}

} // namespace

// Converting more than this (a spacefiller millions of generations on) would
// only run out of memory.
bool FieldCanTakeOn(const THashLifeUniverse& Universe) {
    if (!UniverseFitsBoard(Universe))
        return false;
    const uint64_t blocks = Universe.SquareCount(BlockLevel);
    const auto budget = static_cast<uint64_t>(Universe.Store().BudgetBytes());
    return blocks <= budget / sizeof(TLifeBlock);
}

TEngineRun::TEngineRun(TLifeAlgorithm Algorithm, int16_t PerPass, int64_t HashBudget)
    : FAlgorithm(Algorithm), FPerPass(PerPass), FField(std::make_unique<TInfiniteLifeField>()),
      FSpare(std::make_unique<TInfiniteLifeField>()), FUniverse(HashBudget) {}

void TEngineRun::SetRule(const TLifeRule& Rule) {
    FUniverse.SetRule(Rule);
    FField->SetRule(Rule);
    FSpare->SetRule(Rule);
}

void TEngineRun::SetStepOptions(const TInfiniteLifeField::TStepOptions& Options) {
    FField->SetStepOptions(Options);
    FSpare->SetStepOptions(Options);
}

void TEngineRun::Report() {
    if (FProgress != nullptr && *FProgress)
        (*FProgress)(FDone);
}

void TEngineRun::Run(int64_t Generations, const std::function<void(int64_t Done)>& Progress) {
    if (Generations < 0)
        throw TQuorvanError("Cannot run a negative number of generations");
    FDone = 0;
    FProgress = &Progress;
    Report();
    if (Generations == 0) {
        FProgress = nullptr;
        return;
    }
    switch (FAlgorithm) {
    case laBlock:
        if (FInUniverse && !UniverseFitsBoard(FUniverse))
            throw TQuorvanError("The pattern lies beyond the block field's board of 32-bit "
                                "coordinates; only HashLife can run it");
        if (FInUniverse)
            BackToField();
        RunBlock(Generations, 0);
        break;
    case laHash:
        RunHash(Generations);
        break;
    case laAuto:
        RunAuto(Generations);
        break;
    }
    FProgress = nullptr;
}

// Block passes until the run has done Until generations or, with a slice
// above 0, until that much time has passed. Returns the speed in
// generations a second over the passes after the first, which pays for
// warming up (threads, the memo, blocks new to it); 0 when there were none.
double TEngineRun::RunBlock(int64_t Until, double SliceSeconds) {
    const TClock::time_point start = TClock::now();
    TClock::time_point measured = start;
    int64_t measuredFrom = FDone;
    bool first = true;
    while (FDone < Until) {
        const auto count = static_cast<int16_t>(std::min<int64_t>(FPerPass, Until - FDone));
        FDone += GuardedPass(*FSpare, *FField, count, FFieldBudget);
        std::swap(FField, FSpare);
        Report();
        if (SliceSeconds <= 0)
            continue;
        if (first) {
            first = false;
            measured = TClock::now();
            measuredFrom = FDone;
        }
        if (SecondsSince(start) >= SliceSeconds)
            break;
    }
    const double seconds = SecondsSince(measured);
    return FDone > measuredFrom && seconds > 0 ? static_cast<double>(FDone - measuredFrom) / seconds
                                               : 0;
}

void TEngineRun::RunHash(int64_t Until) {
    if (!FInUniverse) {
        FieldToUniverse(*FField, FUniverse);
        FInUniverse = true;
        ++FSwitches;
        // The universe keeps the run to its end: the field's blocks would
        // only hold memory beside it, as much as the budget after a run
        // that outgrew the field.
        FField->ClearField();
        FSpare->ClearField();
    }
    FUniverse.SetInterrupt(nullptr);
    FUniverse.SetGeneration(0);
    const int64_t before = FDone;
    FUniverse.Advance(Until - FDone, [&](int64_t Done) {
        FHashGenerations += before + Done - FDone;
        FDone = before + Done;
        Report();
    });
}

void TEngineRun::RunAuto(int64_t Until) {
    if (FInUniverse && !FieldCanTakeOn(FUniverse)) {
        RunHash(Until);
        return;
    }
    // Regular patterns are done before the block engine needs its buffers.
    const double guessedRun = static_cast<double>(Until - FDone) *
                              static_cast<double>(BlockCount()) * GuessedSecondsPerBlock;
    const double investment = std::clamp(guessedRun / 4, FirstInvestment, LargestFirstInvestment);
    if (TryHash(Until, GuessedSecondsPerBlock, investment))
        return;
    double slice = FirstSliceSeconds;
    while (FDone < Until) {
        double speed = 0;
        try {
            speed = RunBlock(Until, slice);
        } catch (const TLimitError&) {
            // The block field can go no further (its board's edge, its
            // limits, the memory budget); HashLife's universe has none of them.
            RunHash(Until);
            return;
        }
        // Not worth a trial when the block engine ends within the next slice.
        if (FDone >= Until || speed <= 0 || static_cast<double>(Until - FDone) / speed < slice)
            continue;
        if (TryHash(Until, 1 / (speed * static_cast<double>(BlockCount())), slice / 8))
            return;
        slice = std::min(slice * 2, LongestSliceSeconds);
    }
}

// HashLife from the field's generation while it keeps ahead of the block
// engine, which takes BlockSeconds a block and generation, with Investment
// seconds to spare. The blocks are counted before each step: the block
// engine slows down as a pattern grows, HashLife often does not. True when
// it ran to Until; false when the run is back in the field.
bool TEngineRun::TryHash(int64_t Until, double BlockSeconds, double Investment) {
    const TClock::time_point start = TClock::now();
    if (!FInUniverse) {
        // The conversion is part of the price; a trial that cannot pay it is not made.
        const auto blocks = static_cast<double>(BlockCount());
        if (blocks * FConvertSecondsPerBlock > Investment)
            return false;
        try {
            FieldToUniverse(*FField, FUniverse);
        } catch (const TQuorvanError&) {
            // The field does not fit HashLife's memory budget: it stays with the block engine.
            return false;
        }
        // Small patterns show the fixed costs rather than those per block.
        if (blocks >= MeasuredConversionBlocks)
            FConvertSecondsPerBlock = SecondsSince(start) / blocks;
    }
    double allowed = Investment;
    int exponent = FirstTrialExponent;
    TClock::time_point deadline;
    FUniverse.SetInterrupt([&] { return TClock::now() > deadline; });
    while (FDone < Until) {
        const int64_t remaining = Until - FDone;
        while (Power(exponent) > remaining)
            --exponent;
        const auto blocks = static_cast<double>(FUniverse.SquareCount(BlockLevel));
        allowed += static_cast<double>(Power(exponent)) * blocks * BlockSeconds;
        deadline = start + std::chrono::duration_cast<TClock::duration>(
                               std::chrono::duration<double>(allowed));
        try {
            FUniverse.AdvancePower(exponent);
        } catch (const THashLifeInterrupted&) {
            break;
        } catch (const TQuorvanError&) {
            // Over the memory budget: the block engine takes the run on.
            break;
        }
        if (!FInUniverse) {
            FInUniverse = true;
            ++FSwitches;
        }
        FHashGenerations += Power(exponent);
        FDone += Power(exponent);
        Report();
        if (exponent < LargestExponent && Power(exponent + 1) <= Until - FDone)
            ++exponent;
    }
    FUniverse.SetInterrupt(nullptr);
    if (FDone >= Until)
        return true;
    if (!FInUniverse)
        return false;
    if (!FieldCanTakeOn(FUniverse)) {
        RunHash(Until);
        return true;
    }
    BackToField();
    return false;
}

// Blocks of the field, or what the universe's pattern would need.
int64_t TEngineRun::BlockCount() const {
    if (FInUniverse)
        return 1 +
               static_cast<int64_t>(std::min<uint64_t>(FUniverse.Population() / 400, INT32_MAX));
    int64_t blocks = 1;
    for (int16_t lineIndex = 0; lineIndex < FField->LineCount(); ++lineIndex)
        blocks += FField->Line(lineIndex).BlockCount;
    return blocks;
}

void TEngineRun::BackToField() {
    UniverseToField(FUniverse, *FSpare);
    std::swap(FField, FSpare);
    FInUniverse = false;
    ++FSwitches;
}

const TInfiniteLifeField& TEngineRun::ResultField() {
    if (!FInUniverse)
        return *FField;
    UniverseToField(FUniverse, *FSpare);
    return *FSpare;
}

THashLifeUniverse& TEngineRun::ResultUniverse() {
    if (!FInUniverse)
        FieldToUniverse(*FField, FUniverse);
    return FUniverse;
}

uint64_t TEngineRun::Population() const {
    if (FInUniverse)
        return FUniverse.Population();
    uint64_t total = 0;
    for (int16_t lineIndex = 0; lineIndex < FField->LineCount(); ++lineIndex) {
        const TLifeLine& line = FField->Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex)
            total += static_cast<uint64_t>(line.MassBlocks[blockIndex]->Population);
    }
    return total;
}

bool TEngineRun::BoundingBox(TCellArea& Box) const {
    if (FInUniverse)
        return FUniverse.BoundingBox(Box);
    TLifeRect box{};
    if (!FField->GetBoundingBox(box))
        return false;
    Box = {box.Left, box.Top, box.Right, box.Bottom};
    return true;
}
