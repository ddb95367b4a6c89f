#include "RunLoop.h"

#include "Common.h"
#include "VParamDg.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Drawing more often than the screen refreshes would only slow the run.
constexpr auto Frame = std::chrono::milliseconds(16);
// A HashLife step no longer than this keeps the window answering its user
// (a Stop, a repaint, the generation reached) within half a second, also
// when a step is given up and the next, smaller, takes half as long.
constexpr double LongestStepSeconds = 0.3;
// The first length of a fast run without a stop generation; each run after
// it is as long as the fast run has gone so far.
constexpr int64_t FirstHorizon = int64_t{1} << 16;

} // namespace

TRunLoop::TRunLoop(TEngineRun& Pattern, const TTimer1000& Timer)
    : FPattern(Pattern), FTimer(Timer), FNow([] { return TClock::now(); }) {
    FPattern.SetLongestStep(LongestStepSeconds);
}

void TRunLoop::Begin() {
    FRunStart = FTimer.Elapsed();
    FLastShow = FRunStart;
    FComputeNext = true;
    FRunning = true;
    FBegun = false;
}

void TRunLoop::Finish() {
    if (!FRunning)
        return;
    FCalcTime = WrapAdd(FCalcTime, WrapSub(FTimer.Elapsed(), FRunStart));
    FRunning = false;
    FStopRequest = false;
    FComputeNext = true;
    FBegun = false;
}

void TRunLoop::Reset() {
    FRunning = false;
    FStopRequest = false;
    FCalcTime = 0;
    FRunStart = FTimer.Elapsed();
    FLastShow = FRunStart;
    FBegun = false;
}

bool TRunLoop::Hold() {
    const bool running = FRunning;
    FRunning = false;
    return running;
}

// The next batch is computed only once the delay has passed, and shown at
// once: the field is always the generation on the screen, so that an edit
// during the wait goes into the generation the user sees.
TRunLoop::TIdleStep TRunLoop::NextStep() {
    if (!FRunning) {
        FStopRequest = false;
        return isNothing;
    }
    if (FStopRequest)
        return isFinish;
    if (!FComputeNext) {
        if (WrapSub(FTimer.Elapsed(), FLastShow) >= ViewOptions->DelayTime)
            FComputeNext = true;
        return isWait;
    }
    return isCompute;
}

int64_t TRunLoop::GenerationsLeft(int64_t Generation) {
    const int64_t stop = ViewOptions->StopGeneration;
    return (stop > Generation ? stop : std::numeric_limits<int64_t>::max()) - Generation;
}

void TRunLoop::CheckGenerationsLeft(int64_t Generation) {
    if (Generation == std::numeric_limits<int64_t>::max())
        throw TQuorvanError("The generation counter is at its largest value, " +
                            std::to_string(Generation) + "; no later generation can be counted");
}

void TRunLoop::BeginPart(int64_t Generation, int64_t Length) {
    FPattern.Begin(Length);
    FBegun = true;
    FBegunAt = Generation;
    FLength = Length;
}

// To the stop generation; without one, as far as the fast run has come.
int64_t TRunLoop::FastLength(int64_t Generation) const {
    const int64_t left = GenerationsLeft(Generation);
    if (ViewOptions->StopGeneration > Generation)
        return left;
    return std::min(left, std::max(FirstHorizon, Generation - FFastFrom));
}

void TRunLoop::ComputeBatch(int64_t& Generation) {
    // The time spent computing counts towards the delay.
    FLastShow = FTimer.Elapsed();
    FComputeNext = false;
    const int64_t left = GenerationsLeft(Generation);
    std::function<bool()> pause;
    if (ViewOptions->ShowEvery != ShowAsFastAsPossible) {
        FFast = false;
        BeginPart(Generation, std::min<int64_t>(ViewOptions->ShowEvery, left));
    } else {
        // The fast run goes on while the counter, the stop generation and
        // the run begun agree; a jump, an undo or a new stop begins another.
        const int64_t end = FBegunAt + FLength;
        const int64_t stop = ViewOptions->StopGeneration;
        const bool goesOn = FBegun && FFast && Generation == FBegunAt + FPattern.Done() &&
                            end > Generation && (stop <= Generation || end == stop);
        if (!goesOn) {
            if (!FBegun || !FFast)
                FFastFrom = Generation;
            FFast = true;
            BeginPart(Generation, FastLength(Generation));
        }
        const TClock::time_point frameEnd = FNow() + Frame;
        pause = [this, frameEnd] { return FNow() >= frameEnd; };
    }
    const int64_t from = Generation;
    int64_t until = FLength;
    if (FFast && FFrameLimit > 0)
        until = std::min(until, Generation - FBegunAt + FFrameLimit);
    try {
        FPattern.RunTo(until, pause);
    } catch (...) {
        Generation = FBegunAt + FPattern.Done();
        FBegun = false;
        throw;
    }
    Generation = FBegunAt + FPattern.Done();
    if (Generation - from == left)
        FStopRequest = true;
}

int32_t TRunLoop::WaitTime() const {
    if (!FRunning || FStopRequest || FComputeNext)
        return 0;
    const int32_t waited = WrapSub(FTimer.Elapsed(), FLastShow);
    return std::max<int32_t>(0, ViewOptions->DelayTime - waited);
}

bool TRunLoop::Jump(int64_t& Generation, int64_t Target, const TStepControl& Control) {
    FBegun = false;
    const int64_t from = Generation;
    const int32_t started = FTimer.Elapsed();
    // Its time counts as calculation time, cancelled or not; a run held for
    // the jump counts its own time from FRunStart: not this time again.
    const auto countTime = [&] {
        const int32_t spent = WrapSub(FTimer.Elapsed(), started);
        FCalcTime = WrapAdd(FCalcTime, spent);
        FRunStart = WrapAdd(FRunStart, spent);
        FPattern.SetCancel(nullptr);
        Generation = from + FPattern.Done();
    };
    FPattern.SetCancel(Control.Cancelled);
    try {
        FPattern.Run(Target - from, Control.Progress);
    } catch (const TRunCancelled&) {
        countTime();
        return false;
    } catch (...) {
        countTime();
        throw;
    }
    countTime();
    return true;
}

int32_t TRunLoop::CalcTime() const {
    if (!FRunning)
        return FCalcTime;
    return WrapAdd(FCalcTime, WrapSub(FTimer.Elapsed(), FRunStart));
}
