// The undo and redo history of the window's field, on either engine through
// the universe interface. A step remembers, for every tile of 128 x 128
// cells it changed, the tile's cells before and after, and the generation
// counter and the rule before and after: undoing writes the tiles back as
// they were. A pen stroke thus costs the few tiles it crossed, and a run of
// a soup about twice the field's own memory, never a copy per generation.
//
// Recording: BeginStep, then Touch the places about to change (a cell, a
// rectangle, or everything) before changing them, then EndStep. Touching
// keeps the tiles' cells as they are before the change; EndStep compares
// them with the field and keeps the tiles that differ. A step that changed
// no cell and not the generation is not kept.
//
// Runs: consecutive runs and single steps with nothing else in between are
// one step (a run series): BeginStep of a run right after a run's EndStep
// takes the previous run step back up, so undoing returns to where the
// series started.
//
// Budget: the steps together keep at most the budget's bytes; the oldest
// steps are dropped beyond it, and a step larger than the whole budget
// leaves the history empty (undoing beyond it would mix states); the
// history then names that step as the one it could not keep, until it keeps
// another.
//
// A whole-field step that moved the generation or the rule (a run, a jump)
// is kept at once but compared only when it is undone: until then the field
// is its state after, as every later change is undone before it. Ending a
// run or a jump thus costs no read of the field however large it grew; the
// budget counts such a step at the most its tiles could take (the live
// tiles before and after), and one that might not fit is compared at once.
//
// Names: each step carries the name of what made it ("Paste", "Run"), for
// the Undo and Redo items to say what they would undo.
// Standard library only.
#pragma once

#include "CellTiles.h"
#include "LifeUniverse.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum TUndoKind : uint8_t { ukEdit, ukRun };

// 256 MB: a run of a big soup is undoable many times over, and the history
// stays a fraction of any machine the program runs on.
constexpr int64_t DefaultUndoBudget = int64_t{256} << 20;

// A rectangle of cells, both corners included.
struct TCellRect {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    int64_t Width() const { return int64_t{Right} - Left + 1; }
    int64_t Height() const { return int64_t{Bottom} - Top + 1; }
    bool operator==(const TCellRect&) const = default;
};

class TUndoHistory {
public:
    explicit TUndoHistory(int64_t BudgetBytes = DefaultUndoBudget) : FBudget(BudgetBytes) {}

    void BeginStep(const TLifeUniverse& Field, int64_t Generation, TUndoKind Kind,
                   const std::string& Name);
    void TouchCell(const TLifeCells& Field, int64_t X, int64_t Y);
    void TouchRect(const TLifeCells& Field, const TCellRect& Rect);
    void TouchAll(const TLifeCells& Field);
    void EndStep(const TLifeUniverse& Field, int64_t Generation);
    bool Recording() const { return FRecording; }
    TUndoKind RecordingKind() const { return FKind; }

    bool CanUndo() const { return !FRecording && FDone > 0; }
    bool CanRedo() const { return !FRecording && FDone < FSteps.size(); }
    // The names of the steps Undo and Redo would take; empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const;
    // The name of the newest step, when it was too large to keep; else empty.
    const std::string& Unkept() const { return FUnkept; }
    int64_t BudgetBytes() const { return FBudget; }
    // Puts the field back as it was before the last done step (after the
    // next undone one); returns the generation counter of that moment, or
    // nothing (and changes nothing) when there is no such step.
    std::optional<int64_t> Undo(TLifeUniverse& Field);
    std::optional<int64_t> Redo(TLifeUniverse& Field);
    void Clear();

    size_t StepCount() const { return FSteps.size(); }
    int64_t MemoryBytes() const { return FBytes; }

private:
    struct TTileChange {
        TTileKey Key;
        TTileBits Before;
        TTileBits After;
    };
    struct TStep {
        TUndoKind Kind;
        std::string Name;
        int64_t GenerationBefore;
        int64_t GenerationAfter;
        std::vector<TTileChange> Changes;
        int64_t Bytes;
        // The field's rule before and after: opening a file may change it.
        TLifeRule RuleBefore;
        TLifeRule RuleAfter;
        // Changes hold every live tile before, their After not read: the
        // field itself is the step's state after (see above).
        bool AfterUnread = false;
    };

    void TakeBackRunStep();
    void KeepLiveTilesBefore(const TLifeCells& Field, const TCellArea& Area);
    static std::vector<TTileChange> Changes(const TLifeCells& Field,
                                            const std::map<TTileKey, TTileBits>& Before,
                                            bool Everything, const std::vector<TCellArea>& Rects);
    static int64_t StepBytes(const TStep& Step);
    bool KeepUnread(TStep& Step, const TLifeCells& Field);
    void ReadAfter(TStep& Step, const TLifeCells& Field);
    void Push(TStep&& Step);
    void DropOldestBeyondBudget();

    int64_t FBudget;
    std::deque<TStep> FSteps;
    size_t FDone = 0; // steps 0 .. FDone - 1 are done, the rest undone
    int64_t FBytes = 0;
    // The newest done step is a run with nothing after it.
    bool FRunSeriesOpen = false;
    std::string FUnkept;

    // The step being recorded.
    bool FRecording = false;
    TUndoKind FKind = ukEdit;
    std::string FName;
    int64_t FGenerationBefore = 0;
    TLifeRule FRuleBefore;
    bool FEverything = false;
    std::vector<TCellArea> FRects;
    std::map<TTileKey, TTileBits> FBefore;
};
