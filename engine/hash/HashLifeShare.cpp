#include "HashLifeShare.h"

THashLifeShare::THashLifeShare(THashNodeStore& Store, int Step, int SpawnLevel,
                               std::function<bool()> Interrupt)
    : FStore(Store), FStep(Step), FSpawnLevel(SpawnLevel), FInterrupt(std::move(Interrupt)),
      FCaller(std::this_thread::get_id()) {}

void THashLifeShare::Push(const THashLifeJob* Jobs, size_t Count) {
    const std::lock_guard<std::mutex> lock(FJobMutex);
    FJobs.insert(FJobs.end(), Jobs, Jobs + Count);
    FJobCount.store(FJobs.size(), std::memory_order_relaxed);
}

// The newest job: the smallest, most often, and the one whose nodes are
// still in this thread's cache.
bool THashLifeShare::Pop(THashLifeJob& Job) {
    if (FJobCount.load(std::memory_order_relaxed) == 0)
        return false;
    const std::lock_guard<std::mutex> lock(FJobMutex);
    if (FJobs.empty())
        return false;
    Job = FJobs.back();
    FJobs.pop_back();
    FJobCount.store(FJobs.size(), std::memory_order_relaxed);
    return true;
}

void THashLifeShare::SetFull() {
    FFull.store(true, std::memory_order_relaxed);
    Stop();
}

void THashLifeShare::Fail(std::exception_ptr Failure) {
    {
        const std::lock_guard<std::mutex> lock(FJobMutex);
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
