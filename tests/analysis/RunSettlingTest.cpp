// Following a run that is shown every so many generations to where it
// settles: found as --until-stable finds it whatever the spacing of the
// shows, told once; another pattern shown (an edit, a step back, a jump too
// far to follow) begins the watch anew rather than report a settling of a
// run the user no longer sees.
#include "RunSettling.h"
#include "AnalysisSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

const char* const RPentomino = "b2o$2o$bo!";
const char* const Blinker = "3o!";

TRunSettling Follower() {
    return TRunSettling(std::make_unique<THashLifeUniverse>(int64_t{256} << 20));
}

struct TReport {
    int64_t ShownAt; // the shown generation that told it
    TSettling Settling;
};

// Shows Run every Every generations up to Last; every report.
std::vector<TReport> ShowEvery(TRunSettling& Watch, THashLifeUniverse& Run, int64_t Every,
                               int64_t Last) {
    std::vector<TReport> reports;
    for (;;) {
        if (const auto settled = Watch.Shown(Run.Generation(), Run, Run.Rule()))
            reports.push_back({Run.Generation(), *settled});
        if (Run.Generation() >= Last)
            return reports;
        Run.Step(std::min(Every, Last - Run.Generation()));
    }
}

TSettling UntilStable(const char* Picture) {
    auto universe = Drawn(Picture);
    return *FindSettling(*universe, 5000);
}

} // namespace

TEST(RunSettling, FoundWhateverTheShowsSpacingAndToldOnce) {
    const TSettling expected = UntilStable(RPentomino);
    ASSERT_EQ(expected.Generation, 1103);
    ASSERT_EQ(expected.Period, 2);
    for (const int64_t every : {1, 3, 7, 100, 999}) {
        SCOPED_TRACE(every);
        TRunSettling watch = Follower();
        auto run = Drawn(RPentomino);
        const auto reports = ShowEvery(watch, *run, every, 3000);
        ASSERT_EQ(reports.size(), size_t{1});
        EXPECT_EQ(reports[0].Settling.Generation, expected.Generation);
        EXPECT_EQ(reports[0].Settling.Period, expected.Period);
        // Told at the first show from which the repeat could be seen.
        const int64_t seen = expected.Generation + expected.Period;
        EXPECT_GE(reports[0].ShownAt, seen);
        EXPECT_LT(reports[0].ShownAt, seen + every);
    }
}

TEST(RunSettling, AnotherPatternShownBeginsTheWatchAnew) {
    struct TCase {
        const char* Name;
        // Changes the run at generation 40 as the window might.
        void (*Change)(THashLifeUniverse& Run);
        int64_t Settled; // where the changed run settles, after the generation it shows
    };
    const TCase cases[] = {
        // A blinker's settling is seen from its first period; a cell added
        // beside the settled blinker makes another pattern, which repeats
        // from the next generation, when the lone cell has died.
        {"an edit", [](THashLifeUniverse& Run) { Run.SetCell(10, 10, true); }, 1},
        // Back to the start: the blinker settles at 0 once more, seen anew.
        {"a step back", [](THashLifeUniverse& Run) { Run.SetGeneration(0); }, 0},
        {"a jump too far to follow",
         [](THashLifeUniverse& Run) { Run.Step(TRunSettling::FollowLimit + 1); }, 0},
    };
    for (const TCase& change : cases) {
        SCOPED_TRACE(change.Name);
        TRunSettling watch = Follower();
        auto run = Drawn(Blinker);
        auto reports = ShowEvery(watch, *run, 1, 40);
        ASSERT_EQ(reports.size(), size_t{1});
        EXPECT_EQ(reports[0].Settling.Generation, 0);
        change.Change(*run);
        const int64_t from = run->Generation();
        reports = ShowEvery(watch, *run, 1, from + 10);
        ASSERT_EQ(reports.size(), size_t{1});
        EXPECT_EQ(reports[0].Settling.Generation, from + change.Settled);
        EXPECT_EQ(reports[0].Settling.Period, 2);
    }
}

TEST(RunSettling, AnEditBetweenShowsIsNotTakenForTheRun) {
    // The run the copy followed settles; the one shown had a glider added
    // between two shows, aimed at the blinker, and does not settle by
    // then: nothing is told.
    TRunSettling watch = Follower();
    auto run = Drawn(Blinker);
    ASSERT_FALSE(watch.Shown(run->Generation(), *run, run->Rule()));
    run->Step(1);
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{-7, -8}, {-6, -7}, {-8, -6}, {-7, -6}, {-6, -6}})
        run->SetCell(x, y, true);
    run->Step(6);
    EXPECT_FALSE(watch.Shown(run->Generation(), *run, run->Rule()));
    // From there the glider hits the blinker: the run settles where
    // --until-stable finds it from that generation.
    auto from = std::make_unique<THashLifeUniverse>(int64_t{256} << 20);
    run->VisitRuns([&](int64_t X, int64_t Y, int64_t Length) { from->SetRun(X, Y, Length, true); });
    from->SetGeneration(run->Generation());
    const TSettling expected = *FindSettling(*from, 5000);
    ASSERT_GT(expected.Generation, 7);
    const auto reports = ShowEvery(watch, *run, 5, 1000);
    ASSERT_EQ(reports.size(), size_t{1});
    EXPECT_EQ(reports[0].Settling.Generation, expected.Generation);
    EXPECT_EQ(reports[0].Settling.Period, expected.Period);
}
