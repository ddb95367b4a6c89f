#include "HashLifeStep.h"

#include "LifeFastKernel.h"

#include <algorithm>

namespace {

enum TQuadrant { qdNorthWest, qdNorthEast, qdSouthWest, qdSouthEast };

uint64_t LeafRow(uint64_t Leaf, int Row) {
    return (Leaf >> (56 - 8 * Row)) & 0xFF;
}

// How many results are computed between two interrupt checks.
constexpr int64_t PollInterval = 256;

} // namespace

uint64_t LeafCentre(uint64_t NorthWest, uint64_t NorthEast, uint64_t SouthWest, uint64_t SouthEast,
                    int Generations, const TRuleCircuit* Circuit) {
    return LeafCentre(NorthWest, NorthEast, SouthWest, SouthEast, Generations, Circuit, Circuit);
}

uint64_t LeafCentre(uint64_t NorthWest, uint64_t NorthEast, uint64_t SouthWest, uint64_t SouthEast,
                    int Generations, const TRuleCircuit* Circuit, const TRuleCircuit* Then) {
    uint64_t rows[16];
    for (int row = 0; row < 8; ++row) {
        rows[row] = LeafRow(NorthWest, row) << 8 | LeafRow(NorthEast, row);
        rows[row + 8] = LeafRow(SouthWest, row) << 8 | LeafRow(SouthEast, row);
    }
    if (Circuit == Then) {
        AdvanceNarrowInner(rows, 16, 0xFFFF, Generations, Circuit);
    } else {
        // A generation at a time: each pass leaves the outer rows and
        // columns stale, one more of them each time, still short of the centre.
        for (int generation = 0; generation < Generations; ++generation)
            AdvanceNarrowInner(rows, 16, 0xFFFF, 1, generation % 2 == 0 ? Circuit : Then);
    }
    uint64_t centre = 0;
    for (int row = 0; row < 8; ++row)
        centre |= ((rows[row + 4] >> 4) & 0xFF) << (56 - 8 * row);
    return centre;
}

void THashLifeStep::Poll() {
    if (++FComputed % PollInterval != 0)
        return;
    if (FShare != nullptr ? FShare->Poll() : FInterrupt && FInterrupt())
        throw THashLifeInterrupted();
}

// The results of Nodes (one level) in Out, protected; with a share and
// large enough nodes, handed out to the other threads while one of them
// waits for work.
void THashLifeStep::Results(const uint32_t* Nodes, int Count, int Step, uint32_t* Out) {
    if (FShare != nullptr && FShare->Hungry() &&
        FStore.At(Nodes[0]).Level >= FShare->SpawnLevel()) {
        SharedResults(Nodes, Count, Step, Out);
        return;
    }
    for (int index = 0; index < Count; ++index)
        Out[index] = Made(Result(Nodes[index], Step));
}

// The unknown results but one as jobs, that one here, then the ones other
// threads claimed, then jobs till all are in. Returns only once no job of
// its own is left anywhere, as the jobs point into this frame.
void THashLifeStep::SharedResults(const uint32_t* Nodes, int Count, int Step, uint32_t* Out) {
    const int level = FStore.At(Nodes[0]).Level;
    THashLifeJob jobs[9];
    std::atomic<int32_t> pending{0};
    int32_t handed = 0;
    int own = -1;
    uint32_t claimed = 0;
    for (int index = 0; index < Count; ++index) {
        const uint32_t known = LoadResult(FStore.At(Nodes[index]));
        if (known == ClaimedResult) {
            claimed |= 1u << index;
        } else if (known != 0) {
            Out[index] = known;
            ++FRecalled;
        } else if (own < 0) {
            own = index;
        } else {
            jobs[handed++] = {Nodes[index], level, &Out[index], &pending};
        }
    }
    pending.store(handed, std::memory_order_relaxed);
    if (handed > 0)
        FShare->Push(jobs, static_cast<size_t>(handed), FThread);
    try {
        if (own >= 0)
            Out[own] = Result(Nodes[own], Step);
        for (int index = 0; index < Count; ++index)
            if ((claimed >> index & 1) != 0)
                Out[index] = Result(Nodes[index], Step);
    } catch (...) {
        FShare->Stop();
        Drain(pending, level + 1);
        throw;
    }
    Drain(pending, level + 1);
    // A job skipped for the stop left its result unwritten.
    if (FShare->Stopped())
        throw THashLifeInterrupted();
}

void THashLifeStep::Drain(const std::atomic<int32_t>& Pending, int Below) {
    THashLifeWait wait(*FShare, FThread, Below, true);
    THashLifeJob job;
    while (Pending.load(std::memory_order_acquire) > 0)
        if (wait.Take(job))
            Run(job);
}

void THashLifeStep::Run(const THashLifeJob& Job) {
    if (!FShare->Stopped()) {
        // What a job that throws protected stays no longer.
        const size_t depth = Depth();
        try {
            *Job.Out = Result(Job.Node, FShare->Step());
        } catch (const THashLifeInterrupted&) {
            FShare->Stop();
        } catch (const THashStoreFull&) {
            FShare->SetFull();
        } catch (...) {
            FShare->Fail(std::current_exception());
        }
        Unprotect(depth);
    }
    // The last one wakes the step that handed the jobs out.
    if (Job.Pending != nullptr && Job.Pending->fetch_sub(1, std::memory_order_release) == 1)
        FShare->Wake();
}

uint32_t THashLifeStep::Result(uint32_t Node, int Step) {
    const THashNode& node = FStore.At(Node);
    const uint32_t known = LoadResult(node);
    if (known != 0 && known != ClaimedResult &&
        LoadResultStep(node) == ResultStepOf(node.Level, Step, FOddStart)) {
        ++FRecalled;
        return known;
    }
    if (FShare != nullptr)
        return ClaimResult(Node, Step);
    const uint32_t result = Compute(Node, Step);
    // Nodes never move, so node still names the same slot.
    StoreResult(FStore.At(Node), result, ResultStepOf(node.Level, Step, FOddStart));
    return result;
}

// With a share: computed here once this thread has claimed the node, else
// the claimant's, waited for while running jobs smaller than the node's
// parent. In a shared step every result in the store is for its step.
uint32_t THashLifeStep::ClaimResult(uint32_t Node, int Step) {
    THashNode& node = FStore.At(Node);
    std::atomic_ref<uint32_t> slot(node.Result);
    // A large node's claimant wakes its waiters, a small one's is soon done.
    const bool large = node.Level >= FShare->SpawnLevel();
    THashLifeWait wait(*FShare, FThread, node.Level + 1, large);
    THashLifeJob job;
    for (;;) {
        uint32_t seen = 0;
        if (slot.compare_exchange_strong(seen, ClaimedResult, std::memory_order_relaxed,
                                         std::memory_order_acquire))
            break;
        if (seen != ClaimedResult) {
            ++FRecalled;
            return seen;
        }
        if (wait.Take(job))
            Run(job);
        else if (wait.Stopped())
            throw THashLifeInterrupted();
    }
    uint32_t result = 0;
    try {
        result = Compute(Node, Step);
    } catch (...) {
        slot.store(0, std::memory_order_relaxed);
        throw;
    }
    StoreResult(node, result, ResultStepOf(node.Level, Step, FOddStart));
    if (large)
        FShare->Wake();
    return result;
}

// The result of a node whose result is not known yet.
uint32_t THashLifeStep::Compute(uint32_t Node, int Step) {
    const THashNode& node = FStore.At(Node);
    const int level = node.Level;
    const auto generations = static_cast<uint8_t>(std::min(Step, level - 2));
    Poll();
    const size_t depth = Depth();
    uint32_t result = 0;
    if (level == LeafLevel + 1)
        result = BaseResult(node, 1 << generations);
    else if (generations == level - 2)
        result = FullResult(Node, Step);
    else
        result = PartResult(Node, Step);
    Unprotect(depth);
    return result;
}

uint32_t THashLifeStep::BaseResult(const THashNode& Node, int Generations) {
    const auto leaf = [&](int Quadrant) {
        return THashNodeStore::LeafBits(FStore.At(Node.Child[Quadrant]));
    };
    return FStore.Leaf(LeafCentre(leaf(qdNorthWest), leaf(qdNorthEast), leaf(qdSouthWest),
                                  leaf(qdSouthEast), Generations, FCircuits[FOddStart ? 1 : 0],
                                  FCircuits[FOddStart ? 0 : 1]),
                       FSlots);
}

// The nine overlapping subsquares of half the side, row by row, protected.
void THashLifeStep::Subsquares(uint32_t Node, uint32_t* Nine) {
    const uint32_t* quadrant = FStore.At(Node).Child;
    const uint32_t* nw = FStore.At(quadrant[qdNorthWest]).Child;
    const uint32_t* ne = FStore.At(quadrant[qdNorthEast]).Child;
    const uint32_t* sw = FStore.At(quadrant[qdSouthWest]).Child;
    const uint32_t* se = FStore.At(quadrant[qdSouthEast]).Child;
    FStore.PrefetchInterior(nw[qdNorthEast], ne[qdNorthWest], nw[qdSouthEast], ne[qdSouthWest]);
    FStore.PrefetchInterior(nw[qdSouthWest], nw[qdSouthEast], sw[qdNorthWest], sw[qdNorthEast]);
    FStore.PrefetchInterior(nw[qdSouthEast], ne[qdSouthWest], sw[qdNorthEast], se[qdNorthWest]);
    FStore.PrefetchInterior(ne[qdSouthWest], ne[qdSouthEast], se[qdNorthWest], se[qdNorthEast]);
    FStore.PrefetchInterior(sw[qdNorthEast], se[qdNorthWest], sw[qdSouthEast], se[qdSouthWest]);
    Nine[0] = quadrant[qdNorthWest];
    Nine[1] = Made(Interior(nw[qdNorthEast], ne[qdNorthWest], nw[qdSouthEast], ne[qdSouthWest]));
    Nine[2] = quadrant[qdNorthEast];
    Nine[3] = Made(Interior(nw[qdSouthWest], nw[qdSouthEast], sw[qdNorthWest], sw[qdNorthEast]));
    Nine[4] = Made(Interior(nw[qdSouthEast], ne[qdSouthWest], sw[qdNorthEast], se[qdNorthWest]));
    Nine[5] = Made(Interior(ne[qdSouthWest], ne[qdSouthEast], se[qdNorthWest], se[qdNorthEast]));
    Nine[6] = quadrant[qdSouthWest];
    Nine[7] = Made(Interior(sw[qdNorthEast], se[qdNorthWest], sw[qdSouthEast], se[qdSouthWest]));
    Nine[8] = quadrant[qdSouthEast];
}

// Two half steps: the nine subsquares' results, joined in four overlapping
// squares, and those squares' results.
uint32_t THashLifeStep::FullResult(uint32_t Node, int Step) {
    uint32_t nine[9];
    Subsquares(Node, nine);
    uint32_t half[9];
    Results(nine, 9, Step, half);
    FStore.PrefetchInterior(half[0], half[1], half[3], half[4]);
    FStore.PrefetchInterior(half[1], half[2], half[4], half[5]);
    FStore.PrefetchInterior(half[3], half[4], half[6], half[7]);
    FStore.PrefetchInterior(half[4], half[5], half[7], half[8]);
    const uint32_t squares[4] = {Made(Interior(half[0], half[1], half[3], half[4])),
                                 Made(Interior(half[1], half[2], half[4], half[5])),
                                 Made(Interior(half[3], half[4], half[6], half[7])),
                                 Made(Interior(half[4], half[5], half[7], half[8]))};
    uint32_t quarters[4];
    Results(squares, 4, Step, quarters);
    return Interior(quarters[0], quarters[1], quarters[2], quarters[3]);
}

// The centre of the square that four nodes of one level make.
uint32_t THashLifeStep::Centre(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                               uint32_t SouthEast) {
    const THashNode& nw = FStore.At(NorthWest);
    const THashNode& ne = FStore.At(NorthEast);
    const THashNode& sw = FStore.At(SouthWest);
    const THashNode& se = FStore.At(SouthEast);
    if (nw.Level == LeafLevel)
        return FStore.Leaf(LeafCentre(THashNodeStore::LeafBits(nw), THashNodeStore::LeafBits(ne),
                                      THashNodeStore::LeafBits(sw), THashNodeStore::LeafBits(se),
                                      0),
                           FSlots);
    return Interior(nw.Child[qdSouthEast], ne.Child[qdSouthWest], sw.Child[qdNorthEast],
                    se.Child[qdNorthWest]);
}

// One advance of the nine subsquares by the whole step; the centres of the
// four squares they make are the result's quadrants.
uint32_t THashLifeStep::PartResult(uint32_t Node, int Step) {
    uint32_t nine[9];
    Subsquares(Node, nine);
    uint32_t moved[9];
    Results(nine, 9, Step, moved);
    const uint32_t northWest = Made(Centre(moved[0], moved[1], moved[3], moved[4]));
    const uint32_t northEast = Made(Centre(moved[1], moved[2], moved[4], moved[5]));
    const uint32_t southWest = Made(Centre(moved[3], moved[4], moved[6], moved[7]));
    const uint32_t southEast = Made(Centre(moved[4], moved[5], moved[7], moved[8]));
    return Interior(northWest, northEast, southWest, southEast);
}
