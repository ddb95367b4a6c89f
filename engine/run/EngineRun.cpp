#include "EngineRun.h"

#include "Common.h"
#include "HashLifeBuilder.h"
#include "HashLifeConvert.h"
#include "RunLimits.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

namespace {

using TClock = std::chrono::steady_clock;

// Whether a universe asked for in Engine runs in HashLife: not on a bounded grid, which it refuses.
bool HashLifeRuns(TLifeEngine Engine, const TLifeRule& Rule) {
    return Engine == leHash && !Rule.Grid().Bounded();
}

// Conversions of fewer blocks do not tell the cost of a block.
constexpr double MeasuredConversionBlocks = 16;
// The block field's blocks are squares of this level.
constexpr int BlockLevel = 7;
constexpr int FirstTrialExponent = 3;
constexpr int LargestExponent = 62;
// Doublings a step grows by, beyond the one after each step, when HashLife is far ahead.
constexpr int FarAheadGrowth = 2;
// How much longer than the last a HashLife step of the same size may take.
constexpr double StepTimeSpread = 1.5;
// A slice of block passes reads the clock about this often, and at least
// after this many passes.
constexpr double ClockSpacing = 5e-5;
constexpr int64_t MostPassesUnread = 64;

double SecondsSince(TClock::time_point Start) {
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

// The choice weighs the engines by the time this thread spends computing,
// not by the clock on the wall: other work on a loaded machine stretches
// the wall time of whichever engine happens to be running, and would turn
// the decisions with it. The block engine's helpers are not counted: this
// thread takes its share of each pass and waits, spinning, for theirs, so
// its time is the pass's on a machine with cores to spare.
double ClockSeconds(clockid_t Clock) {
    timespec now{};
    clock_gettime(Clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ThreadSeconds() {
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// A HashLife step on threads: this thread dozes while it waits for the
// helpers' results, so its clock alone would count a step shared out as
// cheaper than it is. The step counts what the process spent on it spread
// over its threads (as this thread's, spinning, would count the step on a
// machine with cores to spare), or this thread's time when that is more.
class TStepClock {
public:
    explicit TStepClock(int32_t Threads)
        : FThreads(std::max(Threads, 1)), FThread(ThreadSeconds()),
          FProcess(FThreads > 1 ? ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) : 0) {}

    double Seconds() const {
        const double thread = ThreadSeconds() - FThread;
        if (FThreads == 1)
            return thread;
        const double process = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - FProcess;
        return std::max(thread, process / static_cast<double>(FThreads));
    }

private:
    int32_t FThreads;
    double FThread;
    double FProcess;
};

// Field holds Value for as long as the scope lasts, and its empty value
// after, however the scope is left.
template <typename T> class TSetWhile {
public:
    TSetWhile(T& Field, T Value) : FField(Field) { FField = std::move(Value); }
    ~TSetWhile() { FField = T(); }
    TSetWhile(const TSetWhile&) = delete;
    TSetWhile& operator=(const TSetWhile&) = delete;

private:
    T& FField;
};

int64_t Power(int Exponent) {
    return int64_t{1} << Exponent;
}

// The field holds at most MassLimit rows of blocks and MassLimit blocks in
// a row; the walk is bounded by the budget, checked before it.
bool WithinFieldLimits(const THashLifeUniverse& Universe) {
    int64_t rows = 0;
    int64_t inRow = 0;
    int64_t widestRow = 0;
    std::optional<int64_t> rowY;
    Universe.VisitSquaresWithin(BlockLevel, Universe.Board(), [&](int64_t, int64_t Y) {
        if (Y != rowY) {
            rowY = Y;
            ++rows;
            inRow = 0;
        }
        widestRow = std::max(widestRow, ++inRow);
    });
    return rows <= MassLimit && widestRow <= MassLimit;
}

} // namespace

// Converting more than this (a spacefiller millions of generations on) would
// only run out of memory.
bool FieldCanTakeOn(const THashLifeUniverse& Universe) {
    if (!UniverseFitsBoard(Universe))
        return false;
    const uint64_t blocks = Universe.SquareCount(BlockLevel);
    const auto budget = static_cast<uint64_t>(Universe.Store().BudgetBytes());
    if (blocks > budget / sizeof(TLifeBlock))
        return false;
    return blocks <= static_cast<uint64_t>(MassLimit) || WithinFieldLimits(Universe);
}

TEngineRun::TEngineRun(TLifeAlgorithm Algorithm, int16_t PerPass, int64_t HashBudget)
    : FAlgorithm(Algorithm), FPerPass(PerPass), FBlock(PerPass), FUniverse(HashBudget) {}

TInfiniteLifeField& TEngineRun::Field() {
    if (FInUniverse) {
        if (!FieldCanTakeOn(FUniverse))
            throw TQuorvanError("The pattern has grown past what the block field can hold; it "
                                "can be run, viewed and saved, not changed this way");
        BackToField();
    }
    FChanged = true;
    return FBlock.Field();
}

void TEngineRun::LoadedIntoUniverse() {
    FInUniverse = true;
    FChanged = true;
    FRule = FUniverse.Rule();
}

std::unique_ptr<TRoomCheck> TEngineRun::RoomCheck(TRoomCheckKind Kind, int64_t MemoryBudget) const {
    // HashLife has no lines or blocks to run out of while a file is read.
    if (Kind == rkReading && UniverseTakesOverflow())
        return nullptr;
    return FBlock.RoomCheck(Kind, MemoryBudget);
}

bool TEngineRun::FieldHolds(const TPlacedRows& Pattern) const {
    try {
        FBlock.RequireRoom(Pattern, std::numeric_limits<int64_t>::max());
        return true;
    } catch (const TRoomLimitError&) {
        if (!UniverseTakesOverflow())
            throw;
    }
    return false;
}

void TEngineRun::RequireRoom(const TPlacedRows& Pattern, int64_t MemoryBudget) const {
    try {
        FBlock.RequireRoom(Pattern, MemoryBudget);
    } catch (const TRoomLimitError&) {
        if (!UniverseTakesOverflow())
            throw;
        FUniverse.RequireRoom(Pattern, MemoryBudget);
    }
}

void TEngineRun::PlaceRows(const TPlacedRows& Pattern) {
    FChanged = true;
    if (FieldHolds(Pattern)) {
        FBlock.PlaceRows(Pattern);
        return;
    }
    THashLifeBuilder builder;
    for (size_t row = 0; row < Pattern.Rows.size(); ++row)
        for (size_t index = Pattern.Rows[row].First; index < Pattern.RowEnd(row); ++index)
            if (Pattern.Runs[index].Value() != 0)
                builder.AddRun(Pattern.X + Pattern.Runs[index].X, Pattern.Y + Pattern.Rows[row].Y,
                               Pattern.Runs[index].Length());
    builder.BuildInto(FUniverse);
    LoadedIntoUniverse();
}

const TLifeCells& TEngineRun::Cells() const {
    if (FInUniverse)
        return FUniverse;
    return FBlock;
}

TLifeCells& TEngineRun::Cells() {
    if (FInUniverse)
        return FUniverse;
    return FBlock;
}

void TEngineRun::SetCell(int64_t X, int64_t Y, bool Live) {
    FChanged = true;
    Cells().SetCell(X, Y, Live);
}

void TEngineRun::SetRun(int64_t X, int64_t Y, int64_t Length, bool Live) {
    FChanged = true;
    Cells().SetRun(X, Y, Length, Live);
}

void TEngineRun::ClearWithin(const TCellArea& Area) {
    FChanged = true;
    Cells().ClearWithin(Area);
}

void TEngineRun::SetRowBitsWithin(const TCellArea& Area, const TRowBitsSource& Fill) {
    FChanged = true;
    Cells().SetRowBitsWithin(Area, Fill);
}

// An empty pattern goes back to the field, where editing begins.
void TEngineRun::Clear() {
    FChanged = true;
    FUniverse.Clear();
    FBlock.Clear();
    FBlock.Spare().ClearField();
    FInUniverse = false;
}

void TEngineRun::SetRule(const TLifeRule& Rule) {
    // HashLife never steps a bounded grid; its table serves the conversions.
    FUniverse.SetRule(Rule.OnGrid(TGridShape()));
    FBlock.SetRule(Rule);
    FRule = Rule;
    FChanged = true;
}

void TEngineRun::SetOddGeneration(bool Odd) {
    FBlock.Field().SetOddGeneration(Odd);
    FUniverse.SetOddGeneration(Odd);
}

void TEngineRun::SetStepOptions(const TInfiniteLifeField::TStepOptions& Options) {
    FBlock.SetStepOptions(Options);
    // HashLife shares its steps out only when asked for threads: on a
    // machine whose cores are busy with other work the helpers cost it more
    // than they gain.
    FUniverse.SetThreads(Options.Threads > 0 ? Options.Threads : 1);
}

void TEngineRun::SetThreads(int16_t Threads) {
    TInfiniteLifeField::TStepOptions options = FBlock.Field().StepOptions();
    options.Threads = Threads;
    SetStepOptions(options);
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

bool TEngineRun::Paused() const {
    return FPause != nullptr && *FPause && (*FPause)();
}

void TEngineRun::Run(int64_t Generations, const std::function<void(int64_t Done)>& Progress) {
    Begin(Generations);
    const TSetWhile progress(FProgress, &Progress);
    RunTo(Generations);
}

void TEngineRun::SetGeneration(int64_t Generation) {
    FGenerationAtBegin = Generation - Done();
    SetOddGeneration((Generation & 1) != 0);
}

int64_t TEngineRun::Step(int64_t Generations, const TStepControl& Control) {
    if (Generations > std::numeric_limits<int64_t>::max() - Generation())
        throw TQuorvanError("The generation would pass 9223372036854775807");
    const TSetWhile cancel(FCancel, Control.Cancelled);
    try {
        Run(Generations, Control.Progress);
    } catch (const TRunCancelled&) {
    }
    return Done();
}

void TEngineRun::Begin(int64_t Generations) {
    if (Generations < 0)
        throw TQuorvanError("Cannot run a negative number of generations");
    FGenerationAtBegin = Generation();
    FUntil = Generations;
    FDone = 0;
    FBase = 0;
    FStarted = false;
    FChanged = false;
}

int64_t TEngineRun::RunTo(int64_t Until, const std::function<bool()>& Pause) {
    // What was changed since the last part is a new pattern to choose for.
    if (FStarted && FChanged) {
        FBase += FDone;
        FUntil -= FDone;
        FDone = 0;
        FStarted = false;
    }
    FChanged = false;
    FCancelled = false;
    FTarget = std::clamp<int64_t>(Until - FBase, FDone, FUntil);
    const TSetWhile pause(FPause, &Pause);
    if (!FStarted) {
        FStarted = true;
        Report();
        if (FUntil > 0)
            Start();
    }
    for (bool first = true; FDone < FTarget && (first || !Paused()); first = false)
        RunPart();
    return Done();
}

void TEngineRun::Start() {
    FChoice.reset();
    FHashToEnd = false;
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
        break;
    case laHash:
        HashToEnd("HashLife was asked for");
        break;
    case laAuto:
        StartAuto();
        break;
    }
}

// One block pass or slice, or one HashLife step, of the engine that runs now.
void TEngineRun::RunPart() {
    if (FHashToEnd)
        HashEndStep();
    else if (!FChoice)
        RunBlock(FTarget, 0);
    else if (!FInUniverse)
        AutoBlockSlice(*FChoice);
    else if (!AutoHashStep(*FChoice))
        GiveWay(*FChoice);
}

void TEngineRun::Switched(TLifeEngine To, const std::string& Reason) {
    ++FSwitches;
    if (FSwitchReport)
        FSwitchReport(FDone, To, Reason);
}

// Block passes until the run has done Until generations, until the caller
// pauses, or, with a slice above 0, until that much time has passed.
// Measures the passes after the first, which pays for warming up (threads,
// the memo, blocks new to it), or the first when the run ends after it.
// The clock is read about every ClockSpacing seconds, not after every
// pass: reading a thread's clock is a call into the kernel, about a
// microsecond, and a small pattern's pass takes only ten or twenty.
TEngineRun::TBlockSlice TEngineRun::RunBlock(int64_t Until, double SliceSeconds) {
    const double start = ThreadSeconds();
    double measured = start;
    const int64_t from = FDone;
    int64_t measuredFrom = FDone;
    bool first = true;
    int64_t passes = 0;
    int64_t nextRead = 1;
    while (FDone < Until) {
        const auto count = static_cast<int16_t>(std::min<int64_t>(FPerPass, Until - FDone));
        FDone += GuardedPass(FBlock.Spare(), FBlock.Field(), count, FFieldBudget);
        FBlock.TakeSpare();
        Report();
        if (Paused())
            break;
        if (SliceSeconds <= 0)
            continue;
        if (first) {
            first = false;
            measured = ThreadSeconds();
            measuredFrom = FDone;
        }
        if (FDone == measuredFrom || ++passes < nextRead)
            continue;
        // A slice measures at least one pass after the first.
        const double now = ThreadSeconds();
        if (now - start >= SliceSeconds)
            break;
        const double perPass = (now - measured) / static_cast<double>(passes);
        const double unread = perPass > 0
                                  ? std::min(ClockSpacing / perPass, double{MostPassesUnread})
                                  : double{MostPassesUnread};
        nextRead = passes + std::max<int64_t>(1, static_cast<int64_t>(unread));
    }
    if (FDone == measuredFrom)
        return {FDone - from, ThreadSeconds() - start};
    return {FDone - measuredFrom, ThreadSeconds() - measured};
}

// HashLife keeps the run to its end: the field's blocks would only hold
// memory beside it, as much as the budget after a run that outgrew the field.
void TEngineRun::HashToEnd(const std::string& Reason) {
    if (!FInUniverse) {
        FieldToUniverse(FBlock.Field(), FUniverse);
        FInUniverse = true;
        Switched(leHash, Reason);
    }
    FBlock.Clear();
    FBlock.Spare().ClearField();
    // Counted from 0, so that no run passes the counter's end; the parity
    // stays the cells'.
    const bool odd = FUniverse.OddGeneration();
    FUniverse.SetGeneration(0);
    FUniverse.SetOddGeneration(odd);
    FHashToEnd = true;
    FEndExponent = FMostEndExponent = LargestExponent;
    if (FLongestStep > 0)
        FEndExponent = FirstTrialExponent;
}

bool TEngineRun::StepCapped(int Exponent) const {
    return FLongestStep > 0 && Exponent > 0;
}

// A step of twice the size takes about twice as long, and one of the same
// size up to StepTimeSpread times as long.
bool TEngineRun::FitsLongestStep(double Seconds, int Doublings) const {
    return FLongestStep <= 0 || std::ldexp(Seconds * StepTimeSpread, Doublings) < FLongestStep;
}

// The largest step that the rest of this part holds, as HashLife alone would
// take the generations; with a longest step, one that grows towards it. A
// step refused for memory is taken again in halves, and the steps grow no
// larger again: the run gives up only where a single generation does not
// fit, the pattern then at the generation reached.
void TEngineRun::HashEndStep() {
    int exponent = LargestExponent;
    while (Power(exponent) > FTarget - FDone)
        --exponent;
    exponent = std::min(exponent, FEndExponent);
    const TClock::time_point start = TClock::now();
    const bool capped = StepCapped(exponent);
    const TClock::time_point deadline = start + std::chrono::duration_cast<TClock::duration>(
                                                    std::chrono::duration<double>(FLongestStep));
    bool stepped = false;
    try {
        stepped = FUniverse.AdvancePowerUnless(exponent, [this, capped, deadline] {
            return (capped && TClock::now() > deadline) || Cancelled();
        });
    } catch (const TLimitError& error) {
        if (error.Kind() != lkMemory || exponent == 0)
            throw;
        FEndExponent = FMostEndExponent = exponent - 1;
        return;
    }
    if (!stepped) {
        if (FCancelled)
            throw TRunCancelled();
        FEndExponent = exponent - 1;
        return;
    }
    FHashGenerations += Power(exponent);
    FDone += Power(exponent);
    const double seconds = SecondsSince(start);
    if (exponent == FEndExponent && exponent < FMostEndExponent && FitsLongestStep(seconds, 1))
        ++FEndExponent;
    else if (exponent > 0 && !FitsLongestStep(seconds, 0))
        FEndExponent = std::min(FEndExponent, exponent - 1);
    Report();
}

// The engine that holds the pattern runs while the choice (EngineChoice.h)
// keeps it, and hands over when the choice says so.
void TEngineRun::StartAuto() {
    if (FInUniverse && !FieldCanTakeOn(FUniverse)) {
        HashToEnd("");
        return;
    }
    const int64_t blocks = FInUniverse ? SquaresInUniverse() : BlockCount();
    TEngineChoice& choice = FChoice.emplace(FUntil, blocks);
    const double convertSeconds = static_cast<double>(blocks) * FConvertSecondsPerBlock;
    if (choice.OpensWithHash(convertSeconds)) {
        if (!FInUniverse)
            OpenWithHash(choice);
        else
            EnterHash(choice, 0);
        return;
    }
    // The choice needs the block engine measured.
    if (FInUniverse && choice.MeasureBlockFirst(convertSeconds)) {
        BackToField();
        Switched(leBlock, "the block engine is measured first");
    }
    if (FInUniverse)
        EnterHash(choice, 0);
}

void TEngineRun::OpenWithHash(TEngineChoice& Choice) {
    if (const std::optional<double> seconds = FieldIntoHash(Choice))
        TakeUpHash(Choice, *seconds);
}

void TEngineRun::AutoBlockSlice(TEngineChoice& Choice) {
    const int64_t before = BlockCount();
    TBlockSlice slice{};
    try {
        slice = RunBlock(FTarget, Choice.BlockSliceSeconds());
    } catch (const TLimitError&) {
        // The block field can go no further (its board's edge, its limits,
        // the memory budget); HashLife's universe has none of them.
        HashToEnd("the block field can go no further");
        return;
    }
    const int64_t blocks = BlockCount();
    Choice.BlockSlice(slice.Generations, slice.Seconds, before, blocks);
    if (FDone >= FUntil ||
        !Choice.WantsHash(FDone, static_cast<double>(blocks) * FConvertSecondsPerBlock))
        return;
    const std::optional<double> seconds = FieldIntoHash(Choice);
    if (!seconds)
        return;
    // Small patterns show the fixed costs rather than those per block.
    if (blocks >= MeasuredConversionBlocks)
        FConvertSecondsPerBlock = *seconds / static_cast<double>(blocks);
    TakeUpHash(Choice, *seconds);
}

// The block field copied into HashLife's universe, and the seconds it took;
// none when it does not fit HashLife's memory budget, and then the block
// engine keeps the run.
std::optional<double> TEngineRun::FieldIntoHash(TEngineChoice& Choice) {
    const double start = ThreadSeconds();
    try {
        FieldToUniverse(FBlock.Field(), FUniverse);
    } catch (const TQuorvanError&) {
        Choice.StepStopped(ThreadSeconds() - start,
                           "the field did not fit HashLife's memory budget");
        Choice.EnteredBlock(0);
        return std::nullopt;
    }
    return ThreadSeconds() - start;
}

void TEngineRun::TakeUpHash(TEngineChoice& Choice, double ConvertSeconds) {
    FInUniverse = true;
    EnterHash(Choice, ConvertSeconds);
    Switched(leHash, Choice.Reason());
}

void TEngineRun::EnterHash(TEngineChoice& Choice, double ConvertSeconds) {
    Choice.EnteredHash(ConvertSeconds);
    FExponent = FirstTrialExponent;
    FLastStepSeconds = 0;
    FLastStepExponent = FirstTrialExponent;
    FSquares = SquaresInUniverse();
}

// One HashLife step, as large as the last doubled, within what the choice
// allows; false when the block engine is to take the run back. Far ahead,
// the steps grow eightfold, towards the largest that fit, as with HashLife
// alone: each new size of step costs the memo a recomputation of the tree.
// The remainder's small steps come first (HashStepExponent). A step past
// the longest is taken again no larger than the last step done; the choice
// does not count it against HashLife, as it would not have been stopped alone.
bool TEngineRun::AutoHashStep(TEngineChoice& Choice) {
    if (Choice.FarAhead(FDone) &&
        FitsLongestStep(FLastStepSeconds, FExponent + FarAheadGrowth - FLastStepExponent))
        FExponent = std::min(FExponent + FarAheadGrowth, LargestExponent);
    while (Power(FExponent) > FTarget - FDone)
        --FExponent;
    int exponent = HashStepExponent(FExponent, FTarget - FDone);
    // With a longest step, none larger than the last one's time says fits:
    // one given up keeps the caller waiting for nothing.
    while (exponent > FLastStepExponent &&
           !FitsLongestStep(FLastStepSeconds, exponent - FLastStepExponent))
        --exponent;
    const int64_t generations = Power(exponent);
    const double allowance = Choice.StepAllowance(FDone, generations, FSquares);
    // The longest step keeps the window answering, on the wall's clock; the
    // allowance is the choice's, on the step's CPU clock.
    const bool capped = StepCapped(exponent) && FLongestStep < allowance;
    const TClock::time_point start = TClock::now();
    const TStepClock clock(FUniverse.Threads());
    const TClock::time_point deadline =
        start + std::chrono::duration_cast<TClock::duration>(
                    std::chrono::duration<double>(capped ? FLongestStep : 0));
    const int64_t computedBefore = FUniverse.ResultsComputed();
    bool stepped;
    try {
        stepped =
            FUniverse.AdvancePowerUnless(exponent, [this, capped, deadline, &clock, allowance] {
                return (capped ? TClock::now() > deadline : clock.Seconds() > allowance) ||
                       Cancelled();
            });
    } catch (const TQuorvanError&) {
        Choice.StepStopped(clock.Seconds(), "HashLife reached its memory budget");
        return false;
    }
    if (!stepped) {
        if (FCancelled)
            throw TRunCancelled();
        if (capped) {
            // Again at most as large as the last step done, and no larger
            // before one is done: each step given up kept the caller waiting
            // for no generation.
            FExponent = std::min(exponent - 1, FLastStepExponent);
            FLastStepExponent = FExponent;
            FLastStepSeconds = FLongestStep;
            return true;
        }
        Choice.StepStopped(clock.Seconds(), "HashLife's step of " + std::to_string(generations) +
                                                " generations fell behind the block engine");
        return false;
    }
    const double seconds = clock.Seconds();
    FLastStepSeconds = SecondsSince(start);
    FLastStepExponent = exponent;
    FHashGenerations += generations;
    FDone += generations;
    Report();
    if (exponent == FExponent && FExponent < LargestExponent &&
        Power(FExponent + 1) <= FTarget - FDone && FitsLongestStep(FLastStepSeconds, 1))
        ++FExponent;
    else if (exponent > 0 && !FitsLongestStep(FLastStepSeconds, 0))
        FExponent = std::min(FExponent, exponent - 1);
    FSquares = SquaresInUniverse();
    return Choice.StepDone(FDone, generations, seconds, FSquares,
                           FUniverse.ResultsComputed() - computedBefore);
}

// The block engine takes the run back, unless it cannot hold the pattern:
// then HashLife ends the run.
void TEngineRun::GiveWay(TEngineChoice& Choice) {
    if (!FieldCanTakeOn(FUniverse)) {
        HashToEnd("");
        return;
    }
    const double start = ThreadSeconds();
    BackToField();
    Choice.EnteredBlock(ThreadSeconds() - start);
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
    const TInfiniteLifeField& field = FBlock.Field();
    int64_t blocks = 1;
    for (int16_t lineIndex = 0; lineIndex < field.LineCount(); ++lineIndex)
        blocks += field.Line(lineIndex).BlockCount;
    return blocks;
}

void TEngineRun::BackToField() {
    UniverseToField(FUniverse, FBlock.Spare());
    // The universe runs a bounded grid's table alone.
    FBlock.Spare().SetRule(FRule);
    FBlock.TakeSpare();
    FInUniverse = false;
}

const TInfiniteLifeField& TEngineRun::ResultField() {
    if (!FInUniverse)
        return FBlock.Field();
    UniverseToField(FUniverse, FBlock.Spare());
    FBlock.Spare().SetRule(FRule);
    return FBlock.Spare();
}

void TEngineRun::CopyResultTo(TBlockUniverse& Copy) {
    CopyField(ResultField(), Copy.Field());
}

std::unique_ptr<TLifeUniverse> TEngineRun::Copy(TLifeEngine Engine) {
    std::unique_ptr<TLifeUniverse> copy;
    if (HashLifeRuns(Engine, FRule)) {
        auto universe = std::make_unique<THashLifeUniverse>();
        universe->SetRule(FRule);
        CellsToUniverse(Cells(), *universe);
        copy = std::move(universe);
    } else {
        auto field = std::make_unique<TBlockUniverse>();
        CopyResultTo(*field);
        field->SetRule(FRule);
        copy = std::move(field);
    }
    copy->SetGeneration(Generation());
    return copy;
}

THashLifeUniverse& TEngineRun::ResultUniverse() {
    if (!FInUniverse)
        FieldToUniverse(FBlock.Field(), FUniverse);
    return FUniverse;
}

std::unique_ptr<TLifeUniverse> NewUniverse(TLifeEngine Engine, const TLifeRule& Rule) {
    std::unique_ptr<TLifeUniverse> universe;
    if (HashLifeRuns(Engine, Rule))
        universe = std::make_unique<THashLifeUniverse>();
    else
        universe = std::make_unique<TBlockUniverse>();
    universe->SetRule(Rule);
    return universe;
}
