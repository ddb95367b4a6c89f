// HashLife with its steps shared out on helper threads: the same cells and
// population as one thread on patterns of the peer's collection, over
// counts of generations that take one step or several of different sizes;
// the same under other rules, and under a budget small enough for the
// threads to fill the store; and a cancelled step that leaves the pattern
// as it was.
#include "HashLifeUniverse.h"
#include "LifeRuleTable.h"
#include "MacrocellPattern.h"
#include "PatternFile.h"
#include "UniverseCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

const std::string Collection = "/usr/share/golly/Patterns/HashLife/";

std::unique_ptr<THashLifeUniverse> Loaded(const std::string& Name, int32_t Threads,
                                          int64_t Budget = DefaultHashLifeBudget()) {
    auto universe = std::make_unique<THashLifeUniverse>(Budget);
    universe->SetThreads(Threads);
    ReadMacrocell(ReadPatternBytes(Collection + Name), *universe);
    return universe;
}

void ExpectSamePattern(const THashLifeUniverse& Threaded, const THashLifeUniverse& Alone,
                       const std::string& What) {
    EXPECT_EQ(Threaded.Generation(), Alone.Generation()) << What;
    EXPECT_EQ(Threaded.Population(), Alone.Population()) << What;
    EXPECT_TRUE(UniverseCells(Threaded) == UniverseCells(Alone)) << What;
}

struct TPatternCase {
    const char* Name;
    // Advanced by each in turn: a count other than a power of two takes
    // steps of several sizes, and a second count finds the first's results.
    int64_t Generations[2];
};

TEST(HashLifeThreads, MatchOneThreadOnPatternsOfTheCollection) {
    const TPatternCase cases[] = {
        {"catacryst.mc", {3000, 1000}},  {"wedge-grow.mc", {8192, 0}},
        {"totalperiodic.mc", {4096, 3}}, {"gotts-dots.mc", {5000, 0}},
        {"metacatacryst.mc", {3001, 0}}, {"mosquito5.mc", {2048, 2048}},
    };
    for (const TPatternCase& test : cases) {
        auto alone = Loaded(test.Name, 1);
        // Three: the threads' queues taken from round a count that is not a power of two.
        for (const int32_t threads : {2, 3, 8}) {
            auto threaded = Loaded(test.Name, threads);
            for (const int64_t generations : test.Generations)
                threaded->Advance(generations);
            if (threads == 2)
                for (const int64_t generations : test.Generations)
                    alone->Advance(generations);
            ExpectSamePattern(*threaded, *alone,
                              std::string(test.Name) + ", " + std::to_string(threads) + " threads");
        }
    }
}

// Under other rules, B0 ones among them, whose steps from an odd generation
// take other results than from an even one: a count of generations other
// than a power of two starts steps from both.
TEST(HashLifeThreads, MatchOneThreadUnderOtherRules) {
    for (const char* rule : {"B36/S23", "B0123478/S34678", "B3678/S34678"}) {
        auto alone = Loaded("totalperiodic.mc", 1);
        auto threaded = Loaded("totalperiodic.mc", 4);
        for (THashLifeUniverse* universe : {alone.get(), threaded.get()}) {
            universe->SetRule(TLifeRule::Parse(rule));
            universe->Advance(3001);
            universe->Advance(2048);
        }
        ExpectSamePattern(*threaded, *alone, rule);
    }
}

// Under a budget the threads fill, they stop together to collect it, and
// when that leaves too little room, the step is done again by one thread,
// which collects as it needs: the result is a large budget's either way.
TEST(HashLifeThreads, ASmallBudgetGivesTheResultOfALargeOne) {
    struct TBudgetCase {
        const char* Name;
        int64_t Generations;
        int64_t Budget;
    };
    const TBudgetCase cases[] = {
        {"mosquito5.mc", 6000, 4 << 20},
        {"metacatacryst.mc", 5000, 8 << 20},
    };
    for (const TBudgetCase& test : cases) {
        const std::string what =
            std::string(test.Name) + " under " + std::to_string(test.Budget >> 20) + " MB";
        auto alone = Loaded(test.Name, 1);
        alone->Advance(test.Generations);
        for (const int32_t threads : {2, 8}) {
            auto threaded = Loaded(test.Name, threads, test.Budget);
            threaded->Advance(test.Generations);
            EXPECT_GT(threaded->Store().SharedCollections(), 0) << what;
            ExpectSamePattern(*threaded, *alone,
                              what + ", " + std::to_string(threads) + " threads");
        }
    }
}

// A soup whose tree fills more than half the budget: the threads' own
// collections cannot make room, and the step is done again by one thread.
TEST(HashLifeThreads, ATreeTooLargeForTheThreadsToCollectIsSteppedAlone) {
    const auto soup = [](int32_t Threads, int64_t Budget) {
        auto universe = std::make_unique<THashLifeUniverse>(Budget);
        universe->SetThreads(Threads);
        std::mt19937 random(11);
        std::bernoulli_distribution live(0.3);
        for (int64_t y = 0; y < 512; ++y)
            for (int64_t x = 0; x < 512; ++x)
                if (live(random))
                    universe->SetCell(x, y, true);
        return universe;
    };
    auto alone = soup(1, DefaultHashLifeBudget());
    alone->Advance(5000);
    auto threaded = soup(4, 3 << 19);
    threaded->Advance(5000);
    EXPECT_GT(threaded->Store().SharedCollections(), 0);
    ExpectSamePattern(*threaded, *alone, "a soup under 3 MB");
}

// The check is asked on the thread that called the step only: a plain
// counter, which the thread sanitizer would see raced otherwise.
TEST(HashLifeThreads, ACancelledStepLeavesThePatternAsItWas) {
    for (const int calls : {1, 40}) {
        auto threaded = Loaded("gotts-dots.mc", 4);
        threaded->Advance(100);
        auto before = Loaded("gotts-dots.mc", 1);
        before->Advance(100);
        int asked = 0;
        threaded->SetInterrupt([&] { return ++asked >= calls; });
        EXPECT_THROW(threaded->Advance(1 << 14), THashLifeInterrupted) << calls;
        threaded->SetInterrupt(nullptr);
        ExpectSamePattern(*threaded, *before, "cancelled at call " + std::to_string(calls));
        // What the cancelled step memoised is right for the next.
        threaded->Advance(1 << 14);
        before->Advance(1 << 14);
        ExpectSamePattern(*threaded, *before, "after the cancel at " + std::to_string(calls));
    }
}

} // namespace
