// The helper threads: every task of a batch runs exactly once and Run
// returns only after all have, for any number of helpers and tasks, also
// when batches follow each other closely; work alongside stays on the
// calling thread.
#include "WorkCrew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(WorkCrew, RunsEveryTaskOnceBeforeReturning) {
    for (const int32_t helpers : {0, 1, 3, 7}) {
        TWorkCrew crew(helpers);
        EXPECT_EQ(crew.Helpers(), helpers);
        for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{97}, size_t{5000}}) {
            std::unique_ptr<std::atomic<int>[]> runs(new std::atomic<int>[count]());
            crew.Run(count, [&](size_t Index) { runs[Index].fetch_add(1); });
            for (size_t index = 0; index < count; ++index)
                ASSERT_EQ(runs[index].load(), 1)
                    << helpers << " helpers, task " << index << " of " << count;
        }
    }
}

// Tasks that wait for one another, as HashLife's threads wait for jobs:
// each helper must take its part in the first batch, even one that started
// running only after the batch was handed out. Task 0 waits (boundedly) for
// all the others to have started.
TEST(WorkCrew, EveryHelperTakesPartInTheFirstBatch) {
    for (const int32_t helpers : {1, 3, 7}) {
        TWorkCrew crew(helpers);
        const size_t count = static_cast<size_t>(helpers) + 1;
        std::atomic<size_t> started{0};
        std::atomic<bool> released{false};
        size_t startedTogether = 0;
        crew.Run(count, [&](size_t Index) {
            started.fetch_add(1);
            if (Index == 0) {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (started.load() < count && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::yield();
                startedTogether = started.load();
                released.store(true);
            }
            while (!released.load())
                std::this_thread::yield();
        });
        EXPECT_EQ(startedTogether, count) << helpers << " helpers";
    }
}

// Many short batches in a row: a helper late for one batch must not run a
// task of the next with the old batch's work.
TEST(WorkCrew, BatchesInQuickSuccessionStayApart) {
    TWorkCrew crew(4);
    std::vector<int> values(64, 0);
    for (int batch = 1; batch <= 3000; ++batch) {
        const size_t count = 2 + static_cast<size_t>(batch % 40);
        crew.Run(count, [&](size_t Index) { values[Index] = batch; });
        for (size_t index = 0; index < count; ++index)
            ASSERT_EQ(values[index], batch) << "batch " << batch << ", task " << index;
    }
}

// The calling thread's own work alongside the tasks: here, taking their
// results in order as they come in, as the generation step does. It runs on
// the calling thread only, and every result is taken once, by the time Run
// returns or right after.
TEST(WorkCrew, RunsWorkAlongsideOnTheCallingThread) {
    for (const int32_t helpers : {0, 1, 7}) {
        TWorkCrew crew(helpers);
        for (const size_t count : {size_t{1}, size_t{2}, size_t{300}}) {
            std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[count]());
            std::vector<int> taken(count, 0);
            size_t next = 0;
            bool elsewhere = false;
            const std::thread::id caller = std::this_thread::get_id();
            const std::function<bool()> takeNext = [&] {
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                if (next == count || !done[next].load(std::memory_order_acquire))
                    return false;
                ++taken[next++];
                return true;
            };
            crew.Run(
                count, [&](size_t Index) { done[Index].store(true, std::memory_order_release); },
                &takeNext);
            while (takeNext()) {
            }
            EXPECT_FALSE(elsewhere) << helpers << " helpers, " << count << " tasks";
            EXPECT_EQ(std::count(taken.begin(), taken.end(), 1), static_cast<long>(count))
                << helpers << " helpers, " << count << " tasks";
        }
    }
}

// More tasks than one batch can number are run in several.
TEST(WorkCrew, RunsMoreTasksThanOneBatchHolds) {
    TWorkCrew crew(2);
    const size_t count = (size_t{1} << 20) + 3;
    std::vector<uint8_t> runs(count, 0);
    crew.Run(count, [&](size_t Index) { ++runs[Index]; });
    size_t once = 0;
    for (const uint8_t run : runs)
        once += run == 1 ? 1 : 0;
    EXPECT_EQ(once, count);
}

} // namespace
