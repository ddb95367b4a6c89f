// The HashLife recursion: the result of a node, its centre some generations
// ahead, computed from the results of smaller nodes and memoised in the node.
// Serves THashLifeUniverse. Standard library only.
//
// The algorithm's two tricks. First, space: a node of level k (2^k cells a
// side) determines its centre (2^(k-1) a side) for 2^(k-2) generations, as
// no cell outside can reach the centre in that time; nodes are canonical
// (HashNodeStore), so that result is computed once per distinct square and
// kept in the node. Second, time: the result of level k comes from nine
// overlapping subsquares of level k - 1, each advanced 2^(k-3) generations by
// their own results, combined into four squares of level k - 1 that are
// advanced 2^(k-3) generations more: two half steps of the level below make
// the full step, and a pattern that repeats in space and time costs little
// however far it is run.
//
// Steps smaller than the full one: with a step of 2^s generations, nodes of
// level s + 2 and below take their full step; above, the nine subsquares are
// advanced 2^s and their centres joined, without the second half step. A node
// records the step its result is for (ResultStep, min(s, k - 2)), so that
// runs with different steps share all the results they can and never take a
// wrong one.
//
// Leaves are 8 x 8 cells; the result of a level 4 node (four leaves, 16 x 16
// cells) comes from the block engine's bit-parallel row step, under the
// rules of SetCircuits.
//
// A rule that alternates (RulePhases.h) steps an even and an odd generation
// by different rules. Every result a step asks for starts where the step
// does or a multiple of 4 generations later (half steps of 4 or more, or
// none), so one parity holds for all of them: the step's own, which the
// results it computes are recorded with.
//
// Invariant: the node a call works on is protected or reachable from a
// protected node; the call protects what it makes while it runs, and the
// result it returns is the caller's to protect. A step that shares the store
// with other threads (made with slots and a share, see HashLifeShare.h)
// protects on a stack of its own, in its slots; where it polls the share it
// holds nothing else but memoised results of protected nodes, which the
// threads' collections keep.
#pragma once

#include "HashLifeShare.h"
#include "HashNodeStore.h"

#include <cstdint>
#include <functional>
#include <stdexcept>

class TRuleCircuit;

// Thrown out of a step when its interrupt check says stop; the universe is
// left as it was before the step.
class THashLifeInterrupted : public std::runtime_error {
public:
    THashLifeInterrupted() : std::runtime_error("HashLife step interrupted") {}
};

class THashLifeStep {
public:
    // Slots and Share, when given, are the ones this step makes its nodes in
    // and shares its work through while other threads share the store, as
    // the share's thread Thread.
    explicit THashLifeStep(THashNodeStore& Store, THashNodeStore::TSlots* Slots = nullptr,
                           THashLifeShare* Share = nullptr, size_t Thread = 0)
        : FStore(Store), FSlots(Slots), FShare(Share), FThread(Thread) {}

    // The circuits the leaves are advanced with from an even and from an odd
    // generation, nullptr for Conway's rule. The results memoised in the
    // nodes are the old rule's: the caller forgets them.
    void SetCircuits(const TRuleCircuit* Even, const TRuleCircuit* Odd) {
        FCircuits[0] = Even;
        FCircuits[1] = Odd;
    }
    // The parity of the generation the next steps start from.
    void SetOddStart(bool Odd) { FOddStart = Odd && FCircuits[0] != FCircuits[1]; }
    // Takes Other's circuits and parity, for a step that shares Other's work.
    void TakeRuleFrom(const THashLifeStep& Other) {
        FCircuits[0] = Other.FCircuits[0];
        FCircuits[1] = Other.FCircuits[1];
        FOddStart = Other.FOddStart;
    }
    bool OddStart() const { return FOddStart; }

    // The centre of Node (level 4 or more) advanced 2^min(Step, level - 2) generations.
    uint32_t Result(uint32_t Node, int Step);
    // With a share: runs Job, whatever it throws ending the shared step, and
    // counts it done (when it has a counter).
    void Run(const THashLifeJob& Job);
    // Whether the interrupt check asks to stop now.
    bool InterruptWanted() const { return FInterrupt && FInterrupt(); }

    // Called every few hundred results computed; returning true throws
    // THashLifeInterrupted out of the step. Empty: never.
    void SetInterrupt(std::function<bool()> Check) { FInterrupt = std::move(Check); }

    // Results computed and results found memoised so far; Count adds another step's.
    int64_t Computed() const { return FComputed; }
    int64_t Recalled() const { return FRecalled; }
    void Count(const THashLifeStep& Other) {
        FComputed += Other.FComputed;
        FRecalled += Other.FRecalled;
    }

private:
    uint32_t BaseResult(const THashNode& Node, int Generations);
    uint32_t FullResult(uint32_t Node, int Step);
    uint32_t PartResult(uint32_t Node, int Step);
    uint32_t ClaimResult(uint32_t Node, int Step);
    uint32_t Compute(uint32_t Node, int Step);
    void Results(const uint32_t* Nodes, int Count, int Step, uint32_t* Out);
    void SharedResults(const uint32_t* Nodes, int Count, int Step, uint32_t* Out);
    void Drain(const std::atomic<int32_t>& Pending, int Below);
    void Subsquares(uint32_t Node, uint32_t* Nine);
    uint32_t Centre(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest, uint32_t SouthEast);
    uint32_t Interior(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                      uint32_t SouthEast) {
        return FStore.Interior(NorthWest, NorthEast, SouthWest, SouthEast, FSlots);
    }
    uint32_t Made(uint32_t Index) {
        if (FSlots == nullptr)
            FStore.Protect(Index);
        else
            FSlots->Protected.push_back(Index);
        return Index;
    }
    size_t Depth() const { return FSlots == nullptr ? FStore.Depth() : FSlots->Protected.size(); }
    void Unprotect(size_t Depth) {
        if (FSlots == nullptr)
            FStore.Unprotect(Depth);
        else
            FSlots->Protected.resize(Depth);
    }
    void Poll();

    THashNodeStore& FStore;
    THashNodeStore::TSlots* FSlots;
    THashLifeShare* FShare;
    size_t FThread;
    const TRuleCircuit* FCircuits[2] = {nullptr, nullptr};
    bool FOddStart = false;
    std::function<bool()> FInterrupt;
    int64_t FComputed = 0;
    int64_t FRecalled = 0;
};

// The 8 x 8 cells at the centre of four leaves laid out as a 16 x 16 square,
// advanced Generations (0 .. 4) generations under Circuit's rule (nullptr:
// Conway's); with Then, under Circuit's and Then's rules in turn.
uint64_t LeafCentre(uint64_t NorthWest, uint64_t NorthEast, uint64_t SouthWest, uint64_t SouthEast,
                    int Generations, const TRuleCircuit* Circuit = nullptr);
uint64_t LeafCentre(uint64_t NorthWest, uint64_t NorthEast, uint64_t SouthWest, uint64_t SouthEast,
                    int Generations, const TRuleCircuit* Circuit, const TRuleCircuit* Then);
