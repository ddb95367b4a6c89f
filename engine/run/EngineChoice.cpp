#include "EngineChoice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// What a trial of HashLife may lose, as a share of the block engine's
// forecast for the rest of the run. Each trial that never ran ahead
// quarters the share of the next, so all trials on a pattern that HashLife
// cannot run lose about a fifteenth. Less would hand a breeder back while
// its switch engines still collide, before its steps prove it regular.
constexpr double TrialShare = 0.05;
constexpr double FailedTrialFactor = 0.25;
constexpr double SmallestShare = TrialShare / 1024;
// The least share of the budget HashLife may lose once it has run ahead,
// and the most of the block engine's forecast it may fall behind when its
// steps show it ending ahead.
constexpr double GainedShare = 0.25;
constexpr double FaithShare = 0.25;
// A trial whose steps prove the pattern regular may lose this multiple of
// the budget: HashLife's first steps on a cold memo cost the most where
// the pattern is large and busy (a set of oscillators). So may a pattern
// whose growth so far would more than double it over the rest of the run
// be tried on that multiple: the forecast holds that growth only for as
// many generations as it has seen, and so falls short most where a small
// seed grows fast.
constexpr double RegularShareFactor = 2;
// Regular: the results computed a generation fall by this much a doubling
// of the step, or more, over the last three doublings, or two at the
// trial's start (a soup's fall by about 0.85 as its ash settles, a
// methuselah's stay; a breeder's, a replicator's and a set of oscillators'
// halve or nearly).
constexpr double RegularWorkTrend = 0.8;
constexpr int RegularDoublings = 3;
constexpr int FewestRegularDoublings = 2;
// The opening: patterns whose conversion is guessed this cheap, on runs at
// least this long (a shorter one costs the block engine too little for its
// start to matter); what it may lose, as a share of the guessed block
// engine's forecast but at least so many seconds. With the trials after
// it, all lose less than a tenth.
constexpr double OpeningConversionSeconds = 1e-4;
constexpr int64_t OpeningGenerations = 1024;
constexpr double OpeningShare = 0.02;
constexpr double OpeningSeconds = 0.0005;
// The block engine's cost in the opening: as it runs a small pattern's
// first passes, a few tenths of a microsecond a block and generation.
constexpr double OpeningBlockCost = 3e-7;
// Of what HashLife's forecast saves on the block engine's, the share it
// may fall behind first (a forecast of half the block engine's gives the
// whole FaithShare).
constexpr double ForecastTrust = 0.5;
// Slices the block engine's cost is taken from before the first trial:
// the first after a start runs on a cold memo and cold caches.
constexpr int64_t TrustedSlices = 3;
// A conversion this cheap is always worth measuring the block engine.
constexpr double CheapConversionSeconds = 0.002;
// A trial that may lose less than this would learn nothing.
constexpr double LeastBudget = 0.003;
// The block engine's first slice measures it; later ones keep it measured.
constexpr double FirstSliceSeconds = 0.0005;
constexpr double LongestSliceSeconds = 0.25;
// Until the block engine is measured (a pattern that starts in the
// universe): a tenth of a microsecond a block and generation, as it runs
// settled patterns, so that HashLife has to prove itself.
constexpr double GuessedBlockCost = 1e-7;
// A dwell is at least this multiple of what the trial before it lost, and
// of the dwell before: twice that after a stint in which HashLife ran
// ahead, this after a trial in which it never did.
constexpr double DwellPerLoss = 4;
constexpr double FailedDwellFactor = 4;
// Steps shorter than this time their set-up rather than their work.
constexpr double TimedStepSeconds = 0.0005;
// A trial is hopeless when, after this many timed steps, its cost a
// generation does not fall by this much a doubling and is this multiple of
// the block engine's.
constexpr int HopelessAfterSteps = 4;
constexpr double HopelessTrend = 0.85;
constexpr double HopelessCostRatio = 32;
constexpr double LeastTrend = 0.3;
constexpr double GreatestTrend = 3;

std::string Seconds(double Value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g s", Value);
    return text;
}

// The largest power of two at most Value (Value >= 1).
int64_t FloorPower(int64_t Value) {
    int64_t power = 1;
    while (power <= Value / 2)
        power *= 2;
    return power;
}

} // namespace

int HashStepExponent(int Ramp, int64_t Remaining) {
    return std::min(Ramp, std::countr_zero(static_cast<uint64_t>(Remaining)));
}

TEngineChoice::TEngineChoice(int64_t Generations, int64_t Blocks)
    : FGenerations(Generations), FBlockCost(GuessedBlockCost), FBlocks(static_cast<double>(Blocks)),
      FOlderBlocks(FBlocks), FNewerBlocks(FBlocks), FShare(TrialShare), FDwell(FirstSliceSeconds) {}

// The blocks grow as measured for as many generations as the run has seen,
// and are held after that: a short measurement extrapolated far would
// forecast a methuselah's early growth for ever.
double TEngineChoice::BlockForecastFrom(double Blocks, int64_t Generations) const {
    const auto generations = static_cast<double>(Generations);
    const double horizon = std::min(generations, static_cast<double>(FSeen));
    const double grown =
        generations > 0 ? FGrowth * horizon * (1 - horizon / (2 * generations)) : 0;
    // A shrinking pattern is not forecast to vanish: the block engine keeps its ash.
    const double mean = std::max({Blocks + grown, Blocks / 4, 1.0});
    return FBlockCost * generations * mean;
}

double TEngineChoice::BlockForecast(int64_t Generations) const {
    return BlockForecastFrom(FBlocks, Generations);
}

double TEngineChoice::Budget(int64_t Done) const {
    return FShare * BlockForecast(FGenerations - Done);
}

bool TEngineChoice::MeasureBlockFirst(double ConvertSeconds) const {
    return ConvertSeconds <= std::max(CheapConversionSeconds, Budget(0));
}

bool TEngineChoice::OpensWithHash(double ConvertSeconds) {
    if (FGenerations < OpeningGenerations || ConvertSeconds > OpeningConversionSeconds)
        return false;
    FOpening = true;
    // The budget from the low guess, as a trial's would be: a small pattern
    // whose block engine runs fast loses no more.
    FTrialBudget = std::max(OpeningSeconds, OpeningShare * BlockForecast(FGenerations));
    FBlockCost = OpeningBlockCost;
    FReason = "a pattern this small opens with HashLife";
    return true;
}

double TEngineChoice::BlockSliceSeconds() const {
    return std::clamp(FDwell - FBlockSeconds, FirstSliceSeconds, LongestSliceSeconds);
}

void TEngineChoice::BlockSlice(int64_t Generations, double Seconds, int64_t BlocksBefore,
                               int64_t BlocksAfter) {
    FBlocks = static_cast<double>(BlocksAfter);
    FBlockSeconds += Seconds;
    FSeen += Generations;
    FMeasured = true;
    if (Generations <= 0 || Seconds <= 0)
        return;
    const auto generations = static_cast<double>(Generations);
    const double blocks = std::max(1.0, static_cast<double>(BlocksBefore + BlocksAfter) / 2);
    // A slice can only be slowed by the machine's other work, never sped up:
    // the cost is the least of the last few slices'.
    FRecentCosts[FSlices++ % RecentSlices] = Seconds / (generations * blocks);
    FBlockCost =
        *std::min_element(FRecentCosts, FRecentCosts + std::min<int64_t>(FSlices, RecentSlices));
    NoteGrowth();
}

// The blocks' growth a generation over a window of the generations seen
// that always holds their later half: a slice or a step alone is too short
// (a pattern's blocks go up and down by a few from step to step, and one
// such change, held for the whole horizon, would swing the forecast and
// with it the budget by a factor of ten), and the whole run would hold a
// methuselah's early growth for ever.
void TEngineChoice::NoteGrowth() {
    if (FSeen >= 2 * FNewerSeen) {
        FOlderBlocks = FNewerBlocks;
        FOlderSeen = FNewerSeen;
        FNewerBlocks = FBlocks;
        FNewerSeen = FSeen;
    }
    if (FSeen > FOlderSeen)
        FGrowth = (FBlocks - FOlderBlocks) / static_cast<double>(FSeen - FOlderSeen);
}

bool TEngineChoice::WantsHash(int64_t Done, double ConvertSeconds) {
    const int64_t remaining = FGenerations - Done;
    if (remaining <= 0 || FBlockSeconds < FDwell || FSlices < TrustedSlices)
        return false;
    const double blockRest = BlockForecast(remaining);
    // A trial that may lose too little tells nothing (the block engine is
    // about to end the run), and one whose conversion alone would take half
    // of it is not worth making.
    // Judged as the trial begins: squares that go up and down during it
    // would make the pattern look fast-growing at one step and not the next.
    const bool growing = FGrowth * static_cast<double>(remaining) > FBlocks;
    const double most = (growing ? RegularShareFactor : 1) * Budget(Done);
    if (most < LeastBudget || ConvertSeconds > most / 2)
        return false;
    FTrialBudget = Budget(Done);
    FOpening = false;
    FReason = "trying HashLife: the block engine would need about " + Seconds(blockRest) +
              " for the remaining " + std::to_string(remaining) + " generations";
    return true;
}

void TEngineChoice::EnteredHash(double ConvertSeconds) {
    FLead = -ConvertSeconds;
    FBestLead = FLead;
    FLastStep = 0;
    FTimedSteps = 0;
    FCostTrend = 1;
    FBlockSeconds = 0;
    std::fill(std::begin(FWork), std::end(FWork), 0.0);
    FLastExponent = -1;
    FFirstExponent = -1;
}

// What HashLife may fall behind: once it has run ahead, no more than it
// gained (but a quarter of the budget at least), so that a pattern turning
// chaotic gives back at most that twice; before, the budget, or more where
// its steps show it ending ahead: a part of what its forecast saves, so
// that a close call is given less room than a clear one. The budget is never less than the
// trial's when it began: the forecast it is taken from moves with every
// step's squares, and a trial is judged on what it was allowed to lose.
double TEngineChoice::Allowed(int64_t Done) const {
    const bool regular = Regular();
    const double share = FOpening ? FTrialBudget : std::max(Budget(Done), FTrialBudget);
    const double budget = share * (regular ? RegularShareFactor : 1);
    if (FBestLead > 0)
        return std::min(budget, std::max(FBestLead, budget * GainedShare));
    if (!regular || FLastStep == 0)
        return budget;
    const int64_t remaining = FGenerations - Done;
    const double blockRest = BlockForecast(remaining);
    const double saved = blockRest - HashForecast(remaining);
    return std::max(budget, std::min(FaithShare * blockRest, ForecastTrust * saved));
}

double TEngineChoice::StepAllowance(int64_t Done, int64_t Generations, int64_t Squares) const {
    const double blockStep = BlockForecastFrom(static_cast<double>(Squares), Generations);
    return std::max(0.0, blockStep + FLead + Allowed(Done));
}

bool TEngineChoice::FarAhead(int64_t Done) const {
    return FLead > 0 && FLead >= Budget(Done);
}

bool TEngineChoice::StepDone(int64_t Done, int64_t Generations, double Seconds,
                             int64_t SquaresAfter, int64_t Computed) {
    const double before = FBlocks;
    FBlocks = static_cast<double>(SquaresAfter);
    const auto generations = static_cast<double>(Generations);
    FSeen += Generations;
    NoteGrowth();
    const double blockStep = FBlockCost * generations * std::max(1.0, (before + FBlocks) / 2);
    FLead += blockStep - Seconds;
    NoteTrend(Generations, Seconds);
    NoteWork(Generations, Computed);
    if (Done >= FGenerations)
        return true;
    // A lead beyond the budget would keep a pattern turned chaotic too long.
    FLead = std::min(FLead, Budget(Done));
    FBestLead = std::max(FBestLead, FLead);
    if (FLead < -Allowed(Done)) {
        FReason = "HashLife fell " + ::Seconds(-FLead) + " behind the block engine";
        return false;
    }
    if (Hopeless(Done)) {
        const int64_t remaining = FGenerations - Done;
        const double ratio = FLastCost * static_cast<double>(remaining) / BlockForecast(remaining);
        FReason = "HashLife's cost a generation does not fall as its steps grow, and is " +
                  std::to_string(static_cast<int>(ratio)) + " times the block engine's";
        return false;
    }
    return true;
}

void TEngineChoice::StepStopped(double Seconds, const std::string& Why) {
    FLead -= Seconds;
    FReason = Why + " after " + ::Seconds(Seconds);
}

void TEngineChoice::EnteredBlock(double ConvertSeconds) {
    FBlockSeconds = 0;
    FLastStep = 0;
    // The opening was judged against a guess: the first trial against the
    // measured block engine comes as soon as it is measured, with its full share.
    if (std::exchange(FOpening, false))
        return;
    const double loss = std::max(0.0, -FLead) + ConvertSeconds;
    // A trial that never ran ahead makes the next one cheaper and later.
    const bool failed = FBestLead <= 0;
    if (failed)
        FShare = std::max(SmallestShare, FShare * FailedTrialFactor);
    FDwell = std::max(
        {(failed ? FailedDwellFactor : 2) * FDwell, DwellPerLoss * loss, FirstSliceSeconds});
}

// The cost a generation over doublings of the step, from the last two steps
// timed well enough; equal or shrinking steps (the run's tail) tell nothing.
void TEngineChoice::NoteTrend(int64_t Generations, double Seconds) {
    const double cost = Seconds / static_cast<double>(Generations);
    if (Seconds < TimedStepSeconds) {
        FLastStep = 0;
        return;
    }
    if (FLastStep > 0 && Generations > FLastStep) {
        const double doublings =
            std::log2(static_cast<double>(Generations) / static_cast<double>(FLastStep));
        FCostTrend =
            std::clamp(std::pow(cost / FLastCost, 1 / doublings), LeastTrend, GreatestTrend);
        ++FTimedSteps;
    }
    FLastStep = Generations;
    FLastCost = cost;
}

// By each size of step's latest: a step repeated at one size (the
// remainder's) is compared with the steps of the sizes below it.
void TEngineChoice::NoteWork(int64_t Generations, int64_t Computed) {
    const int exponent = std::bit_width(static_cast<uint64_t>(Generations)) - 1;
    if (exponent < 0 || exponent >= StepSizes)
        return;
    // A step that computed nothing is counted as one that computed one.
    FWork[exponent] =
        static_cast<double>(std::max<int64_t>(Computed, 1)) / static_cast<double>(Generations);
    FLastExponent = exponent;
    if (FFirstExponent < 0)
        FFirstExponent = exponent;
}

// The factor a doubling of the step by which the results computed a
// generation change, over the last three doublings (two at the trial's
// start); 1 until the trial's steps tell.
double TEngineChoice::WorkTrend() const {
    const int doublings = std::min(RegularDoublings, FLastExponent - FFirstExponent);
    if (FFirstExponent < 0 || doublings < FewestRegularDoublings)
        return 1;
    const double earlier = FWork[FLastExponent - doublings];
    if (earlier <= 0)
        return 1;
    return std::pow(FWork[FLastExponent] / earlier, 1.0 / doublings);
}

bool TEngineChoice::Regular() const {
    return WorkTrend() <= RegularWorkTrend;
}

// Only against a block engine that has been measured, and one that HashLife is behind.
bool TEngineChoice::Hopeless(int64_t Done) const {
    if (!FMeasured || FLead >= 0 || FTimedSteps < HopelessAfterSteps || FCostTrend < HopelessTrend)
        return false;
    const int64_t remaining = FGenerations - Done;
    return FLastCost >
           HopelessCostRatio * BlockForecast(remaining) / static_cast<double>(remaining);
}

// HashLife's steps as the run takes them, each doubling the last until the
// rest is shorter, each doubling changing the cost a generation as it
// changes the results computed: the memo's count carries none of the
// noise of the steps' times, where one step that happens to be slow would
// make a regular pattern look as if its cost grew with the step.
double TEngineChoice::HashForecast(int64_t Remaining) const {
    double total = 0;
    double cost = FLastCost;
    int64_t step = FLastStep;
    const double trend = std::clamp(WorkTrend(), LeastTrend, GreatestTrend);
    while (Remaining > 0) {
        const int64_t next = std::min(2 * step, FloorPower(Remaining));
        if (next > step)
            cost *= trend;
        total += cost * static_cast<double>(next);
        Remaining -= next;
        step = next;
    }
    return total;
}
