// The window's run: Run, Step and "As fast as possible" compute in the idle
// time, a batch of generations for each display, with the engine run's
// choice of engine, the same as quorvan-cli's. A batch is "Show every"
// generations, or up to the stop generation when that is nearer; with "As
// fast as possible" it is as many as the time of a screen refresh gives,
// parts of one run to the stop generation (or, without one, to a horizon
// that doubles), so that the choice sees the run whole and HashLife can take
// it over. Between batches the display's delay passes. Go To Generation is
// one run of its own on the same pattern. Qt-free: the window draws, asks
// and tells; this unit only decides and computes.
#pragma once

#include "EngineRun.h"
#include "Timer1000.h"

#include <chrono>
#include <cstdint>
#include <functional>

class TRunLoop {
public:
    using TClock = std::chrono::steady_clock;

    // Pattern: the window's pattern, which the run advances; Timer: the
    // window's stopwatch, for the delay and the calculation time.
    TRunLoop(TEngineRun& Pattern, const TTimer1000& Timer);

    bool Running() const { return FRunning; }
    bool StopRequested() const { return FStopRequest; }
    // Whether the next idle call computes a batch: the delay has passed.
    bool ComputesNext() const { return FComputeNext; }

    // Run and Step: the run's clock starts now, the first batch at once.
    void Begin();
    // The run ends at the next idle call.
    void RequestStop() { FStopRequest = true; }
    // Ends the run at once; its time counts as calculation time.
    void Finish();
    // No run, no request, no calculation time: a new field's.
    void Reset();
    // A dialog's time: the run is held (false) and goes on (Resume) after it.
    bool Hold();
    void Resume(bool Running) { FRunning = Running; }

    // What the idle call does next: nothing (no run; a stop request left
    // from before is forgotten), end the run, wait for the delay (which
    // makes the next call compute once it has passed), or compute a batch.
    enum TIdleStep { isNothing, isFinish, isWait, isCompute };
    TIdleStep NextStep();
    // One batch from Generation, the window's counter, which it advances;
    // a batch that reaches the stop generation, or the counter's largest
    // value, requests the stop. The engine run's errors pass through with
    // the pattern and the counter at the last whole generation.
    void ComputeBatch(int64_t& Generation);
    // Milliseconds the idle loop may sleep: the rest of the delay, else 0.
    int32_t WaitTime() const;

    // Go To Generation: from Generation to Target with the engines the run
    // chooses, each step short enough for the window to answer its user;
    // Control reports the generations done and may cancel. The counter
    // follows the pattern, also when the jump is cancelled or fails part
    // way; true when Target was reached. Its time counts as calculation
    // time, and a held run does not count it again.
    bool Jump(int64_t& Generation, int64_t Target, const TStepControl& Control);

    // Milliseconds of calculation, the running run's so far included.
    int32_t CalcTime() const;
    void SetCalcTime(int32_t Milliseconds) { FCalcTime = Milliseconds; }
    int32_t RunStart() const { return FRunStart; }

    // The most generations a frame of "As fast as possible" computes, for a
    // caller that follows each frame's generations; 0: as many as its time gives.
    void SetFrameLimit(int64_t Generations) { FFrameLimit = Generations; }

    // Where the frames of "As fast as possible" read the time; a test may
    // set its own clock.
    void SetClock(std::function<TClock::time_point()> Now) { FNow = std::move(Now); }

    // Generations a run may still compute from Generation: up to the stop
    // generation when it lies ahead, else up to the counter's largest value.
    static int64_t GenerationsLeft(int64_t Generation);
    // A clear error when the counter can go no further.
    static void CheckGenerationsLeft(int64_t Generation);

private:
    void BeginPart(int64_t Generation, int64_t Length);
    int64_t FastLength(int64_t Generation) const;

    TEngineRun& FPattern;
    const TTimer1000& FTimer;
    std::function<TClock::time_point()> FNow;
    bool FRunning = false;
    bool FStopRequest = false;
    bool FComputeNext = false;
    int32_t FCalcTime = 0;
    int32_t FRunStart = 0;
    int32_t FLastShow = 0;
    // The engine run begun for the batches: the counter at its start and
    // its length; whether it serves "As fast as possible", and the
    // generation the fast run began from, from which its horizon grows.
    bool FBegun = false;
    int64_t FBegunAt = 0;
    int64_t FLength = 0;
    bool FFast = false;
    int64_t FFrameLimit = 0;
    int64_t FFastFrom = 0;
};
