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

uint32_t THashLifeStep::Known(uint32_t Node, int Step) const {
    const THashNode& node = FStore.At(Node);
    const uint32_t result = LoadResult(node);
    if (result == 0 || LoadResultStep(node) != ResultStepOf(node.Level, Step, FOddStart))
        return 0;
    return result;
}

// The results of Nodes (one level) in Out, protected; with a share and
// large enough nodes, handed out to the other threads.
void THashLifeStep::Results(const uint32_t* Nodes, int Count, int Step, uint32_t* Out) {
    if (FShare != nullptr && FStore.At(Nodes[0]).Level >= FShare->SpawnLevel()) {
        SharedResults(Nodes, Count, Step, Out);
        return;
    }
    for (int index = 0; index < Count; ++index)
        Out[index] = Made(Result(Nodes[index], Step));
}

// The unknown results but one as jobs, that one here, then jobs till all
// are in. Returns only once no job of its own is left anywhere, as the jobs
// point into this frame.
void THashLifeStep::SharedResults(const uint32_t* Nodes, int Count, int Step, uint32_t* Out) {
    THashLifeJob jobs[9];
    std::atomic<int32_t> pending{0};
    int32_t handed = 0;
    int own = -1;
    for (int index = 0; index < Count; ++index) {
        if (const uint32_t known = Known(Nodes[index], Step); known != 0) {
            Out[index] = known;
            ++FRecalled;
        } else if (own < 0) {
            own = index;
        } else {
            jobs[handed++] = {Nodes[index], &Out[index], &pending};
        }
    }
    pending.store(handed, std::memory_order_relaxed);
    if (handed > 0)
        FShare->Push(jobs, static_cast<size_t>(handed));
    if (own >= 0) {
        try {
            Out[own] = Result(Nodes[own], Step);
        } catch (...) {
            FShare->Stop();
            Drain(pending);
            throw;
        }
    }
    Drain(pending);
    // A job skipped for the stop left its result unwritten.
    if (FShare->Stopped())
        throw THashLifeInterrupted();
}

void THashLifeStep::Drain(const std::atomic<int32_t>& Pending) {
    THashLifeJob job;
    for (uint32_t waits = 0; Pending.load(std::memory_order_acquire) > 0;) {
        if (FShare->Pop(job)) {
            Run(job);
            waits = 0;
            continue;
        }
        if (++waits % THashLifeShare::WaitsBetweenPolls == 0)
            FShare->Poll();
        THashLifeShare::Pause(waits);
    }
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
    if (Job.Pending != nullptr)
        Job.Pending->fetch_sub(1, std::memory_order_release);
}

uint32_t THashLifeStep::Result(uint32_t Node, int Step) {
    const THashNode& node = FStore.At(Node);
    const int level = node.Level;
    const auto generations = static_cast<uint8_t>(std::min(Step, level - 2));
    const uint8_t resultStep = ResultStepOf(level, Step, FOddStart);
    if (const uint32_t known = LoadResult(node); known != 0 && LoadResultStep(node) == resultStep) {
        ++FRecalled;
        return known;
    }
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
    // Nodes never move, so node still names the same slot.
    StoreResult(FStore.At(Node), result, resultStep);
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
