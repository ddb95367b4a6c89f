// The automatic engine choice on made-up measurements: a pattern model says
// what each engine's work costs, and a run driven as TEngineRun drives it
// adds those costs on a clock of its own, so every decision is
// deterministic.
#include "EngineChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int64_t PassGenerations = 8;
constexpr double ConvertSeconds = 1e-4;
// The block engine's first slice, after which the first trial may come.
constexpr double FirstSliceSeconds = 0.0005;

// Trials come at most each time the block engine's time has grown by Factor
// since the first slice: at most so many switches in a run of Seconds.
double MostSwitches(double Seconds, double Factor) {
    return 2 * (std::log(Seconds / FirstSliceSeconds) / std::log(Factor) + 1);
}

// What the engines' work on a pattern costs.
struct TPatternModel {
    double BlockCost = 1e-7; // seconds a block and generation
    std::function<double(int64_t Generation)> Blocks;
    // A HashLife step of Step generations from Generation.
    std::function<double(int64_t Generation, int64_t Step)> StepSeconds;
};

struct TOutcome {
    double Seconds = 0;
    int Switches = 0;
    TLifeEngine EndsIn = leBlock;
    int64_t HashGenerations = 0;
};

double BlockAlone(const TPatternModel& Model, int64_t Generations) {
    double seconds = 0;
    for (int64_t done = 0; done < Generations; done += PassGenerations)
        seconds += Model.BlockCost * PassGenerations * Model.Blocks(done);
    return seconds;
}

class TFakeRun {
public:
    TFakeRun(const TPatternModel& Model, int64_t Generations)
        : FModel(Model), FGenerations(Generations),
          FChoice(Generations, static_cast<int64_t>(Model.Blocks(0))) {}

    TOutcome Run() {
        while (FDone < FGenerations) {
            if (FOutcome.EndsIn == leBlock)
                BlockSlice();
            else
                HashStep();
        }
        return FOutcome;
    }

private:
    int64_t Blocks() const { return static_cast<int64_t>(FModel.Blocks(FDone)); }

    // Passes until the slice's time is up, measured after the first pass.
    void BlockSlice() {
        const double slice = FChoice.BlockSliceSeconds();
        const int64_t before = Blocks();
        double spent = 0;
        double measured = 0;
        int64_t measuredGenerations = 0;
        bool first = true;
        while (FDone < FGenerations && (measuredGenerations == 0 || spent < slice)) {
            const int64_t count = std::min(PassGenerations, FGenerations - FDone);
            const double seconds =
                FModel.BlockCost * static_cast<double>(count) * FModel.Blocks(FDone);
            spent += seconds;
            FDone += count;
            if (!first) {
                measured += seconds;
                measuredGenerations += count;
            }
            first = false;
        }
        FOutcome.Seconds += spent;
        FChoice.BlockSlice(measuredGenerations, measured, before, Blocks());
        if (FDone < FGenerations && FChoice.WantsHash(FDone, ConvertSeconds)) {
            FOutcome.Seconds += ConvertSeconds;
            FChoice.EnteredHash(ConvertSeconds);
            Switch(leHash);
            FStep = PassGenerations;
        }
    }

    void HashStep() {
        while (FStep > FGenerations - FDone)
            FStep /= 2;
        const double allowance = FChoice.StepAllowance(FDone, FStep, Blocks());
        const double seconds = FModel.StepSeconds(FDone, FStep);
        if (seconds > allowance) {
            FOutcome.Seconds += allowance;
            FChoice.StepStopped(allowance, "stopped");
            BackToBlock();
            return;
        }
        FOutcome.Seconds += seconds;
        FDone += FStep;
        FOutcome.HashGenerations += FStep;
        const int64_t step = FStep;
        if (2 * FStep <= FGenerations - FDone)
            FStep *= 2;
        if (!FChoice.StepDone(FDone, step, seconds, Blocks()))
            BackToBlock();
    }

    void BackToBlock() {
        FOutcome.Seconds += ConvertSeconds;
        FChoice.EnteredBlock(ConvertSeconds);
        Switch(leBlock);
    }

    void Switch(TLifeEngine To) {
        FOutcome.EndsIn = To;
        ++FOutcome.Switches;
        EXPECT_FALSE(FChoice.Reason().empty());
    }

    const TPatternModel& FModel;
    int64_t FGenerations;
    TEngineChoice FChoice;
    int64_t FDone = 0;
    int64_t FStep = PassGenerations;
    TOutcome FOutcome;
};

TOutcome RunAuto(const TPatternModel& Model, int64_t Generations) {
    return TFakeRun(Model, Generations).Run();
}

// A gun or breeder: the blocks grow with the generations, and the memo
// makes a HashLife step cost the same whatever its size.
TPatternModel RegularPattern() {
    TPatternModel model;
    model.Blocks = [](int64_t Generation) { return 10 + static_cast<double>(Generation) / 50; };
    model.StepSeconds = [](int64_t, int64_t) { return 0.002; };
    return model;
}

// A soup: HashLife pays for every generation, a hundred times what the block engine does.
double ChaoticStep(int64_t Step) {
    return 1e-3 * static_cast<double>(Step);
}

TPatternModel ChaoticPattern() {
    TPatternModel model;
    model.Blocks = [](int64_t) { return 100.0; };
    model.StepSeconds = [](int64_t, int64_t Step) { return ChaoticStep(Step); };
    return model;
}

TEST(EngineChoice, ARegularPatternEndsInHashLife) {
    const TPatternModel model = RegularPattern();
    const TOutcome outcome = RunAuto(model, 1000000);
    EXPECT_EQ(outcome.EndsIn, leHash);
    EXPECT_EQ(outcome.Switches, 1);
    EXPECT_GT(outcome.HashGenerations, 990000);
    EXPECT_LT(outcome.Seconds, BlockAlone(model, 1000000) / 100);
}

TEST(EngineChoice, AChaoticPatternStaysWithTheBlockEngine) {
    const TPatternModel model = ChaoticPattern();
    for (const int64_t generations : {2000, 100000, 10000000}) {
        SCOPED_TRACE(generations);
        const TOutcome outcome = RunAuto(model, generations);
        const double blockAlone = BlockAlone(model, generations);
        EXPECT_EQ(outcome.EndsIn, leBlock);
        // Each failed trial quadruples the wait for the next.
        EXPECT_LE(outcome.Switches, MostSwitches(blockAlone, 4));
        EXPECT_LT(outcome.HashGenerations, generations / 100);
        // What the trials lose stays within a tenth of the block engine's time.
        EXPECT_LT(outcome.Seconds, 1.1 * blockAlone);
    }
}

// A pattern that alternates between long regular and chaotic phases: the
// switches stay few, though the phases change hundreds of times.
TEST(EngineChoice, SwitchesAreBoundedOnAPatternThatAlternates) {
    constexpr int64_t Phase = 50000;
    constexpr int64_t Generations = 20000000;
    auto chaotic = [](int64_t Generation) { return Generation / Phase % 2 == 1; };
    TPatternModel model;
    model.Blocks = [](int64_t) { return 100.0; };
    model.StepSeconds = [&](int64_t Generation, int64_t Step) {
        const bool crossesChaos =
            chaotic(Generation) || chaotic(Generation + Step - 1) || Step >= Phase;
        return crossesChaos ? ChaoticStep(Step) : 0.001;
    };
    const TOutcome outcome = RunAuto(model, Generations);
    const double blockAlone = BlockAlone(model, Generations);
    EXPECT_LE(outcome.Switches, MostSwitches(blockAlone, 2));
    EXPECT_LT(outcome.Seconds, 1.1 * blockAlone);
}

TEST(EngineChoice, TheDwellDoublesAfterEachHandBack) {
    // Long enough for five trials, each with a quarter of the last one's budget.
    TEngineChoice choice(100000000, 100);
    for (int slice = 0; slice < 3; ++slice)
        choice.BlockSlice(1000, 0.01, 100, 100);
    double dwell = choice.Dwell();
    for (int trial = 0; trial < 5; ++trial) {
        SCOPED_TRACE(trial);
        ASSERT_TRUE(choice.WantsHash(1000, ConvertSeconds));
        choice.EnteredHash(ConvertSeconds);
        choice.StepStopped(0.001, "stopped");
        choice.EnteredBlock(ConvertSeconds);
        EXPECT_GE(choice.Dwell(), 2 * dwell);
        dwell = choice.Dwell();
        // No trial until the block engine has run for the dwell.
        EXPECT_FALSE(choice.WantsHash(1000, ConvertSeconds));
        choice.BlockSlice(1000, dwell, 100, 100);
    }
}

TEST(EngineChoice, NoTrialThatCouldLoseTooLittleOrWouldSpendItOnTheConversion) {
    // 1e-7 s a block and generation, 100 blocks: 1 s for 100000 generations.
    TEngineChoice choice(100000, 100);
    for (int slice = 0; slice < 3; ++slice)
        choice.BlockSlice(1000, 0.01, 100, 100);
    EXPECT_NEAR(choice.Budget(0), 0.05, 1e-9);
    EXPECT_FALSE(choice.WantsHash(0, 0.03));
    EXPECT_TRUE(choice.WantsHash(0, 0.0001));
    // Near the end a trial could lose no more than a fraction of a millisecond.
    EXPECT_FALSE(choice.WantsHash(99000, 0.0001));
}

TEST(EngineChoice, TheBlockForecastFollowsTheGrowthSeenSoFar) {
    TEngineChoice choice(1000000, 10);
    // 1000 generations from 10 to 110 blocks, 1e-6 s a block and generation.
    choice.BlockSlice(1000, 1e-6 * 1000 * 60, 10, 110);
    // Over the 1000 generations seen the blocks grow on (110 to 210, 160 on
    // average); beyond them they are held, not extrapolated for ever.
    EXPECT_NEAR(choice.BlockForecast(1000), 1e-6 * 1000 * 160, 1e-9);
    EXPECT_NEAR(choice.BlockForecast(3000), 1e-6 * (1000 * 160 + 2000 * 210), 1e-9);
}

// The forecast of a pattern still growing holds its growth only as long as
// it has been seen: where that growth would more than double the pattern
// over the rest of the run, a trial may lose twice the usual share of it,
// as judged when the trial begins.
TEST(EngineChoice, AFastGrowingPatternMayLoseMoreOnATrial) {
    struct TCase {
        const char* Name;
        // The blocks at the start and after each of three slices of 1000 generations.
        std::vector<int64_t> Blocks;
        double Share;
    };
    const std::vector<TCase> cases = {
        {"steady", {100, 100, 100, 100}, 0.05},
        {"growing fast", {10, 40, 70, 100}, 0.1},
        {"growing slowly", {100, 101, 102, 103}, 0.05},
        {"shrinking", {400, 300, 200, 100}, 0.05},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TEngineChoice choice(100000, test.Blocks[0]);
        for (size_t slice = 1; slice < test.Blocks.size(); ++slice)
            choice.BlockSlice(1000, 0.01, test.Blocks[slice - 1], test.Blocks[slice]);
        const int64_t done = 3000;
        ASSERT_TRUE(choice.WantsHash(done, 0));
        EXPECT_NEAR(choice.TrialBudget(), test.Share * choice.BlockForecast(100000 - done), 1e-12);
    }
}

// A trial is judged on the budget it began with, whatever the squares of
// its steps do to the forecast: one that loses less stays with HashLife,
// one that loses more hands back once it has lost it. Its steps double
// from 8 generations, 8184 in all, and each loses the same per generation.
TEST(EngineChoice, ATrialKeepsTheBudgetItBeganWith) {
    struct TCase {
        const char* Name;
        std::vector<int64_t> Squares;
        // What each generation of a step loses, as a share of the budget at the start.
        double LossShare;
        // The steps after which the block engine may take the run back
        // (the loss passes the budget after the 7th, twice it after the
        // 8th); 0, 0: never.
        size_t Earliest;
        size_t Latest;
    };
    const std::vector<int64_t> wobbling{19, 16, 17, 21, 18, 22, 17, 20, 19, 15};
    const std::vector<int64_t> jumpBack{20, 20, 20, 12, 20, 20, 20, 20, 20, 20};
    const std::vector<int64_t> steady(10, 18);
    const TCase cases[] = {
        {"up and down by a few, losing half", wobbling, 1.0 / 16000, 0, 0},
        {"one jump back, losing half", jumpBack, 1.0 / 16000, 0, 0},
        {"steady, losing half", steady, 1.0 / 16000, 0, 0},
        {"up and down by a few, losing eight times", wobbling, 1.0 / 1000, 7, 8},
        {"one jump back, losing eight times", jumpBack, 1.0 / 1000, 7, 8},
        {"steady, losing eight times", steady, 1.0 / 1000, 7, 8},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TEngineChoice choice(100000, 18);
        for (int slice = 0; slice < 3; ++slice)
            choice.BlockSlice(500, 1e-7 * 500 * 18, 18, 18);
        const double budget = choice.Budget(1500);
        ASSERT_TRUE(choice.WantsHash(1500, 0));
        choice.EnteredHash(0);
        int64_t done = 1500;
        int64_t step = 8;
        int64_t before = 18;
        size_t handedBack = 0;
        for (size_t index = 0; index < test.Squares.size() && handedBack == 0; ++index) {
            const int64_t squares = test.Squares[index];
            done += step;
            // What the block engine would have needed, and the loss on top.
            const double blockStep = 1e-7 * static_cast<double>(step * (before + squares)) / 2;
            const double loss = test.LossShare * budget * static_cast<double>(step);
            if (!choice.StepDone(done, step, blockStep + loss, squares))
                handedBack = index + 1;
            before = squares;
            step *= 2;
        }
        EXPECT_GE(handedBack, test.Earliest);
        EXPECT_LE(handedBack, test.Latest);
    }
}

// The growth is taken over the later half of the generations seen at least:
// a pattern that grew and then settled is soon forecast as settled, one
// that keeps growing as growing, and one whose last slice dipped as one that
// grows, not as one that shrinks at that slice's rate for ever.
TEST(EngineChoice, TheGrowthFollowsTheLaterHalfOfTheRun) {
    constexpr double Cost = 1e-7;
    constexpr int64_t Seen = 100000;
    struct TCase {
        const char* Name;
        std::function<int64_t(int64_t Done)> Blocks;
        // The blocks on average over the next 1000 generations.
        double Forecast;
    };
    const TCase cases[] = {
        // 100 blocks more every 1000 generations for 10000 generations, then none.
        {"settled", [](int64_t Done) { return 100 + std::min<int64_t>(Done, 10000) / 10; }, 1100},
        // 10100 blocks now, 50 more on average over the next 1000 generations.
        {"growing", [](int64_t Done) { return 100 + Done / 10; }, 10150},
        // 9100 now; over the window from generation 32000 (3300 blocks)
        // 5800 more in 68000 generations.
        {"growing, the last slice dipping",
         [](int64_t Done) { return 100 + Done / 10 - (Done == Seen ? 1000 : 0); },
         9100 + 500.0 * 5800 / 68000},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TEngineChoice choice(1000000, test.Blocks(0));
        for (int64_t done = 0; done < Seen; done += 1000) {
            const double mean =
                static_cast<double>(test.Blocks(done) + test.Blocks(done + 1000)) / 2;
            choice.BlockSlice(1000, Cost * 1000 * mean, test.Blocks(done),
                              test.Blocks(done + 1000));
        }
        EXPECT_NEAR(choice.BlockForecast(1000) / (Cost * 1000), test.Forecast, 1);
    }
}

// HashLife's steps grow one doubling at a time but never past the lowest
// set bit of what remains, so that no step is ever smaller than the one
// before it: the remainder's small steps come first.
TEST(EngineChoice, HashStepsNeverShrink) {
    struct TCase {
        int Ramp;
        int64_t Remaining;
        int Exponent;
    };
    const TCase cases[] = {
        {3, 1000000, 3},  // 1000000 = 2^6 * 15625
        {10, 1000000, 6}, // the remainder's 64 first
        {6, 64, 6},       // the last step
        {0, 7, 0},        // a single generation
        {62, int64_t{1} << 62, 62},
        {20, 98848, 5}, // 98848 = 2^5 * 3089
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Remaining);
        const int exponent = HashStepExponent(test.Ramp, test.Remaining);
        EXPECT_EQ(exponent, test.Exponent);
        const int64_t left = test.Remaining - (int64_t{1} << exponent);
        // What is left needs no step smaller than this one.
        if (left > 0) {
            EXPECT_GE(std::countr_zero(static_cast<uint64_t>(left)), exponent);
        }
    }
}

} // namespace
