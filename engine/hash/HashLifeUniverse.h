// The HashLife universe: a Life pattern without an edge as one canonical
// quadtree, advanced by any number of generations in steps of powers of two.
// The second engine beside the block field, for long runs of regular
// patterns; it shows the universe interface, and the macrocell files and the
// conversions to and from the block field use its tree. Standard library
// only; a step may share its work out on helper threads (HashLifeTeam.h).
//
// The root is a node of level L >= 5 covering the square -2^(L-1) ..
// 2^(L-1) - 1 in both coordinates; it grows and shrinks as the pattern does.
// Coordinates are 64-bit: a pattern that leaves that range cannot be read
// by cell (BoundingBox and the visits throw), though it still runs.
#pragma once

#include "HashLifeStep.h"
#include "HashLifeTeam.h"
#include "HashNodeStore.h"
#include "LifeUniverse.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class THashLifeUniverse final : public TLifeUniverse {
public:
    explicit THashLifeUniverse(int64_t BudgetBytes = DefaultHashLifeBudget());

    // The signed 64-bit square.
    TCellArea Board() const override;
    // Every cell dead; the generation counter stays.
    void Clear() override;
    void SetCell(int64_t X, int64_t Y, bool Live) override;
    // A leaf's row at a time: a run costs a descent per eight of its cells.
    void SetRun(int64_t X, int64_t Y, int64_t Length, bool Live) override;
    // In one walk of the nodes that meet Area: those inside it become empty.
    void ClearWithin(const TCellArea& Area) override;
    // Area cleared, then a descent for each leaf of it that gets a live cell.
    void SetRowBitsWithin(const TCellArea& Area, const TRowBitsSource& Fill) override;
    bool Cell(int64_t X, int64_t Y) const override;

    // Advances Generations (>= 0) generations: one step for each set bit,
    // the largest first; a step refused for memory is taken in smaller ones
    // (halved as they need, the later steps no larger). Progress, when set,
    // is told the generations done so far after each step. A step
    // interrupted (see SetInterrupt), or refused for memory with a single
    // generation, throws and leaves the pattern as it was before that step.
    void Advance(int64_t Generations, const std::function<void(int64_t Done)>& Progress = nullptr);
    // One step of 2^Exponent generations, Exponent 0 .. 62; one refused for
    // memory throws TLimitError and leaves the pattern as it was.
    void AdvancePower(int Exponent);
    // The same step, asking Interrupt on the way: false when it said stop,
    // the pattern then as before the step. Interrupt is dropped afterwards,
    // however the step ends.
    bool AdvancePowerUnless(int Exponent, std::function<bool()> Interrupt);
    void SetInterrupt(std::function<bool()> Check) { FStep.SetInterrupt(std::move(Check)); }
    // Threads a step works on: 1 (the default) this one alone, 0 as many as
    // the machine has cores to give (see THashLifeTeam).
    void SetThreads(int32_t Threads) { FTeam.SetThreads(Threads); }
    int32_t Threads() const { return FTeam.Threads(); }
    // Advance with Control's progress and cancel: a cancelled step of a
    // power of two is dropped, the steps before it stay.
    int64_t Step(int64_t Generations, const TStepControl& Control = {}) override;

    // Generation counter: Advance adds to it, the rest leave it alone.
    // Setting it sets the parity of the cells' generation too.
    int64_t Generation() const override { return FGeneration; }
    void SetGeneration(int64_t Generation) override {
        FGeneration = Generation;
        FOddGeneration = (Generation & 1) != 0;
    }
    // Whether the cells are of an odd generation, which under a rule that
    // alternates (RulePhases.h) steps by the odd generation's rule. It goes
    // with the cells, apart from the counter, for the conversions from the
    // block field, which counts no generations.
    bool OddGeneration() const { return FOddGeneration; }
    void SetOddGeneration(bool Odd) { FOddGeneration = Odd; }
    // Another rule's table forgets every memoised result.
    const TLifeRule& Rule() const override { return FRule; }
    void SetRule(const TLifeRule& Rule) override;

    // Live cells; UINT64_MAX when there are that many or more.
    uint64_t Population() const override;
    // Non-empty squares of 2^Level cells a side at multiples of 2^Level
    // (Level 7: the block field's blocks the pattern would take).
    uint64_t SquareCount(int Level) const;
    // The smallest rectangle holding every live cell; false when none live.
    bool BoundingBox(TCellArea& Box) const override;
    // From a hash kept for each node as it is first asked for (forgotten
    // when the store collects): a step makes few nodes, so that hashing
    // every generation of a run costs what the step does.
    bool CellsHash(uint64_t& Hash) const override;
    // From the tree, a strip of nodes at a time (HashLifeWalk.cpp): the
    // walk holds the non-empty nodes of one row of squares per level, and
    // visits only those that meet Area.
    void VisitRunsWithin(const TCellArea& Area, const TRunVisitor& Visit) const override;
    void VisitSquaresWithin(int Level, const TCellArea& Area,
                            const TSquareVisitor& Visit) const override;
    // The same walk, each row's leaves' bytes shifted into place.
    void VisitRowBitsWithin(const TCellArea& Area, const TRowBitsVisitor& Visit) const override;
    // Every non-empty leaf (8 x 8 cells, see HashNodeStore.h) with its top left cell.
    void VisitLeaves(const std::function<void(int64_t X, int64_t Y, uint64_t Bits)>& Visit) const;

    // The quadtree itself, for the conversions and the macrocell files.
    THashNodeStore& Store() { return FStore; }
    const THashNodeStore& Store() const { return FStore; }
    uint32_t Root() const { return FRoot; }
    int RootLevel() const { return FStore.At(FRoot).Level; }
    // Makes Node the pattern: a node of level 4 or more as the root, centred
    // on cell (0, 0) as described above; a leaf as the cells 0 .. 7 of both
    // coordinates.
    void SetPattern(uint32_t Node);

    // Results computed and found memoised by all steps so far.
    int64_t ResultsComputed() const { return FStep.Computed(); }
    int64_t ResultsRecalled() const { return FStep.Recalled(); }
    // How often Advance took a step refused for memory in smaller ones.
    int64_t StepsHalved() const { return FStepsHalved; }

private:
    uint64_t NodeCellsHash(uint32_t Node) const;
    void SetRoot(uint32_t Node);
    void Expand();
    void Shrink();
    bool OnlyInCentre() const;
    void Reach(int64_t X, int64_t Y);

    THashNodeStore FStore;
    THashLifeStep FStep;
    THashLifeTeam FTeam;
    TLifeRule FRule;
    // The circuits of the rules that step from an even and an odd generation.
    std::shared_ptr<const TRuleCircuit> FCircuits[2];
    uint32_t FRoot;
    // The nodes' cell hashes, seen from their top left, and the store's
    // collections when they were begun: a collection may reuse an index.
    mutable std::unordered_map<uint32_t, uint64_t> FCellsHashes;
    mutable int64_t FCellsHashCollections = -1;
    // The population counted last, of which root, and the collections then:
    // a window asks after each frame from the status bar, the plot and the
    // step-back store, and one count of the tree serves them all.
    mutable uint64_t FPopulation = 0;
    mutable uint32_t FPopulationRoot = 0;
    mutable int64_t FPopulationCollections = -1;
    int64_t FGeneration = 0;
    int64_t FStepsHalved = 0;
    bool FOddGeneration = false;
};
