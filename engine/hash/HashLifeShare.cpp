#include "HashLifeShare.h"

#include <algorithm>
#include <chrono>

THashLifeShare::THashLifeShare(THashNodeStore& Store, int Step, int SpawnLevel, size_t Threads,
                               std::function<bool()> Interrupt)
    : FStore(Store), FStep(Step), FSpawnLevel(SpawnLevel), FInterrupt(std::move(Interrupt)),
      FCaller(std::this_thread::get_id()), FQueues(new TQueue[Threads]), FThreadCount(Threads) {}

void THashLifeShare::Push(const THashLifeJob* Jobs, size_t Count, size_t Thread) {
    TQueue& queue = FQueues[Thread];
    {
        const std::lock_guard<THashLifeSpinLock> lock(queue.Lock);
        queue.Jobs.insert(queue.Jobs.end(), Jobs, Jobs + Count);
        queue.Count.store(queue.Jobs.size(), std::memory_order_relaxed);
    }
    Wake();
}

bool THashLifeShare::Pop(THashLifeJob& Job, int Below, size_t Thread) {
    if (Take(FQueues[Thread], Below, true, Job))
        return true;
    for (size_t other = 1; other < FThreadCount; ++other)
        if (Take(FQueues[(Thread + other) % FThreadCount], Below, false, Job))
            return true;
    return false;
}

// Its own thread takes the newest job, the others the oldest.
bool THashLifeShare::Take(TQueue& Queue, int Below, bool Newest, THashLifeJob& Job) {
    if (Queue.Count.load(std::memory_order_relaxed) == 0)
        return false;
    const std::lock_guard<THashLifeSpinLock> lock(Queue.Lock);
    std::vector<THashLifeJob>& jobs = Queue.Jobs;
    const auto fits = [Below](const THashLifeJob& J) { return J.Level < Below; };
    auto found = jobs.end();
    if (!Newest) {
        found = std::find_if(jobs.begin(), jobs.end(), fits);
    } else if (const auto last = std::find_if(jobs.rbegin(), jobs.rend(), fits);
               last != jobs.rend()) {
        found = std::next(last).base();
    }
    if (found == jobs.end())
        return false;
    Job = *found;
    jobs.erase(found);
    Queue.Count.store(jobs.size(), std::memory_order_relaxed);
    return true;
}

void THashLifeShare::SetFull() {
    FFull.store(true, std::memory_order_relaxed);
    Stop();
}

void THashLifeShare::Fail(std::exception_ptr Failure) {
    {
        const std::lock_guard<std::mutex> lock(FFailureMutex);
        if (FFailure == nullptr)
            FFailure = std::move(Failure);
    }
    Stop();
}

void THashLifeShare::Enter(THashNodeStore::TSlots& Slots) {
    const std::lock_guard<std::mutex> lock(FHoldMutex);
    ++FTakingPart;
    FThreads.push_back(&Slots);
}

void THashLifeShare::Leave() {
    const std::lock_guard<std::mutex> lock(FHoldMutex);
    --FTakingPart;
    if (FArrived > 0 && FArrived == FTakingPart)
        TidyAndRelease();
}

bool THashLifeShare::Poll() {
    if (FStore.WantsToGrow() || FStore.WantsToCollect()) {
        std::unique_lock<std::mutex> lock(FHoldMutex);
        if (FStore.WantsToGrow() || FStore.WantsToCollect()) {
            if (++FArrived == FTakingPart) {
                TidyAndRelease();
            } else {
                Wake();
                const uint64_t round = FRound;
                FRelease.wait(lock, [&] { return FRound != round; });
            }
        }
    }
    if (!Stopped() && std::this_thread::get_id() == FCaller && FInterrupt && FInterrupt())
        Stop();
    return Stopped();
}

void THashLifeShare::TidyAndRelease() {
    if (FStore.WantsToCollect())
        FStore.CollectShared(FThreads);
    FStore.Tidy();
    FArrived = 0;
    ++FRound;
    FRelease.notify_all();
}

bool THashLifeWait::Take(THashLifeJob& Job) {
    if (FShare.Pop(Job, FBelow, FThread)) {
        if (FHungry)
            FShare.FHungry.fetch_sub(1, std::memory_order_relaxed);
        FHungry = false;
        FWaits = 0;
        return true;
    }
    if (!FHungry)
        FShare.FHungry.fetch_add(1, std::memory_order_relaxed);
    FHungry = true;
    Pause();
    return false;
}

void THashLifeWait::Pause() {
    ++FWaits;
    if (FWaits < SpinningWaits) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    } else if (FWaits < YieldingWaits || !FMayDoze) {
        std::this_thread::yield();
    } else {
        // Dozing, every wait polls: a wake may be the hold's or the stop's.
        std::unique_lock<std::mutex> lock(FShare.FDozeMutex);
        FShare.FDozing.fetch_add(1, std::memory_order_seq_cst);
        FShare.FDoze.wait_for(lock, std::chrono::milliseconds(1));
        FShare.FDozing.fetch_sub(1, std::memory_order_relaxed);
        lock.unlock();
        FStopped = FShare.Poll();
        return;
    }
    if (FWaits % WaitsBetweenPolls == 0)
        FStopped = FShare.Poll();
}
