#include "HashLifeTeam.h"

#include "HashLifeShare.h"
#include "WorkCrew.h"

#include <system_error>
#include <vector>

namespace {

// Nodes this large or larger hand their results out while a thread waits
// for work: a smaller one costs little more than handing it out, and the
// smaller the jobs, the sooner the large nodes that wait for them are done.
constexpr int SpawnLevel = 6;
// A root smaller than this is not worth waking the helpers for.
constexpr int SmallestSharedRoot = SpawnLevel + 2;

struct TWorker {
    TWorker(THashNodeStore& Store, THashLifeShare& Share, size_t Thread)
        : Step(Store, &Slots, &Share, Thread) {}
    THashNodeStore::TSlots Slots;
    THashLifeStep Step;
};

} // namespace

THashLifeTeam::THashLifeTeam(THashNodeStore& Store, THashLifeStep& Main)
    : FStore(Store), FMain(Main) {}

THashLifeTeam::~THashLifeTeam() = default;

// Started on first use and again when the thread count changes; nullptr
// when this thread is to work alone or no helper can start.
TWorkCrew* THashLifeTeam::Crew() {
    const int32_t helpers = FThreads > 0 ? FThreads - 1 : TWorkCrew::DefaultHelpers();
    if (FCrew != nullptr && FCrew->Helpers() == helpers)
        return FCrew.get();
    FCrew.reset();
    if (helpers <= 0)
        return nullptr;
    try {
        FCrew = std::make_unique<TWorkCrew>(helpers);
    } catch (const std::system_error&) {
        FCrew.reset();
    }
    return FCrew.get();
}

uint32_t THashLifeTeam::Result(uint32_t Root, int Step) {
    TWorkCrew* crew = FStore.At(Root).Level >= SmallestSharedRoot ? Crew() : nullptr;
    uint32_t result = 0;
    if (crew != nullptr && SharedResult(*crew, Root, Step, result))
        return result;
    if (2 * Step + (FMain.OddStart() ? 1 : 0) != FSharedStep)
        FSharedStep = -1;
    return FMain.Result(Root, Step);
}

// False when a thread found the store full; throws THashLifeInterrupted
// when the interrupt check asked to stop, or what a thread threw.
bool THashLifeTeam::SharedResult(TWorkCrew& Crew, uint32_t Root, int Step, uint32_t& Result) {
    FStore.PrepareSharing();
    const int sharedStep = 2 * Step + (FMain.OddStart() ? 1 : 0);
    if (sharedStep != FSharedStep) {
        FStore.ForgetResultsNotFor(Step, FMain.OddStart());
        FSharedStep = sharedStep;
    }
    const size_t threads = static_cast<size_t>(Crew.Helpers()) + 1;
    THashLifeShare share(FStore, Step, SpawnLevel, threads,
                         [this] { return FMain.InterruptWanted(); });
    std::vector<std::unique_ptr<TWorker>> workers;
    for (size_t thread = 0; thread < threads; ++thread) {
        workers.push_back(std::make_unique<TWorker>(FStore, share, thread));
        workers.back()->Step.TakeRuleFrom(FMain);
    }
    std::atomic<bool> done{false};
    // Task 0 is this thread's (the crew's first slice), the others wait for
    // jobs till the root's result is in.
    const std::function<void(size_t)> task = [&](size_t Index) {
        THashLifeStep& step = workers[Index]->Step;
        share.Enter(workers[Index]->Slots);
        if (Index == 0) {
            const THashLifeJob root{Root, FStore.At(Root).Level, &Result, nullptr};
            step.Run(root);
            done.store(true, std::memory_order_release);
            share.Wake();
        } else {
            THashLifeWait wait(share, Index, MaxNodeLevel + 1, true);
            THashLifeJob job;
            while (!done.load(std::memory_order_acquire))
                if (wait.Take(job))
                    step.Run(job);
        }
        share.Leave();
    };
    Crew.Run(threads, task);
    for (const std::unique_ptr<TWorker>& worker : workers) {
        FStore.GiveBack(worker->Slots);
        FMain.Count(worker->Step);
    }
    FStore.Tidy();
    if (share.Failure() != nullptr)
        std::rethrow_exception(share.Failure());
    if (share.Full())
        return false;
    if (share.Stopped())
        throw THashLifeInterrupted();
    return true;
}
