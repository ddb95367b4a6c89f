#include "EngineRun.h"

#include "Common.h"
#include "HashLifeConvert.h"
#include "RunLimits.h"

#include <algorithm>
#include <chrono>

namespace {

using TClock = std::chrono::steady_clock;

// Conversions of fewer blocks do not tell the cost of a block.
constexpr double MeasuredConversionBlocks = 16;
// The block field's blocks are squares of this level.
constexpr int BlockLevel = 7;
constexpr int FirstTrialExponent = 3;
constexpr int LargestExponent = 62;
// Doublings a step grows by, beyond the one after each step, when HashLife is far ahead.
constexpr int FarAheadGrowth = 2;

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
    // HashLife never steps a bounded grid; its table serves the conversions.
    FUniverse.SetRule(Rule.OnGrid(TGridShape()));
    FField->SetRule(Rule);
    FSpare->SetRule(Rule);
    FRule = Rule;
}

void TEngineRun::SetOddGeneration(bool Odd) {
    FField->SetOddGeneration(Odd);
    FUniverse.SetOddGeneration(Odd);
}

void TEngineRun::SetStepOptions(const TInfiniteLifeField::TStepOptions& Options) {
    FField->SetStepOptions(Options);
    FSpare->SetStepOptions(Options);
    // HashLife shares its steps out only when asked for threads: on a
    // machine whose cores are busy with other work the helpers cost it more
    // than they gain.
    FUniverse.SetThreads(Options.Threads > 0 ? Options.Threads : 1);
}

void TEngineRun::Report() {
    if (FProgress != nullptr && *FProgress)
        (*FProgress)(FDone);
    if (Cancelled())
        throw TRunCancelled();
}

bool TEngineRun::Cancelled() {
    if (!FCancelled && FCancel)
        FCancelled = FCancel();
    return FCancelled;
}

void TEngineRun::Run(int64_t Generations, const std::function<void(int64_t Done)>& Progress) {
    if (Generations < 0)
        throw TQuorvanError("Cannot run a negative number of generations");
    FDone = 0;
    FCancelled = false;
    FProgress = &Progress;
    Report();
    if (Generations == 0) {
        FProgress = nullptr;
        return;
    }
    const bool bounded = FRule.Grid().Bounded();
    if (bounded && FAlgorithm == laHash)
        throw TQuorvanError("HashLife runs the unbounded board only; the rule " + FRule.Name() +
                            " on its bounded grid runs with the block engine");
    switch (bounded ? laBlock : FAlgorithm) {
    case laBlock:
        if (FInUniverse && !UniverseFitsBoard(FUniverse))
            throw TQuorvanError("The pattern lies beyond the block field's board of 32-bit "
                                "coordinates; only HashLife can run it");
        if (FInUniverse) {
            BackToField();
            Switched(leBlock, "the block engine was asked for");
        }
        RunBlock(Generations, 0);
        break;
    case laHash:
        RunHash(Generations, "HashLife was asked for");
        break;
    case laAuto:
        RunAuto(Generations);
        break;
    }
    FProgress = nullptr;
}

void TEngineRun::Switched(TLifeEngine To, const std::string& Reason) {
    ++FSwitches;
    if (FSwitchReport)
        FSwitchReport(FDone, To, Reason);
}

// Block passes until the run has done Until generations or, with a slice
// above 0, until that much time has passed. Measures the passes after the
// first, which pays for warming up (threads, the memo, blocks new to it),
// or the first when the run ends after it.
TEngineRun::TBlockSlice TEngineRun::RunBlock(int64_t Until, double SliceSeconds) {
    const TClock::time_point start = TClock::now();
    TClock::time_point measured = start;
    const int64_t from = FDone;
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
        // A slice measures at least one pass after the first.
        if (FDone > measuredFrom && SecondsSince(start) >= SliceSeconds)
            break;
    }
    if (FDone == measuredFrom)
        return {FDone - from, SecondsSince(start)};
    return {FDone - measuredFrom, SecondsSince(measured)};
}

void TEngineRun::RunHash(int64_t Until, const std::string& Reason) {
    if (!FInUniverse) {
        FieldToUniverse(*FField, FUniverse);
        FInUniverse = true;
        Switched(leHash, Reason);
    }
    // The universe keeps the run to its end: the field's blocks would only
    // hold memory beside it, as much as the budget after a run that outgrew
    // the field.
    FField->ClearField();
    FSpare->ClearField();
    if (FCancel)
        FUniverse.SetInterrupt([this] { return Cancelled(); });
    // Counted from 0, so that no run passes the counter's end; the parity
    // stays the cells'.
    const bool odd = FUniverse.OddGeneration();
    FUniverse.SetGeneration(0);
    FUniverse.SetOddGeneration(odd);
    const int64_t before = FDone;
    try {
        FUniverse.Advance(Until - FDone, [&](int64_t Done) {
            FHashGenerations += before + Done - FDone;
            FDone = before + Done;
            Report();
        });
    } catch (const THashLifeInterrupted&) {
        FUniverse.SetInterrupt(nullptr);
        throw TRunCancelled();
    } catch (...) {
        FUniverse.SetInterrupt(nullptr);
        throw;
    }
    FUniverse.SetInterrupt(nullptr);
}

// The engine that holds the pattern runs while the choice (EngineChoice.h)
// keeps it, and hands over when the choice says so.
void TEngineRun::RunAuto(int64_t Until) {
    if (FInUniverse && !FieldCanTakeOn(FUniverse)) {
        RunHash(Until, "");
        return;
    }
    TEngineChoice choice(Until, FInUniverse ? SquaresInUniverse() : BlockCount());
    // The choice needs the block engine measured.
    if (FInUniverse && choice.MeasureBlockFirst(static_cast<double>(SquaresInUniverse()) *
                                                FConvertSecondsPerBlock)) {
        BackToField();
        Switched(leBlock, "the block engine is measured first");
    }
    if (FInUniverse)
        EnterHash(choice, 0);
    while (FDone < Until) {
        if (!FInUniverse)
            AutoBlockSlice(choice, Until);
        else if (!AutoHashStep(choice, Until))
            GiveWay(choice, Until);
    }
}

void TEngineRun::AutoBlockSlice(TEngineChoice& Choice, int64_t Until) {
    const int64_t before = BlockCount();
    TBlockSlice slice{};
    try {
        slice = RunBlock(Until, Choice.BlockSliceSeconds());
    } catch (const TLimitError&) {
        // The block field can go no further (its board's edge, its limits,
        // the memory budget); HashLife's universe has none of them.
        RunHash(Until, "the block field can go no further");
        return;
    }
    const int64_t blocks = BlockCount();
    Choice.BlockSlice(slice.Generations, slice.Seconds, before, blocks);
    if (FDone >= Until ||
        !Choice.WantsHash(FDone, static_cast<double>(blocks) * FConvertSecondsPerBlock))
        return;
    const TClock::time_point start = TClock::now();
    try {
        FieldToUniverse(*FField, FUniverse);
    } catch (const TQuorvanError&) {
        // The field does not fit HashLife's memory budget: it stays with the block engine.
        Choice.StepStopped(SecondsSince(start), "the field did not fit HashLife's memory budget");
        Choice.EnteredBlock(0);
        return;
    }
    const double seconds = SecondsSince(start);
    // Small patterns show the fixed costs rather than those per block.
    if (blocks >= MeasuredConversionBlocks)
        FConvertSecondsPerBlock = seconds / static_cast<double>(blocks);
    FInUniverse = true;
    EnterHash(Choice, seconds);
    Switched(leHash, Choice.Reason());
}

void TEngineRun::EnterHash(TEngineChoice& Choice, double ConvertSeconds) {
    Choice.EnteredHash(ConvertSeconds);
    FExponent = FirstTrialExponent;
    FSquares = SquaresInUniverse();
}

// One HashLife step, as large as the last doubled, within what the choice
// allows; false when the block engine is to take the run back. Far ahead,
// the steps grow eightfold, towards the largest that fit, as with HashLife
// alone: each new size of step costs the memo a recomputation of the tree.
// The remainder's small steps come first (HashStepExponent).
bool TEngineRun::AutoHashStep(TEngineChoice& Choice, int64_t Until) {
    if (Choice.FarAhead(FDone))
        FExponent = std::min(FExponent + FarAheadGrowth, LargestExponent);
    while (Power(FExponent) > Until - FDone)
        --FExponent;
    const int exponent = HashStepExponent(FExponent, Until - FDone);
    const int64_t generations = Power(exponent);
    const double allowance = Choice.StepAllowance(FDone, generations, FSquares);
    const TClock::time_point start = TClock::now();
    const TClock::time_point deadline = start + std::chrono::duration_cast<TClock::duration>(
                                                    std::chrono::duration<double>(allowance));
    FUniverse.SetInterrupt([this, deadline] { return TClock::now() > deadline || Cancelled(); });
    try {
        FUniverse.AdvancePower(exponent);
    } catch (const THashLifeInterrupted&) {
        FUniverse.SetInterrupt(nullptr);
        if (FCancelled)
            throw TRunCancelled();
        Choice.StepStopped(SecondsSince(start), "HashLife's step of " +
                                                    std::to_string(generations) +
                                                    " generations fell behind the block engine");
        return false;
    } catch (const TQuorvanError&) {
        FUniverse.SetInterrupt(nullptr);
        Choice.StepStopped(SecondsSince(start), "HashLife reached its memory budget");
        return false;
    }
    FUniverse.SetInterrupt(nullptr);
    const double seconds = SecondsSince(start);
    FHashGenerations += generations;
    FDone += generations;
    Report();
    if (exponent == FExponent && FExponent < LargestExponent &&
        Power(FExponent + 1) <= Until - FDone)
        ++FExponent;
    FSquares = SquaresInUniverse();
    return Choice.StepDone(FDone, generations, seconds, FSquares);
}

// The block engine takes the run back, unless it cannot hold the pattern:
// then HashLife ends the run.
void TEngineRun::GiveWay(TEngineChoice& Choice, int64_t Until) {
    if (!FieldCanTakeOn(FUniverse)) {
        RunHash(Until, "");
        return;
    }
    const TClock::time_point start = TClock::now();
    BackToField();
    Choice.EnteredBlock(SecondsSince(start));
    Switched(leBlock, Choice.Reason());
}

int64_t TEngineRun::SquaresInUniverse() const {
    return static_cast<int64_t>(
        std::min<uint64_t>(FUniverse.SquareCount(BlockLevel), uint64_t{INT64_MAX}));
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
    // The universe runs a bounded grid's table alone.
    FSpare->SetRule(FRule);
    std::swap(FField, FSpare);
    FInUniverse = false;
}

const TInfiniteLifeField& TEngineRun::ResultField() {
    if (!FInUniverse)
        return *FField;
    UniverseToField(FUniverse, *FSpare);
    FSpare->SetRule(FRule);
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
