// Shares a HashLife step out on a crew of helper threads, for
// THashLifeUniverse. Standard library only.
//
// The results a node's result is made of are independent of one another:
// the nine subsquares' first halves, then the four squares' second halves.
// This thread computes the root's result as it would alone, but at the
// large nodes it hands those results out as jobs (HashLifeShare.h) to the
// helpers, which take jobs till the root's result is in, each a recursion
// of its own (THashLifeStep) making its nodes in slots of its own. Results
// are memoised in the shared store, so a square whose result one thread
// computed is known to all, and claimed while they are computed, so that
// no two threads compute one.
//
// The result is the node one thread makes: nodes are canonical, so every
// way of computing a square's result finds the same node.
//
// While the threads work, the store is shared: they stop together to
// collect it, keeping every result, when it grows large (see
// THashNodeStore::WantsToCollect). A thread that finds it full even so
// stops the others, and the step is done again by this thread alone, which
// collects as it needs, with the results the threads memoised.
//
// A shared step finds results of earlier steps, and must never find one for
// another step than its own (see THashNodeStore::ForgetResultsNotFor): the
// team forgets those when the step changes, which takes one pass over the
// nodes, and only then.
#pragma once

#include "HashLifeStep.h"
#include "HashNodeStore.h"

#include <cstdint>
#include <memory>

class TWorkCrew;

class THashLifeTeam {
public:
    // Main is the recursion this thread runs alone; its interrupt check,
    // circuit and counts are the team's.
    THashLifeTeam(THashNodeStore& Store, THashLifeStep& Main);
    ~THashLifeTeam();
    THashLifeTeam(const THashLifeTeam&) = delete;
    THashLifeTeam& operator=(const THashLifeTeam&) = delete;

    // Threads that work on a step, this one included: 1 (the default)
    // alone, 0 as many as the machine has cores to give (at most 8).
    void SetThreads(int32_t Threads) { FThreads = Threads; }
    int32_t Threads() const { return FThreads; }

    // Main.Result(Root, Step), with the work shared out where the tree is
    // tall enough for it to pay; throws THashLifeInterrupted like it.
    uint32_t Result(uint32_t Root, int Step);

private:
    bool SharedResult(TWorkCrew& Crew, uint32_t Root, int Step, uint32_t& Result);
    TWorkCrew* Crew();

    THashNodeStore& FStore;
    THashLifeStep& FMain;
    int32_t FThreads = 1;
    std::unique_ptr<TWorkCrew> FCrew;
    // The step every memoised result is for, twice its exponent and 1 for
    // an odd start; -1 when the store may hold results for others.
    int FSharedStep = -1;
};
