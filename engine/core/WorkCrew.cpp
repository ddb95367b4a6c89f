#include "WorkCrew.h"

#include <algorithm>
#include <chrono>

namespace {

// A slice packs the batch number, the slice's end and its next task, so that
// one compare-and-swap checks all three: a helper that looked at a finished
// batch can never claim a task of the next one.
constexpr int32_t TaskBits = 20;
constexpr uint64_t TaskMask = (uint64_t{1} << TaskBits) - 1;
constexpr size_t MostTasksPerBatch = TaskMask;
constexpr uint64_t BatchMask = (uint64_t{1} << (64 - 2 * TaskBits)) - 1;

uint64_t BatchOf(uint64_t Next) {
    return Next >> (2 * TaskBits);
}
uint64_t EndOf(uint64_t Next) {
    return (Next >> TaskBits) & TaskMask;
}
uint64_t TaskOf(uint64_t Next) {
    return Next & TaskMask;
}

// How long a helper looks for the next batch before it sleeps: the step
// hands one out every pass, often only tens of microseconds apart, and
// waking a sleeping thread costs about as much. After a small batch the next
// may be long in coming, and spinning helpers slow the threads beside them,
// so they wait less.
constexpr std::chrono::microseconds LongSpin{200};
constexpr std::chrono::microseconds ShortSpin{20};
constexpr size_t LargeBatch = 32;

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

TWorkCrew::TWorkCrew(int32_t Helpers)
    : FSlices(new TSlice[static_cast<size_t>(std::max(Helpers, 0)) + 1]) {
    try {
        for (int32_t helper = 0; helper < Helpers; ++helper)
            FThreads.emplace_back([this, helper] { Serve(static_cast<size_t>(helper) + 1); });
    } catch (...) {
        Stop();
        throw;
    }
}

TWorkCrew::~TWorkCrew() {
    Stop();
}

void TWorkCrew::Stop() {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStopping = true;
    }
    FWake.notify_all();
    for (std::thread& thread : FThreads)
        thread.join();
    FThreads.clear();
}

int32_t TWorkCrew::DefaultHelpers() {
    const int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 8) - 1;
}

void TWorkCrew::Run(size_t Count, const std::function<void(size_t)>& Task,
                    const std::function<bool()>* Alongside) {
    if (FThreads.empty() || Count < 2) {
        for (size_t index = 0; index < Count; ++index)
            Task(index);
        return;
    }
    for (size_t first = 0; first < Count; first += MostTasksPerBatch) {
        const size_t tasks = std::min(Count - first, MostTasksPerBatch);
        const std::function<void(size_t)> part = [&Task, first](size_t Index) {
            Task(first + Index);
        };
        RunBatch(tasks, part, Alongside);
    }
}

void TWorkCrew::RunBatch(size_t Count, const std::function<void(size_t)>& Task,
                         const std::function<bool()>* Alongside) {
    FTask.store(&Task, std::memory_order_relaxed);
    FFinished.store(0, std::memory_order_relaxed);
    FLastCount.store(Count, std::memory_order_relaxed);
    const uint64_t batch = (FBatch.load(std::memory_order_relaxed) + 1) & BatchMask;
    const size_t slices = FThreads.size() + 1;
    for (size_t slice = 0; slice < slices; ++slice) {
        const uint64_t first = Count * slice / slices;
        const uint64_t end = Count * (slice + 1) / slices;
        FSlices[slice].Next.store((batch << (2 * TaskBits)) | (end << TaskBits) | first,
                                  std::memory_order_relaxed);
    }
    {
        // Under the lock, so that a helper about to sleep sees it.
        std::lock_guard<std::mutex> lock(FMutex);
        FBatch.store(batch, std::memory_order_release);
    }
    FWake.notify_all();
    // The helpers count what they finish; this thread counts its own here.
    size_t done = 0;
    size_t turn = 0;
    size_t index = 0;
    for (;;) {
        if (Alongside != nullptr && (*Alongside)())
            continue;
        if (ClaimNext(0, batch, turn, index)) {
            Task(index);
            ++done;
            continue;
        }
        if (FFinished.load(std::memory_order_acquire) + done == Count)
            return;
        Relax();
    }
}

// Every helper starts from batch 0, the number before the first: one that
// starts late still takes part in the batch handed out meanwhile.
void TWorkCrew::Serve(size_t Participant) {
    uint64_t seen = 0;
    for (;;) {
        const auto sleepAt =
            std::chrono::steady_clock::now() +
            (FLastCount.load(std::memory_order_relaxed) >= LargeBatch ? LongSpin : ShortSpin);
        uint64_t batch = FBatch.load(std::memory_order_acquire);
        for (int32_t round = 0; batch == seen; ++round) {
            if (round % 64 == 63 && std::chrono::steady_clock::now() > sleepAt)
                break;
            Relax();
            batch = FBatch.load(std::memory_order_acquire);
        }
        if (batch == seen) {
            std::unique_lock<std::mutex> lock(FMutex);
            FWake.wait(lock,
                       [&] { return FStopping || FBatch.load(std::memory_order_acquire) != seen; });
            if (FStopping)
                return;
            batch = FBatch.load(std::memory_order_acquire);
        }
        seen = batch;
        WorkOn(Participant, batch);
    }
}

bool TWorkCrew::ClaimTask(size_t Slice, uint64_t Batch, size_t& Index) {
    std::atomic<uint64_t>& slice = FSlices[Slice].Next;
    uint64_t next = slice.load(std::memory_order_acquire);
    do {
        if (BatchOf(next) != Batch || TaskOf(next) >= EndOf(next))
            return false;
    } while (!slice.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel,
                                          std::memory_order_acquire));
    Index = static_cast<size_t>(TaskOf(next));
    return true;
}

// A task of Batch for Participant: from its own slice first, then from the
// others' in turn; Turn keeps how far it got, as a slice found empty stays so.
bool TWorkCrew::ClaimNext(size_t Participant, uint64_t Batch, size_t& Turn, size_t& Index) {
    const size_t slices = FThreads.size() + 1;
    for (; Turn < slices; ++Turn)
        if (ClaimTask((Participant + Turn) % slices, Batch, Index))
            return true;
    return false;
}

// A claimed task keeps its batch unfinished until it is counted, so the
// batch's Task is still the one stored.
void TWorkCrew::WorkOn(size_t Participant, uint64_t Batch) {
    size_t done = 0;
    size_t turn = 0;
    size_t index = 0;
    while (ClaimNext(Participant, Batch, turn, index)) {
        (*FTask.load(std::memory_order_acquire))(index);
        ++done;
    }
    if (done > 0)
        FFinished.fetch_add(done, std::memory_order_release);
}
