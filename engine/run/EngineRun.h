// A run of a pattern over many generations with the block field, with the
// HashLife universe, or with the engine that the run itself shows to be the
// faster, switching as the pattern changes. Serves the command-line runner
// and the window, which keeps its pattern in a run and shows it between the
// parts of a run (Begin, RunTo). Standard library only; one thread.
//
// Auto starts with the engine that holds the pattern and switches as the
// choice (EngineChoice.h) says from what the engines measure on the way.
// In HashLife it advances by steps that double in size (8 generations
// first), each stopped when it takes longer than the choice allows. A
// pattern that has left the block field's board stays with HashLife, and so
// does one the block field can take no further: at its board's edge or its
// memory budget.
#pragma once

#include "BlockUniverse.h"
#include "EngineChoice.h"
#include "HashLifeUniverse.h"
#include "InfField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

enum TLifeAlgorithm { laBlock, laHash, laAuto };

// A run stopped because its cancel check asked for it.
class TRunCancelled : public std::runtime_error {
public:
    TRunCancelled() : std::runtime_error("The run was cancelled") {}
};

// Whether the block field can take the universe's pattern on: it lies on the
// field's board, its blocks need no more memory than the universe may take,
// and they fit the field's limits of rows and of blocks in a row. Auto
// keeps a pattern it cannot with HashLife.
bool FieldCanTakeOn(const THashLifeUniverse& Universe);

// An empty universe under Rule in Engine, or in the block engine for a
// bounded grid, which HashLife refuses.
std::unique_ptr<TLifeUniverse> NewUniverse(TLifeEngine Engine, const TLifeRule& Rule);

// The run is a universe of its own: its cells are those of the engine that
// holds the pattern now (a change to them between the parts of a run begins
// its choice anew), its counter goes on with the runs, and its step is a run.
class TEngineRun final : public TLifeUniverse {
public:
    // PerPass: generations per block pass (1 .. 8). HashBudget: the
    // universe's memory budget in bytes.
    TEngineRun(TLifeAlgorithm Algorithm, int16_t PerPass,
               int64_t HashBudget = DefaultHashLifeBudget());

    // Where the pattern is loaded and edited: the field, into which a
    // pattern that lives in the universe is brought back first (a
    // TQuorvanError, nothing changed, when the field cannot hold it); or the
    // universe after LoadedIntoUniverse (for patterns that the field cannot hold).
    TInfiniteLifeField& Field();
    THashLifeUniverse& Universe() { return FUniverse; }
    void LoadedIntoUniverse();

    // The bytes the block run's two generations may hold (see GuardedPass);
    // without a budget set, as many as the machine gives.
    void SetFieldBudget(int64_t Bytes) { FFieldBudget = Bytes; }

    // The rule both engines run (Conway's at first). A rule on a bounded
    // grid runs with the block engine alone, whichever engine was asked
    // for; HashLife refuses it.
    void SetRule(const TLifeRule& Rule) override;
    // The parity of the loaded pattern's generation, by which a rule that
    // alternates (RulePhases.h) steps it; even at first.
    void SetOddGeneration(bool Odd);
    const TLifeRule& Rule() const override { return FRule; }

    // How the block passes compute (see TInfiniteLifeField::TStepOptions),
    // and the threads HashLife shares its steps out on when they say how many.
    void SetStepOptions(const TInfiniteLifeField::TStepOptions& Options);
    // The threads both engines compute on: 0 for as many as the machine
    // usefully has; the block passes keep their other options.
    void SetThreads(int16_t Threads);

    // Advances Generations generations; Progress, when set, is told the
    // generations done so far now and then. With the block engine alone, a
    // TLimitError stops the run at the generation Progress was told last,
    // which the field then holds: the next pass would have crossed the
    // board's edge, or did not fit the budget or the field's limits.
    void Run(int64_t Generations, const std::function<void(int64_t Done)>& Progress = nullptr);

    // A run in parts, for a caller that shows the pattern between them.
    // Begin sets the run's length, from which the choice reckons; RunTo goes
    // on to Until generations of it (at most its length), the engines choosing
    // as in one Run, and returns the generations done so far: fewer when
    // Pause, asked after each block pass and HashLife step (not before the
    // first; also after a step given up, see SetLongestStep), says to stop
    // there. Errors as Run's.
    void Begin(int64_t Generations);
    int64_t RunTo(int64_t Until, const std::function<bool()>& Pause = nullptr);
    int64_t Done() const { return FBase + FDone; }

    // HashLife steps of at most about Seconds, for a caller that answers its
    // user between steps: a longer one is given up and taken again at most
    // as large as the last step done; steps grow while one of twice the
    // size would likely fit, and shrink when one of the same size might
    // not. 0: no limit.
    void SetLongestStep(double Seconds) { FLongestStep = Seconds; }

    // Whether the pattern now lives in the universe rather than the field.
    bool InUniverse() const { return FInUniverse; }
    // The pattern in the field: converted when it lives in the universe;
    // throws when it does not fit the field.
    const TInfiniteLifeField& ResultField();
    // Replaces Copy's pattern with the result, as ResultField gives it.
    void CopyResultTo(TBlockUniverse& Copy);
    // A universe of its own with the pattern, the rule and the counter, in
    // Engine (the block engine for a bounded grid, which HashLife refuses),
    // for a search or a recomputation that leaves the run as it is. Throws,
    // as ResultField does, when the block engine cannot hold the pattern.
    std::unique_ptr<TLifeUniverse> Copy(TLifeEngine Engine);
    // The pattern in the universe: converted when it lives in the field.
    THashLifeUniverse& ResultUniverse();

    // The counter: set, and advanced by every run; setting it also sets the
    // parity (SetOddGeneration).
    int64_t Generation() const override { return FGenerationAtBegin + Done(); }
    void SetGeneration(int64_t Generation) override;
    // A Run of Generations with Control's progress and cancel; the
    // generations done.
    int64_t Step(int64_t Generations, const TStepControl& Control = {}) override;

    // The cells of the engine that holds the pattern.
    TCellArea Board() const override { return Cells().Board(); }
    bool Cell(int64_t X, int64_t Y) const override { return Cells().Cell(X, Y); }
    void SetCell(int64_t X, int64_t Y, bool Live) override;
    void SetRun(int64_t X, int64_t Y, int64_t Length, bool Live) override;
    void Clear() override;
    void ClearWithin(const TCellArea& Area) override;
    void SetRowBitsWithin(const TCellArea& Area, const TRowBitsSource& Fill) override;
    uint64_t Population() const override { return Cells().Population(); }
    bool BoundingBox(TCellArea& Box) const override { return Cells().BoundingBox(Box); }
    void VisitRunsWithin(const TCellArea& Area, const TRunVisitor& Visit) const override {
        Cells().VisitRunsWithin(Area, Visit);
    }
    void VisitSquaresWithin(int Level, const TCellArea& Area,
                            const TSquareVisitor& Visit) const override {
        Cells().VisitSquaresWithin(Level, Area, Visit);
    }
    void VisitRowBitsWithin(const TCellArea& Area, const TRowBitsVisitor& Visit) const override {
        Cells().VisitRowBitsWithin(Area, Visit);
    }
    void VisitSquareBitsWithin(int Level, const TCellArea& Area,
                               const TRowBitsVisitor& Visit) const override {
        Cells().VisitSquareBitsWithin(Level, Area, Visit);
    }
    // Room for a read pattern: the field's, and where the field's shape
    // alone stops it (its lines, the blocks of one, its 32-bit board or
    // count), HashLife's, which then takes the pattern, unless the rule
    // bounds the grid. A picture is checked by the field's pixel checks
    // (WidestPattern, the placed RoomCheck) as it is decoded; one they
    // refuse for its shape is read as runs instead (PatternFile.h).
    int64_t WidestPattern() const override { return FBlock.WidestPattern(); }
    std::unique_ptr<TRoomCheck> RoomCheck(TRoomCheckKind Kind, int64_t MemoryBudget) const override;
    void RequireRoom(const TPlacedRows& Pattern, int64_t MemoryBudget) const override;
    void PlaceRows(const TPlacedRows& Pattern) override;

    // Generations advanced by HashLife, and switches between the engines.
    int64_t HashGenerations() const { return FHashGenerations; }
    int32_t Switches() const { return FSwitches; }

    // Asked now and then while a Run goes (after each block pass, within
    // HashLife's steps); true stops the run with TRunCancelled, the pattern
    // whole at the generation Progress was told last.
    void SetCancel(std::function<bool()> Cancel) { FCancel = std::move(Cancel); }

    // Told of each switch: the generations of the current Run done, the
    // engine that takes the pattern on and why.
    using TSwitchReport =
        std::function<void(int64_t Done, TLifeEngine To, const std::string& Reason)>;
    void SetSwitchReport(TSwitchReport Report) { FSwitchReport = std::move(Report); }

private:
    struct TBlockSlice {
        int64_t Generations;
        double Seconds;
    };

    // The engine that holds the pattern now.
    const TLifeCells& Cells() const;
    TLifeCells& Cells();
    // Whether HashLife takes a read pattern the field's shape cannot hold.
    bool UniverseTakesOverflow() const { return !FRule.Grid().Bounded(); }
    // Whether the field's shape holds the pattern; else HashLife takes it.
    bool FieldHolds(const TPlacedRows& Pattern) const;
    void Start();
    void RunPart();
    TBlockSlice RunBlock(int64_t Until, double SliceSeconds);
    void HashToEnd(const std::string& Reason);
    void HashEndStep();
    void StartAuto();
    void OpenWithHash(TEngineChoice& Choice);
    void AutoBlockSlice(TEngineChoice& Choice);
    std::optional<double> FieldIntoHash(TEngineChoice& Choice);
    void TakeUpHash(TEngineChoice& Choice, double ConvertSeconds);
    void EnterHash(TEngineChoice& Choice, double ConvertSeconds);
    bool AutoHashStep(TEngineChoice& Choice);
    void GiveWay(TEngineChoice& Choice);
    bool Paused() const;
    bool StepCapped(int Exponent) const;
    bool FitsLongestStep(double Seconds, int Doublings) const;
    void BackToField();
    void Switched(TLifeEngine To, const std::string& Reason);
    int64_t BlockCount() const;
    int64_t SquaresInUniverse() const;
    void Report();
    bool Cancelled();

    TLifeAlgorithm FAlgorithm;
    int16_t FPerPass;
    TBlockUniverse FBlock;
    THashLifeUniverse FUniverse;
    TLifeRule FRule;
    int64_t FFieldBudget = INT64_MAX;
    bool FInUniverse = false;
    // The run begun: its length, the generations done, and how far this
    // part goes; its start (at the first part, and after a change of the
    // pattern, which carries FDone into FBase); the choice of Auto, and
    // whether HashLife keeps the run to its end.
    int64_t FGenerationAtBegin = 0;
    int64_t FUntil = 0;
    int64_t FDone = 0;
    int64_t FBase = 0;
    int64_t FTarget = 0;
    bool FStarted = false;
    bool FChanged = false;
    std::optional<TEngineChoice> FChoice;
    bool FHashToEnd = false;
    int FEndExponent = 0;
    // The largest step a run kept by HashLife takes: less than one refused for memory.
    int FMostEndExponent = 0;
    double FLongestStep = 0;
    const std::function<bool()>* FPause = nullptr;
    int64_t FHashGenerations = 0;
    int32_t FSwitches = 0;
    // What converting the field to the universe cost a block last time.
    double FConvertSecondsPerBlock = 5e-6;
    // Auto's next HashLife step is 2^FExponent generations; the blocks the
    // universe's pattern would need in the field.
    int FExponent = 0;
    int64_t FSquares = 0;
    // The last HashLife step's time on the wall, and its size's exponent,
    // from which a longest step lets steps grow.
    double FLastStepSeconds = 0;
    int FLastStepExponent = 0;
    const std::function<void(int64_t)>* FProgress = nullptr;
    TSwitchReport FSwitchReport;
    std::function<bool()> FCancel;
    bool FCancelled = false;
};
