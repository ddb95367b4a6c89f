// When an automatic run switches between the block field and the HashLife
// universe, decided from what the two engines measure while they run. No
// clock and no engine: TEngineRun times the engines (on its thread's CPU
// clock, which other work on the machine does not stretch) and tells this policy,
// so that its decisions can be checked on measurements made up for a test.
//
// The yardstick is a forecast of the block engine: its cost is about
// proportional to its blocks, so it is kept as seconds a block and
// generation (the least of the block field's last few slices: other work on
// the machine only ever slows a slice; no trial before three) and the blocks'
// growth a generation (measured on the field and on HashLife's steps, which
// count the squares the field would need, over at least the later half of
// the generations seen). For G generations from B blocks growing by D a
// generation the block engine needs Cost * G * (B + D*G/2), with the growth
// held after as many generations as the run has seen.
//
// HashLife runs on an account, its lead: each step adds what the block
// engine would have needed for the step's generations and takes off what
// the step took (the conversions too). A step is stopped as soon as the
// lead would fall below minus what HashLife may lose. On a trial that has
// not yet run ahead that is its budget: a twentieth of what the block
// engine would still need for the whole run (never less than when the
// trial began: the forecast moves with each step's squares), so a pattern
// that HashLife cannot run costs at most a twentieth more than the block
// engine alone, and each trial that never ran ahead quarters the next
// one's budget and quadruples the wait for it. A trial also ends early when its cost a
// generation does not fall as its steps double and is several times the
// block engine's: a chaotic pattern.
//
// Regularity is told by the memo: on a regular pattern the results that
// a step has to compute (not find memoised) hardly grow as the steps
// double, so their number a generation falls by about half a doubling; on
// a chaotic one it stays. Counted results carry no timing noise, and a
// methuselah whose step happens to be quick once does not pass for
// regular. Only a trial whose steps show that may lose more: twice the
// budget (a large busy pattern such as a set of oscillators costs HashLife
// most on a cold memo; and the forecast holds growth only as long as it has
// been seen, so falls short most where a small seed grows fast and
// regularly), and up to a quarter of the block engine's forecast, half of
// what HashLife would save, where a forecast of its own remaining steps
// (the results computed falling step by step) says it ends the run before
// the block engine would: a busy pattern settling into order (a breeder, a
// sparse set of oscillators) starts slow on a cold memo. Once ahead,
// HashLife may lose no more than it gained, and its lead is held at most
// at the budget, so that a pattern turning chaotic hands the run back soon.
//
// A small pattern on a run of a thousand generations or more opens with
// HashLife before the block engine has run at all: converting it costs
// microseconds, and the block engine's first passes (its threads starting,
// the caches cold) would take longer than HashLife needs for a whole short
// run of a replicator or a spaceship. The opening is a trial judged against
// a block engine guessed fast (HashLife has to prove itself) that may lose
// a fiftieth of that guess's forecast (half a millisecond at least, more
// once its steps prove regular); it costs the trials after it nothing, as
// it says nothing of the block engine measured.
//
// Switching is bounded: after HashLife hands back, the block engine runs
// for a dwell before the next trial, at least four times the loss and
// twice the last dwell (four times after a trial that never ran ahead).
// Patterns that alternate between regular and chaotic phases thus switch a
// number of times that grows with the logarithm of the run's length.
#pragma once

#include <cstdint>
#include <string>

enum TLifeEngine { leBlock, leHash };

// The exponent of an automatic run's next HashLife step: Ramp, the size its
// steps have grown to, but no more than the lowest set bit of Remaining
// (> 0), the generations still to go. The steps' sizes then never fall:
// the small steps that the remainder needs come first, while a growing
// pattern is small, and not at the end, where a step of 8 generations of
// a large pattern can cost as much as one of a million.
int HashStepExponent(int Ramp, int64_t Remaining);

class TEngineChoice {
public:
    // Generations: the run's length; Blocks: the blocks the pattern needs
    // in the field now.
    TEngineChoice(int64_t Generations, int64_t Blocks);

    // Why the last switch that this policy asked for is made.
    const std::string& Reason() const { return FReason; }

    // Whether a pattern that starts in the universe is moved to the field
    // first, to measure the block engine: when that costs ConvertSeconds,
    // no more than a trial may lose.
    bool MeasureBlockFirst(double ConvertSeconds) const;
    // Whether the run opens with HashLife, for a pattern so small that
    // converting it costs ConvertSeconds at most; EnteredHash follows.
    bool OpensWithHash(double ConvertSeconds);

    // Seconds the block engine runs before it may be asked whether to try HashLife.
    double BlockSliceSeconds() const;
    // A slice of the block engine ran Generations (those after its first pass,
    // which pays for warming up) in Seconds, from BlocksBefore to BlocksAfter.
    void BlockSlice(int64_t Generations, double Seconds, int64_t BlocksBefore, int64_t BlocksAfter);
    // Whether HashLife is tried now, with Done generations of the run done;
    // ConvertSeconds: what converting the field is guessed to cost.
    bool WantsHash(int64_t Done, double ConvertSeconds);
    // HashLife has taken the run on; the conversion took ConvertSeconds.
    void EnteredHash(double ConvertSeconds);

    // Seconds a HashLife step of Generations from Done may take before it
    // is stopped; Squares: the blocks the pattern would need now.
    double StepAllowance(int64_t Done, int64_t Generations, int64_t Squares) const;
    // Whether HashLife's lead has reached the most it is held at: its steps
    // need no longer grow one doubling at a time.
    bool FarAhead(int64_t Done) const;
    // A step of Generations (a power of two) took Seconds, computed
    // Computed results that the memo did not hold, and left the pattern
    // needing SquaresAfter blocks (Done counts them). False when the block
    // engine is to take the run back.
    bool StepDone(int64_t Done, int64_t Generations, double Seconds, int64_t SquaresAfter,
                  int64_t Computed);
    // A step was stopped after Seconds: past its allowance, or over
    // HashLife's memory budget (Why says which). The run goes back to the block engine.
    void StepStopped(double Seconds, const std::string& Why);
    // The block engine has taken the run back; the conversion took ConvertSeconds.
    void EnteredBlock(double ConvertSeconds);

    // Forecasts, in seconds, for tests and reports.
    double BlockForecast(int64_t Generations) const;
    double Budget(int64_t Done) const;
    // What the last trial might lose when it began.
    double TrialBudget() const { return FTrialBudget; }
    double Lead() const { return FLead; }
    double Dwell() const { return FDwell; }

private:
    // Whether this trial's steps have shown the memo's regularity.
    double WorkTrend() const;
    bool Regular() const;
    double BlockForecastFrom(double Blocks, int64_t Generations) const;
    double Allowed(int64_t Done) const;
    void NoteTrend(int64_t Generations, double Seconds);
    void NoteWork(int64_t Generations, int64_t Computed);
    void NoteGrowth();
    bool Hopeless(int64_t Done) const;
    double HashForecast(int64_t Remaining) const;

    int64_t FGenerations;
    double FBlockCost; // seconds a block and generation
    static constexpr int RecentSlices = 4;
    double FRecentCosts[RecentSlices] = {};
    int64_t FSlices = 0;
    double FBlocks;
    double FGrowth = 0; // blocks a generation
    // Generations measured so far; whether the block engine has been.
    int64_t FSeen = 0;
    // The blocks when FSeen was at the growth window's two anchors.
    double FOlderBlocks;
    int64_t FOlderSeen = 0;
    double FNewerBlocks;
    int64_t FNewerSeen = 0;
    bool FMeasured = false;
    // The share of the block engine's forecast that the next trial may
    // lose, and what the last trial might lose when it began.
    double FShare;
    double FTrialBudget = 0;
    // The block engine's time since HashLife last handed back, and how long it must be.
    double FBlockSeconds = 0;
    double FDwell;
    double FLead = 0;
    double FBestLead = 0;
    // HashLife's cost a generation in its last timed step, and how it
    // changes a doubling of the step.
    int64_t FLastStep = 0;
    double FLastCost = 0;
    double FCostTrend = 1;
    int FTimedSteps = 0;
    // Results computed a generation by this trial's last step of each size
    // (0: none yet), and the sizes of its first and last steps.
    static constexpr int StepSizes = 63;
    double FWork[StepSizes] = {};
    int FFirstExponent = -1;
    int FLastExponent = -1;
    // Whether this trial is the opening.
    bool FOpening = false;
    std::string FReason;
};
