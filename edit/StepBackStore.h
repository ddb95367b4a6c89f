// The generations a run showed since its series began, for stepping back:
// the shown generation numbers, and snapshots of the cells (their runs) at
// some of them within a memory budget. Stepping back recomputes the
// previous shown generation forward from the nearest snapshot at or before
// it. Snapshots are taken a spacing apart; when they outgrow the budget,
// every second one but the first goes and the spacing doubles, so that the
// recomputation stays short for the budget the user gives. Taking one
// costs time too: the next waits until the run has had nine times as long
// as the last one took, grown by as much as the pattern has grown since (a
// tenth of the run at most). Works through
// the universe interface alone, whatever engine holds the cells. Standard
// library only.
#pragma once

#include "LifeUniverse.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// 64 MB: snapshots a few dozen generations apart for a soup of a million cells.
constexpr int64_t DefaultStepBackBudget = int64_t{64} << 20;

class TStepBackStore {
public:
    explicit TStepBackStore(int64_t BudgetBytes = DefaultStepBackBudget) : FBudget(BudgetBytes) {}

    void SetBudget(int64_t BudgetBytes) { FBudget = BudgetBytes; }
    // The share of a run's time snapshots may take (0 .. 1); 1 takes one
    // whenever the spacing allows.
    void SetTimeShare(double Share) { FTimeShare = Share; }
    int64_t BudgetBytes() const { return FBudget; }

    // The history begins anew at Cells, generation Generation.
    void Restart(const TLifeCells& Cells, int64_t Generation);
    // No history: nothing to step back to until the next Shown.
    void Forget();
    // Cells are shown at Generation, after the last shown one (the same one
    // again is nothing new; an earlier one, or an empty history, begins anew).
    void Shown(const TLifeCells& Cells, int64_t Generation);

    bool CanStepBack() const { return FShown.size() >= 2; }
    // The last shown generation; none without a history.
    std::optional<int64_t> LastShown() const;
    // Fills Universe (its rule as the run's) with the generation shown
    // before the last one, which becomes the last; returns it. Nothing, and
    // the history as it was, when there is none or Control cancelled.
    std::optional<int64_t> StepBack(TLifeUniverse& Universe, const TStepControl& Control = {});

    // Bytes the snapshots and the shown generations hold, and the snapshots.
    int64_t MemoryBytes() const;
    size_t SnapshotCount() const { return FSnapshots.size(); }

private:
    struct TSnapshot {
        int64_t Generation;
        std::vector<int64_t> Runs; // x, y, length of each run
    };
    void Take(const TLifeCells& Cells, int64_t Generation);
    void KeepWithinBudget(const TLifeCells& Cells, int64_t Generation);

    int64_t FBudget;
    int64_t FSpacing = 1; // generations between snapshots
    double FTimeShare = 0.1;
    // When the last snapshot was done, and how long it took.
    std::chrono::steady_clock::time_point FTaken;
    std::chrono::steady_clock::duration FTakeTime{};
    double FTakeCells = 1; // the live cells it held, at least 1
    std::vector<TSnapshot> FSnapshots;
    std::vector<int64_t> FShown;
};
