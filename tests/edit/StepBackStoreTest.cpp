#include "StepBackStore.h"
#include "BlockUniverse.h"
#include "EngineCells.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace {

using TRuns = std::vector<std::tuple<int64_t, int64_t, int64_t>>;

class TKernelTables : public ::testing::Environment {
    void SetUp() override { BuildKernelTables(); }
};
const auto* const KernelTables = ::testing::AddGlobalTestEnvironment(new TKernelTables);

TRuns RunsOf(const TLifeCells& Cells) {
    TRuns runs;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) { runs.emplace_back(X, Y, Length); });
    return runs;
}

// A 48 x 48 soup around the origin that lives for hundreds of generations.
void PlaceSoup(TLifeCells& Cells, uint32_t Seed) {
    std::mt19937 random(Seed);
    std::bernoulli_distribution live(0.4);
    for (int64_t y = -24; y < 24; ++y)
        for (int64_t x = -24; x < 24; ++x)
            if (live(random))
                Cells.SetCell(x, y, true);
}

// The soup's cells at each of Generations, by a run from generation 0.
std::vector<TRuns> ForwardRun(uint32_t Seed, const std::vector<int64_t>& Generations) {
    TBlockUniverse universe;
    PlaceSoup(universe, Seed);
    std::vector<TRuns> cells;
    for (const int64_t generation : Generations) {
        universe.Step(generation - universe.Generation());
        cells.push_back(RunsOf(universe));
    }
    return cells;
}

// Shown generations as a run with varying display steps would show them.
std::vector<int64_t> ShownGenerations() {
    std::vector<int64_t> shown{0};
    for (int64_t step = 1; shown.back() < 300; step = step % 7 + 1)
        shown.push_back(shown.back() + step);
    return shown;
}

// The cases that run the soup and step back on each engine.
class StepBackOnEachEngine : public ::testing::TestWithParam<TEngineKind> {};

} // namespace

// Back one shown generation at a time to the first, each the same cells as
// a run from the start, with budgets from roomy to one that thins often.
// (The default share of time only takes fewer snapshots.)
TEST_P(StepBackOnEachEngine, StepsBackToEveryShownGenerationAsARunFromTheStartHasIt) {
    const std::vector<int64_t> shown = ShownGenerations();
    const std::vector<TRuns> expected = ForwardRun(7, shown);
    for (const int64_t budget : {int64_t{64} << 20, int64_t{200} << 10, int64_t{40} << 10}) {
        SCOPED_TRACE(budget);
        TStepBackStore store(budget);
        store.SetTimeShare(1);
        const auto run = MakeUniverse(GetParam());
        PlaceSoup(*run, 7);
        for (const int64_t generation : shown) {
            run->Step(generation - run->Generation());
            store.Shown(*run, generation);
            EXPECT_LE(store.MemoryBytes(), budget);
        }
        const auto back = MakeUniverse(GetParam());
        for (size_t i = shown.size() - 1; i-- > 0;) {
            const auto generation = store.StepBack(*back);
            ASSERT_EQ(generation, shown[i]);
            EXPECT_EQ(back->Generation(), shown[i]);
            ASSERT_EQ(RunsOf(*back), expected[i]) << "generation " << shown[i];
            EXPECT_EQ(store.LastShown(), shown[i]);
        }
        EXPECT_FALSE(store.CanStepBack());
        EXPECT_EQ(store.StepBack(*back), std::nullopt);
    }
}

// A small budget keeps fewer snapshots than shown generations, still within it.
TEST(StepBackStoreTest, ThinsItsSnapshotsToTheBudget) {
    TStepBackStore roomy;
    TStepBackStore tight(int64_t{40} << 10);
    roomy.SetTimeShare(1);
    tight.SetTimeShare(1);
    TBlockUniverse run;
    PlaceSoup(run, 3);
    for (int64_t generation = 0; generation <= 200; ++generation) {
        roomy.Shown(run, generation);
        tight.Shown(run, generation);
        run.Step(1);
    }
    EXPECT_EQ(roomy.SnapshotCount(), 201u);
    EXPECT_LT(tight.SnapshotCount(), 50u);
    EXPECT_GT(tight.SnapshotCount(), 1u);
    EXPECT_LE(tight.MemoryBytes(), int64_t{40} << 10);
}

// A history: the same generation again adds nothing; an earlier one, a
// restart or forgetting begin anew; a budget below one snapshot keeps the
// last shown generation only.
TEST(StepBackStoreTest, BeginsAnewWhereTheRunCannotContinueIt) {
    TBlockUniverse run;
    PlaceSoup(run, 5);
    TStepBackStore store;
    EXPECT_EQ(store.LastShown(), std::nullopt);
    store.Shown(run, 10);
    store.Shown(run, 10);
    EXPECT_FALSE(store.CanStepBack());
    run.Step(1);
    store.Shown(run, 11);
    EXPECT_TRUE(store.CanStepBack());
    store.Shown(run, 4);
    EXPECT_FALSE(store.CanStepBack());
    EXPECT_EQ(store.LastShown(), 4);
    store.Shown(run, 5);
    store.Restart(run, 20);
    EXPECT_FALSE(store.CanStepBack());
    EXPECT_EQ(store.LastShown(), 20);
    store.Forget();
    EXPECT_EQ(store.LastShown(), std::nullopt);

    TStepBackStore tiny(64);
    tiny.SetTimeShare(1);
    tiny.Shown(run, 0);
    run.Step(1);
    tiny.Shown(run, 1);
    EXPECT_FALSE(tiny.CanStepBack());
    EXPECT_EQ(tiny.LastShown(), 1);
    TBlockUniverse back;
    EXPECT_EQ(tiny.StepBack(back), std::nullopt);
}

// A recomputation the caller cancels leaves the history as it was.
TEST(StepBackStoreTest, CancelledStepBackKeepsTheHistory) {
    // Generations 40, 70 and 100 shown, with a budget that keeps the
    // snapshots of 40 and 100 only: 70 is recomputed from 40.
    const auto showAll = [](TStepBackStore& Store, int Count) {
        Store.SetTimeShare(1);
        TBlockUniverse run;
        PlaceSoup(run, 9);
        for (const int64_t generation : {40, 70, 100}) {
            if (Count-- == 0)
                return;
            run.Step(generation - run.Generation());
            Store.Shown(run, generation);
        }
    };
    TStepBackStore two;
    showAll(two, 2);
    TStepBackStore three;
    showAll(three, 3);
    TStepBackStore store((two.MemoryBytes() + three.MemoryBytes()) / 2);
    showAll(store, 3);
    ASSERT_EQ(store.SnapshotCount(), 2u);
    TBlockUniverse back;
    TStepControl cancel;
    cancel.Cancelled = [] { return true; };
    EXPECT_EQ(store.StepBack(back, cancel), std::nullopt);
    EXPECT_EQ(store.LastShown(), 100);
    EXPECT_EQ(store.StepBack(back), 70);
    EXPECT_EQ(RunsOf(back), ForwardRun(9, {70})[0]);
}

INSTANTIATE_ON_BOTH_ENGINES(StepBackOnEachEngine);
