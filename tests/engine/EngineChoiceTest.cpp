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
    // A HashLife step of Step generations from Generation: its time, and
    // the results it computes (a regular pattern's hardly grow with the step).
    std::function<double(int64_t Generation, int64_t Step)> StepSeconds;
    std::function<int64_t(int64_t Generation, int64_t Step)> StepWork = [](int64_t, int64_t) {
        return int64_t{1000};
    };
    // What converting it between the engines costs: a small pattern opens with HashLife.
    double ConvertSeconds = 1e-3;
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
        if (FChoice.OpensWithHash(FModel.ConvertSeconds))
            EnterHash();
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
        if (FDone < FGenerations && FChoice.WantsHash(FDone, FModel.ConvertSeconds))
            EnterHash();
    }

    void EnterHash() {
        FOutcome.Seconds += FModel.ConvertSeconds;
        FChoice.EnteredHash(FModel.ConvertSeconds);
        Switch(leHash);
        FStep = PassGenerations;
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
        if (!FChoice.StepDone(FDone, step, seconds, Blocks(), FModel.StepWork(FDone - step, step)))
            BackToBlock();
    }

    void BackToBlock() {
        FOutcome.Seconds += FModel.ConvertSeconds;
        FChoice.EnteredBlock(FModel.ConvertSeconds);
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
    model.StepWork = [](int64_t, int64_t Step) { return 1000 * Step; };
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

// A large set of oscillators: HashLife's first steps on a cold memo fall
// further behind than twice the budget, but they prove the pattern regular
// and forecast HashLife ending far ahead, so the trial goes on.
TEST(EngineChoice, ABusyRegularPatternKeepsHashLifeThroughItsColdStart) {
    TPatternModel model;
    model.Blocks = [](int64_t) { return 100.0; };
    model.StepSeconds = [](int64_t Generation, int64_t) {
        return Generation < 2048 ? 0.015 : 1e-3;
    };
    constexpr int64_t Generations = 100000;
    const TOutcome outcome = RunAuto(model, Generations);
    const double blockAlone = BlockAlone(model, Generations);
    EXPECT_EQ(outcome.EndsIn, leHash);
    EXPECT_EQ(outcome.Switches, 1);
    EXPECT_LT(outcome.Seconds, blockAlone / 2);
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
    auto crossesChaos = [&](int64_t Generation, int64_t Step) {
        return chaotic(Generation) || chaotic(Generation + Step - 1) || Step >= Phase;
    };
    model.StepSeconds = [&](int64_t Generation, int64_t Step) {
        return crossesChaos(Generation, Step) ? ChaoticStep(Step) : 0.001;
    };
    model.StepWork = [&](int64_t Generation, int64_t Step) {
        return crossesChaos(Generation, Step) ? 1000 * Step : 1000;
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

// A trial may lose twice its budget once its steps prove the pattern
// regular by the memo: the results they compute stay about the same as
// they double, over three doublings or two at the start. A methuselah's and
// a soup's grow with the step; a pattern growing fast is tried on twice its
// budget but gets it only so.
TEST(EngineChoice, ATrialMayLoseMoreOnceItsStepsProveRegular) {
    struct TCase {
        const char* Name;
        // The blocks at the start and after each of three slices of 1000 generations.
        std::vector<int64_t> Blocks;
        // The results computed by the trial's steps of 8, 16, 32, ... generations.
        std::vector<int64_t> Work;
        double Factor;
    };
    const std::vector<int64_t> fast{10, 40, 70, 100};
    const std::vector<int64_t> steady{100, 100, 100, 100};
    const std::vector<int64_t> regular{800, 900, 1000, 1000};
    const TCase cases[] = {
        {"growing fast, regular", fast, regular, 2},
        {"growing fast, results growing with the step", fast, {800, 1600, 3200, 6400}, 1},
        // 0.9 a doubling: a soup's ash settling, not a regular pattern.
        {"growing fast, results falling slowly", fast, {8000, 14400, 25900, 46700}, 1},
        {"growing fast, too few steps to tell", fast, {800, 900}, 1},
        {"steady, regular", steady, regular, 2},
        {"steady, regular over two doublings", steady, {800, 900, 1000}, 2},
        {"steady, results growing with the step", steady, {800, 1600, 3200, 6400}, 1},
        // Regular over the first two doublings, not over three: a methuselah's start.
        {"steady, results falling and growing again", steady, {800, 1000, 1000, 4000}, 1},
        {"shrinking, regular", {400, 300, 200, 100}, regular, 2},
    };
    // Steps too short to time well: no forecast of HashLife's own steps adds faith.
    constexpr double Cost = 5e-8;
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TEngineChoice choice(100000, test.Blocks[0]);
        for (size_t slice = 1; slice < test.Blocks.size(); ++slice) {
            const double mean =
                static_cast<double>(test.Blocks[slice - 1] + test.Blocks[slice]) / 2;
            choice.BlockSlice(1000, Cost * 1000 * mean, test.Blocks[slice - 1], test.Blocks[slice]);
        }
        int64_t done = 3000;
        ASSERT_TRUE(choice.WantsHash(done, 0));
        EXPECT_NEAR(choice.TrialBudget(), choice.Budget(done), 1e-12);
        choice.EnteredHash(0);
        const int64_t squares = test.Blocks.back();
        int64_t step = 8;
        for (const int64_t work : test.Work) {
            done += step;
            // Each step loses a little against the block engine, at the same cost a generation.
            const double seconds = 1.01 * Cost * static_cast<double>(step * squares);
            ASSERT_TRUE(choice.StepDone(done, step, seconds, squares, work));
            step *= 2;
        }
        // What the next step may lose beyond the block engine's time for it.
        const double allowed =
            choice.StepAllowance(done, step, squares) - choice.BlockForecast(step) - choice.Lead();
        EXPECT_NEAR(allowed, test.Factor * std::max(choice.Budget(done), choice.TrialBudget()),
                    1e-12);
    }
}

// A methuselah: the first steps of a trial run on a cold memo, so their
// cost a generation falls as they double, and a forecast from those steps
// alone would have HashLife end far ahead; but the results they compute
// grow with the step, and the pattern grows on, so the cost soon rises
// again. The trial may lose no more than its budget.
TEST(EngineChoice, AMethuselahWhoseFirstStepsGetCheaperGetsNoMoreThanItsBudget) {
    TPatternModel model;
    model.Blocks = [](int64_t Generation) { return 100 + static_cast<double>(Generation) / 1000; };
    model.StepSeconds = [&model](int64_t Generation, int64_t Step) {
        const double step = static_cast<double>(Step);
        // Eight times the block engine's cost at 8, falling by 0.7 a
        // doubling to 512 (where it is about the block engine's), then rising.
        const double fall = std::pow(std::min(step, 512.0) / 8, std::log2(0.7));
        const double rise = std::sqrt(std::max(step, 512.0) / 512);
        return 8e-7 * model.Blocks(Generation) * step * fall * rise;
    };
    model.StepWork = [](int64_t, int64_t Step) { return 1000 * Step; };
    for (const int64_t generations : {100000, 1000000}) {
        SCOPED_TRACE(generations);
        const TOutcome outcome = RunAuto(model, generations);
        EXPECT_EQ(outcome.EndsIn, leBlock);
        EXPECT_LT(outcome.Seconds, 1.1 * BlockAlone(model, generations));
    }
}

// A pattern so small that converting it costs next to nothing opens with
// HashLife before the block engine has run: a small seed that HashLife runs
// best (a replicator, a spaceship) is never run by the block engine at all,
// and a small chaotic one pays for the opening with no more than a trial.
TEST(EngineChoice, ASmallPatternOpensWithHashLife) {
    struct TCase {
        const char* Name;
        TPatternModel Model;
        TLifeEngine EndsIn;
    };
    TPatternModel regular = RegularPattern();
    regular.ConvertSeconds = 1e-5;
    regular.StepSeconds = [](int64_t, int64_t) { return 2e-5; };
    // One that HashLife's cold memo runs slowly at first: its first steps
    // lose more than the budget, but they prove it regular and HashLife's
    // forecast far ahead.
    TPatternModel slowStart = regular;
    slowStart.StepSeconds = [](int64_t Generation, int64_t) {
        return Generation < 256 ? 6e-4 : 2e-5;
    };
    TPatternModel chaotic = ChaoticPattern();
    chaotic.ConvertSeconds = 1e-5;
    TCase cases[] = {
        {"regular", regular, leHash},
        {"regular, slow at first", slowStart, leHash},
        {"chaotic", chaotic, leBlock},
    };
    constexpr int64_t Generations = 100000;
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const TOutcome outcome = RunAuto(test.Model, Generations);
        EXPECT_EQ(outcome.EndsIn, test.EndsIn);
        if (test.EndsIn == leHash) {
            EXPECT_EQ(outcome.Switches, 1);
            EXPECT_EQ(outcome.HashGenerations, Generations);
        }
        EXPECT_LT(outcome.Seconds, 1.1 * BlockAlone(test.Model, Generations));
    }
    // Not a pattern whose conversion takes longer than it could lose, nor
    // a run so short that the block engine's start costs next to nothing.
    EXPECT_FALSE(TEngineChoice(Generations, 1000).OpensWithHash(0.005));
    EXPECT_FALSE(TEngineChoice(100, 10).OpensWithHash(1e-5));
    TEngineChoice choice(Generations, 10);
    EXPECT_TRUE(choice.OpensWithHash(1e-5));
    EXPECT_FALSE(choice.Reason().empty());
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
            if (!choice.StepDone(done, step, blockStep + loss, squares, 1000 * step))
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
