// What the threads of a shared HashLife step have in common: the results
// waiting for a thread to compute them, the stop that ends the step early,
// and the hold that lets one thread grow the node table or collect its
// garbage. Serves THashLifeStep and THashLifeTeam. Standard library only.
//
// A step at a level of SpawnLevel or more, while some thread waits for work,
// hands the results it needs of smaller nodes (the nine subsquares', the
// four squares') out as jobs but one, computes that one, and then runs jobs,
// its own or others', until its own are done: a thread never sits waiting
// while there is work. A job's result is written where it says and counted
// down in its Pending counter with release; the step that handed it out
// reads it after seeing the count at 0 with acquire. A thread that finds a
// stop skips the jobs it takes, so every count still reaches 0 and no job
// outlives the step that made it.
//
// A thread claims a node before it computes the node's result (ClaimedResult
// in the result), so that no two threads compute one result: squares that
// overlap share most of their smaller results, and without claims threads
// working side by side computed those again and again. A thread that finds
// a claimed node waits for its result and runs jobs meanwhile. Waiting
// cannot go round in a circle: a thread takes only jobs smaller than the
// node it is computing (Pop's Below), so the nodes a thread has claimed grow
// smaller towards the one it works on, and a thread waits only for a node
// smaller than all it has claimed, whose claimant waits, if at all, for a
// smaller one still.
//
// The interrupt check is asked on the thread that started the step only.
#pragma once

#include "HashNodeStore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A lock held for a few instructions at a time, by threads that would
// rather spin than sleep for it.
class THashLifeSpinLock {
public:
    void lock() {
        for (uint32_t spins = 0; FHeld.exchange(true, std::memory_order_acquire);)
            while (FHeld.load(std::memory_order_relaxed)) {
                if (++spins % 256 == 0)
                    std::this_thread::yield();
#if defined(__x86_64__) || defined(__i386__)
                else
                    __builtin_ia32_pause();
#endif
            }
    }
    void unlock() {
        FHeld.store(false, std::memory_order_release);
    }

private:
    std::atomic<bool> FHeld{false};
};

struct THashLifeJob {
    uint32_t Node;
    int Level;
    uint32_t* Out;
    std::atomic<int32_t>* Pending;
};

class THashLifeShare {
public:
    // Interrupt is the check asked on this thread; SpawnLevel the smallest
    // level that hands results out; Threads how many take part, numbered
    // from 0 in the calls that name a thread.
    THashLifeShare(THashNodeStore& Store, int Step, int SpawnLevel, size_t Threads,
                   std::function<bool()> Interrupt);
    THashLifeShare(const THashLifeShare&) = delete;
    THashLifeShare& operator=(const THashLifeShare&) = delete;

    int Step() const { return FStep; }
    int SpawnLevel() const { return FSpawnLevel; }

    // Each thread keeps the jobs it hands out in a queue of its own, which
    // other threads take from only when theirs is empty.
    void Push(const THashLifeJob* Jobs, size_t Count, size_t Thread);
    // A job of a level below Below: Thread's newest, whose nodes are still
    // in its cache, else another thread's oldest, the largest most often,
    // the one most worth taking over.
    bool Pop(THashLifeJob& Job, int Below, size_t Thread);
    // Whether a thread waits for a job: only then is handing one out worth
    // its cost.
    bool Hungry() const { return FHungry.load(std::memory_order_relaxed) > 0; }
    // Wakes the threads that doze in a wait (THashLifeWait): there may be
    // something for them to do or see now. Costs a load when none dozes.
    void Wake() {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (FDozing.load(std::memory_order_relaxed) > 0) {
            const std::lock_guard<std::mutex> lock(FDozeMutex);
            FDoze.notify_all();
        }
    }

    // Ends the step early: Full when a thread found the store full, Fail
    // with what else a thread threw (the first is kept).
    void Stop() {
        FStopped.store(true, std::memory_order_relaxed);
        Wake();
    }
    void SetFull();
    void Fail(std::exception_ptr Failure);
    bool Stopped() const { return FStopped.load(std::memory_order_relaxed); }
    bool Full() const { return FFull.load(std::memory_order_relaxed); }
    std::exception_ptr Failure() const { return FFailure; }

    // A thread takes part from Enter to Leave, with Slots its hold on the
    // store; it calls Poll where it is neither finding nor making a node and
    // holds none unprotected but memoised results, and stops when Poll says so.
    void Enter(THashNodeStore::TSlots& Slots);
    void Leave();
    bool Poll();

private:
    friend class THashLifeWait;
    void TidyAndRelease();

    THashNodeStore& FStore;
    const int FStep;
    const int FSpawnLevel;
    const std::function<bool()> FInterrupt;
    const std::thread::id FCaller;
    std::atomic<bool> FStopped{false};
    std::atomic<bool> FFull{false};
    std::mutex FFailureMutex;
    std::exception_ptr FFailure;

    // A line of its own for each queue, as its thread uses it most.
    struct alignas(64) TQueue {
        THashLifeSpinLock Lock;
        std::atomic<size_t> Count{0};
        std::vector<THashLifeJob> Jobs;
    };
    static bool Take(TQueue& Queue, int Below, bool Newest, THashLifeJob& Job);
    std::unique_ptr<TQueue[]> FQueues;
    const size_t FThreadCount;
    // Threads waiting that found no job, on a line of its own: read at
    // every large node.
    alignas(64) std::atomic<int32_t> FHungry{0};
    std::atomic<int32_t> FDozing{0};
    std::mutex FDozeMutex;
    std::condition_variable FDoze;

    // The hold: the last thread to arrive grows the table or collects and
    // lets all go. Every thread that entered, also those that left since,
    // as a collection takes back the slots of all.
    std::mutex FHoldMutex;
    std::condition_variable FRelease;
    std::vector<THashNodeStore::TSlots*> FThreads;
    int32_t FTakingPart = 0;
    int32_t FArrived = 0;
    uint64_t FRound = 0;
};

// A thread's wait for what other threads compute, spent on the jobs of
// levels below Below: while it finds none it counts as hungry, and pauses:
// briefly on the core, then giving the core to other threads, and at last,
// if it may, dozing till woken (THashLifeShare::Wake) or for a millisecond
// at most. On a busy machine the thread it waits for may be one of those
// others, and a spinning thread would take the core from it.
class THashLifeWait {
public:
    THashLifeWait(THashLifeShare& Share, size_t Thread, int Below, bool MayDoze)
        : FShare(Share), FThread(Thread), FBelow(Below), FMayDoze(MayDoze) {}
    ~THashLifeWait() {
        if (FHungry)
            FShare.FHungry.fetch_sub(1, std::memory_order_relaxed);
    }
    THashLifeWait(const THashLifeWait&) = delete;
    THashLifeWait& operator=(const THashLifeWait&) = delete;

    // A job to run, or false after a pause; now and then the pause polls
    // (THashLifeShare::Poll), and Stopped tells what it said.
    bool Take(THashLifeJob& Job);
    bool Stopped() const { return FStopped; }

private:
    static constexpr uint32_t WaitsBetweenPolls = 64;
    static constexpr uint32_t SpinningWaits = 32;
    static constexpr uint32_t YieldingWaits = 256;
    void Pause();

    THashLifeShare& FShare;
    const size_t FThread;
    const int FBelow;
    const bool FMayDoze;
    uint32_t FWaits = 0;
    bool FHungry = false;
    bool FStopped = false;
};
