// What the threads of a shared HashLife step have in common: the results
// waiting for a thread to compute them, the stop that ends the step early,
// and the hold that lets one thread grow the node table or collect its
// garbage. Serves
// THashLifeStep and THashLifeTeam. Standard library only.
//
// A step at a level of SpawnLevel or more hands the results it needs of
// smaller nodes (the nine subsquares', the four squares') out as jobs but
// one, computes that one, and then runs jobs, its own or others', until its
// own are done: a thread never sits waiting while there is work. A job's
// result is written where it says and counted down in its Pending counter
// with release; the step that handed it out reads it after seeing the count
// at 0 with acquire. A thread that finds a stop skips the jobs it takes, so
// every count still reaches 0 and no job outlives the step that made it.
//
// The interrupt check is asked on the thread that started the step only.
#pragma once

#include "HashNodeStore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct THashLifeJob {
    uint32_t Node;
    uint32_t* Out;
    std::atomic<int32_t>* Pending;
};

class THashLifeShare {
public:
    // Interrupt is the check asked on this thread; SpawnLevel the smallest
    // level that hands results out.
    THashLifeShare(THashNodeStore& Store, int Step, int SpawnLevel,
                   std::function<bool()> Interrupt);
    THashLifeShare(const THashLifeShare&) = delete;
    THashLifeShare& operator=(const THashLifeShare&) = delete;

    // How often a thread waiting for jobs polls, and how it waits: briefly
    // on the core, then giving it to other threads, as on a busy machine the
    // thread it waits for may be one of them.
    static constexpr uint32_t WaitsBetweenPolls = 64;
    static void Pause(uint32_t Waits) {
        if (Waits < 32) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }

    int Step() const {
        return FStep;
    }
    int SpawnLevel() const {
        return FSpawnLevel;
    }

    void Push(const THashLifeJob* Jobs, size_t Count);
    bool Pop(THashLifeJob& Job);

    // Ends the step early: Full when a thread found the store full, Fail
    // with what else a thread threw (the first is kept).
    void Stop() {
        FStopped.store(true, std::memory_order_relaxed);
    }
    void SetFull();
    void Fail(std::exception_ptr Failure);
    bool Stopped() const {
        return FStopped.load(std::memory_order_relaxed);
    }
    bool Full() const {
        return FFull.load(std::memory_order_relaxed);
    }
    std::exception_ptr Failure() const {
        return FFailure;
    }

    // A thread takes part from Enter to Leave, with Slots its hold on the
    // store; it calls Poll where it is neither finding nor making a node and
    // holds none unprotected but memoised results, and stops when Poll says so.
    void Enter(THashNodeStore::TSlots& Slots);
    void Leave();
    bool Poll();

private:
    void TidyAndRelease();

    THashNodeStore& FStore;
    const int FStep;
    const int FSpawnLevel;
    const std::function<bool()> FInterrupt;
    const std::thread::id FCaller;
    std::atomic<bool> FStopped{false};
    std::atomic<bool> FFull{false};
    std::exception_ptr FFailure;

    std::mutex FJobMutex;
    std::vector<THashLifeJob> FJobs;
    std::atomic<size_t> FJobCount{0};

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
