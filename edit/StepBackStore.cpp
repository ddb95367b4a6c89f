/*
 * Keeps the list of shown generations and, at some of them, the cells as runs, and steps back by
 * replaying forward from such a snapshot. A new generation adds its number, then a snapshot when
 * both the spacing and the time share allow, and the snapshots are then thinned to the budget.
 * While the list is not empty, the first snapshot belongs to its first number; Shown and StepBack
 * rely on that, so the two must change together.
 */
#include "StepBackStore.h"

#include <algorithm>

void TStepBackStore::Restart(const TLifeCells& Cells, int64_t Generation) {
    Forget();
    FShown.push_back(Generation);
    Take(Cells, Generation);
    KeepWithinBudget(Cells, Generation);
}

void TStepBackStore::Forget() {
    FSnapshots.clear();
    FShown.clear();
    FSpacing = 1;
}

void TStepBackStore::Shown(const TLifeCells& Cells, int64_t Generation) {
    if (FShown.empty() || Generation < FShown.back()) {
        Restart(Cells, Generation);
        return;
    }
    if (Generation == FShown.back())
        return;
    FShown.push_back(Generation);
    if (Generation - FSnapshots.back().Generation < FSpacing)
        return;
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - FTaken;
    // With a share of 0.1, a snapshot that took 20 ms holds off the next for 180 ms; a share of 1
    // never waits.
    if (since * FTimeShare < FTakeTime * (1 - FTimeShare))
        return;
    // A growing pattern's next snapshot costs more than its last: as much
    // more as it has more cells.
    const double grown = static_cast<double>(Cells.Population()) / FTakeCells;
    // From 1000 cells to 3000, those 180 ms become 540.
    if (grown > 1 && since * FTimeShare < FTakeTime * grown * (1 - FTimeShare))
        return;
    Take(Cells, Generation);
    KeepWithinBudget(Cells, Generation);
}

std::optional<int64_t> TStepBackStore::LastShown() const {
    if (FShown.empty())
        return std::nullopt;
    return FShown.back();
}

std::optional<int64_t> TStepBackStore::StepBack(TLifeUniverse& Universe,
                                                const TStepControl& Control) {
    if (!CanStepBack())
        return std::nullopt;
    const int64_t target = FShown[FShown.size() - 2];
    // The first snapshot is the history's first generation: one always lies at or before.
    const auto after = std::upper_bound(FSnapshots.begin(), FSnapshots.end(), target,
                                        [](int64_t Generation, const TSnapshot& Snapshot) {
                                            return Generation < Snapshot.Generation;
                                        });
    // With snapshots at 0, 8 and 16 and target 15, after points at 16 and from is 8, leaving seven
    // generations to compute.
    const TSnapshot& from = *std::prev(after);
    Universe.Clear();
    for (size_t i = 0; i < from.Runs.size(); i += 3)
        Universe.SetRun(from.Runs[i], from.Runs[i + 1], from.Runs[i + 2], true);
    Universe.SetGeneration(from.Generation);
    if (Universe.Step(target - from.Generation, Control) != target - from.Generation)
        return std::nullopt;
    // Trimmed only after a full Step, so a cancelled one can be asked for again, although Universe
    // was already overwritten. Snapshots later than the target go, since Shown measures its
    // spacing from the last one.
    FShown.pop_back();
    FSnapshots.erase(after, FSnapshots.end());
    return target;
}

int64_t TStepBackStore::MemoryBytes() const {
    int64_t bytes = static_cast<int64_t>(FShown.capacity() * sizeof(int64_t));
    for (const TSnapshot& snapshot : FSnapshots)
        bytes +=
            static_cast<int64_t>(sizeof(TSnapshot) + snapshot.Runs.capacity() * sizeof(int64_t));
    return bytes;
}

void TStepBackStore::Take(const TLifeCells& Cells, int64_t Generation) {
    const auto start = std::chrono::steady_clock::now();
    TSnapshot snapshot{Generation, {}};
    // About as many runs as the last snapshot's, for a pattern that changes slowly.
    if (!FSnapshots.empty())
        snapshot.Runs.reserve(FSnapshots.back().Runs.size() + FSnapshots.back().Runs.size() / 8);
    int64_t cells = 0;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        snapshot.Runs.insert(snapshot.Runs.end(), {X, Y, Length});
        cells += Length;
    });
    snapshot.Runs.shrink_to_fit();
    FSnapshots.push_back(std::move(snapshot));
    // Read after the copying, so the wait in Shown counts from its end.
    FTaken = std::chrono::steady_clock::now();
    FTakeTime = FTaken - start;
    FTakeCells = std::max<double>(1, static_cast<double>(cells));
}

// Thins the snapshots after the first; when the first alone is still too
// much, the history begins at the generation just shown.
void TStepBackStore::KeepWithinBudget(const TLifeCells& Cells, int64_t Generation) {
    while (MemoryBytes() > FBudget && FSnapshots.size() > 1) {
        std::vector<TSnapshot> kept;
        // Snapshots at 0, 1, 2, 3 and 4 become 0, 2 and 4.
        for (size_t i = 0; i < FSnapshots.size(); ++i)
            if (i == 0 || i % 2 == 0)
                kept.push_back(std::move(FSnapshots[i]));
        FSnapshots = std::move(kept);
        FSpacing *= 2;
    }
    // A lone shown generation keeps its snapshot even over budget, as stepping back needs one to
    // start from.
    if (MemoryBytes() <= FBudget || FShown.size() == 1)
        return;
    // Unlike Restart, this keeps the widened spacing.
    FSnapshots.clear();
    FShown.assign(1, Generation);
    Take(Cells, Generation);
}
