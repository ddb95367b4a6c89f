// A run of a pattern over many generations with the block field, with the
// HashLife universe, or with the engine that the run itself shows to be the
// faster, switching as the pattern changes. Serves the command-line runner
// and the window's long jumps. Standard library only; one thread.
//
// How auto chooses. It first tries HashLife (as below) against a guess of
// the block engine's speed (0.1 microseconds a block and generation), with
// a quarter of what that guess gives for the whole run to spare (3 to 20 ms):
// regular patterns end there. Otherwise the run goes on with the block
// field, for a slice of time that doubles each round (2 ms first), and
// measures the block engine's speed. After each slice that does not finish
// the run, it tries HashLife from the current generation: it converts the field and advances the
// universe by steps that double in size (8 generations first). Each step
// has a deadline: the time the block engine would have needed for all the
// trial's generations so far at its measured speed per block, for the
// blocks the pattern has at each step, plus an eighth of the
// last slice as the price of the trial. A regular pattern (guns, breeders,
// spacefillers, anything that repeats in space and time) makes the memo hit
// and each step cost about the same, so HashLife runs ever further ahead of
// its deadlines and keeps the run to its end. A chaotic pattern makes the
// steps slow: the step that misses its deadline is dropped, the universe
// goes back to the block field at the last step done (or the field is kept,
// when none was), and the block engine goes on for a slice twice as long (at
// most 0.25 s). So a soup loses about an eighth of its time to trials, and a pattern
// that settles is taken over by HashLife within a round. A trial is not
// made when converting the field (timed at the last trial, per block) would
// take more than the time it may lose. A pattern that has left the
// block field's board stays with HashLife, and so does one the block field
// can take no further: at its board's edge or its memory budget.
#pragma once

#include "HashLifeUniverse.h"
#include "InfField.h"

#include <cstdint>
#include <functional>
#include <memory>

enum TLifeAlgorithm { laBlock, laHash, laAuto };

// Whether the block field can take the universe's pattern on: it lies on the
// field's board, and its blocks need no more memory than the universe may
// take. Auto keeps a pattern it cannot with HashLife.
bool FieldCanTakeOn(const THashLifeUniverse& Universe);

class TEngineRun {
public:
    // PerPass: generations per block pass (1 .. 8). HashBudget: the
    // universe's memory budget in bytes.
    TEngineRun(TLifeAlgorithm Algorithm, int16_t PerPass,
               int64_t HashBudget = DefaultHashLifeBudget());

    // Where the pattern is loaded: the field, or the universe after
    // LoadedIntoUniverse (for patterns that the field cannot hold).
    TInfiniteLifeField& Field() { return *FField; }
    THashLifeUniverse& Universe() { return FUniverse; }
    void LoadedIntoUniverse() { FInUniverse = true; }

    // The bytes the block run's two generations may hold (see GuardedPass);
    // without a budget set, as many as the machine gives.
    void SetFieldBudget(int64_t Bytes) { FFieldBudget = Bytes; }

    // The rule both engines run (Conway's at first); B0 rules throw, the
    // rule unchanged.
    void SetRule(const TLifeRule& Rule);
    const TLifeRule& Rule() const { return FUniverse.Rule(); }

    // How the block passes compute (see TInfiniteLifeField::TStepOptions).
    void SetStepOptions(const TInfiniteLifeField::TStepOptions& Options);

    // Advances Generations generations; Progress, when set, is told the
    // generations done so far now and then. With the block engine alone, a
    // TLimitError stops the run at the generation Progress was told last,
    // which the field then holds: the next pass would have crossed the
    // board's edge, or did not fit the budget or the field's limits.
    void Run(int64_t Generations, const std::function<void(int64_t Done)>& Progress = nullptr);

    // Whether the pattern now lives in the universe rather than the field.
    bool InUniverse() const { return FInUniverse; }
    // The pattern in the field: converted when it lives in the universe;
    // throws when it does not fit the field.
    const TInfiniteLifeField& ResultField();
    // The pattern in the universe: converted when it lives in the field.
    THashLifeUniverse& ResultUniverse();

    uint64_t Population() const;
    bool BoundingBox(TCellArea& Box) const;
    // Generations advanced by HashLife, and switches between the engines.
    int64_t HashGenerations() const { return FHashGenerations; }
    int32_t Switches() const { return FSwitches; }

private:
    double RunBlock(int64_t Until, double SliceSeconds);
    void RunHash(int64_t Generations);
    void RunAuto(int64_t Generations);
    bool TryHash(int64_t Until, double BlockSeconds, double Investment);
    void BackToField();
    int64_t BlockCount() const;
    void Report();

    TLifeAlgorithm FAlgorithm;
    int16_t FPerPass;
    std::unique_ptr<TInfiniteLifeField> FField;
    std::unique_ptr<TInfiniteLifeField> FSpare;
    THashLifeUniverse FUniverse;
    int64_t FFieldBudget = INT64_MAX;
    bool FInUniverse = false;
    int64_t FDone = 0; // generations of the current Run so far
    int64_t FHashGenerations = 0;
    int32_t FSwitches = 0;
    // What converting the field to the universe cost a block last time.
    double FConvertSecondsPerBlock = 2e-5;
    const std::function<void(int64_t)>* FProgress = nullptr;
};
