#include "UndoHistory.h"

#include <algorithm>
#include <cstring>

namespace {

bool SameBits(const TTileBits& First, const TTileBits& Second) {
    return First.size() == Second.size() &&
           (First.empty() || std::memcmp(First.data(), Second.data(), First.size()) == 0);
}

int64_t BytesOf(const TTileBits& Bits) {
    return static_cast<int64_t>(Bits.capacity());
}

TCellArea AreaOf(const TCellRect& Rect) {
    return {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
}

} // namespace

void TUndoHistory::BeginStep(const TLifeUniverse& Field, int64_t Generation, TUndoKind Kind,
                             const std::string& Name) {
    FRecording = true;
    FRuleBefore = Field.Rule();
    FKind = Kind;
    FName = Name;
    FGenerationBefore = Generation;
    FEverything = false;
    FRects.clear();
    FBefore.clear();
    if (Kind == ukRun && FRunSeriesOpen)
        TakeBackRunStep();
    FRunSeriesOpen = false;
}

// The series goes on: the run step's tiles before it become this step's.
void TUndoHistory::TakeBackRunStep() {
    TStep& step = FSteps[FDone - 1];
    FGenerationBefore = step.GenerationBefore;
    for (TTileChange& change : step.Changes)
        FBefore.emplace(change.Key, std::move(change.Before));
    FBytes -= step.Bytes;
    FSteps.pop_back();
    --FDone;
}

// The tiles not kept yet are read only where they hold a live cell: the
// others were empty before.
void TUndoHistory::KeepLiveTilesBefore(const TLifeCells& Field, const TCellArea& Area) {
    ForEachLiveTile(Field, Area, [&](TTileKey Key, TTileBits&& Bits) {
        FBefore.try_emplace(Key, std::move(Bits));
    });
}

// Whether the tile lies in a touched place, whose live tiles Changes reads whole.
bool TUndoHistory::Touched(TTileKey Key) const {
    const TCellArea tile = TileArea(Key);
    return FEverything || std::any_of(FRects.begin(), FRects.end(), [&](const TCellArea& Area) {
               return Area.Left <= tile.Right && Area.Right >= tile.Left &&
                      Area.Top <= tile.Bottom && Area.Bottom >= tile.Top;
           });
}

void TUndoHistory::TouchCell(const TLifeCells& Field, int64_t X, int64_t Y) {
    const TTileKey key = TileOf(X, Y);
    if (FEverything || FBefore.find(key) != FBefore.end())
        return;
    FBefore.emplace(key, ReadTile(Field, key));
}

void TUndoHistory::TouchRect(const TLifeCells& Field, const TCellRect& Rect) {
    if (FEverything)
        return;
    KeepLiveTilesBefore(Field, AreaOf(Rect));
    // Tiles that come alive later inside the rectangle were empty before.
    FRects.push_back(AreaOf(Rect));
}

void TUndoHistory::TouchAll(const TLifeCells& Field) {
    if (FEverything)
        return;
    KeepLiveTilesBefore(Field, Field.Board());
    FEverything = true;
    FRects.clear();
}

// The tiles that differ now from what was kept, each with both states: the
// live tiles of the touched places read together, the other kept ones alone.
std::vector<TUndoHistory::TTileChange> TUndoHistory::Changes(const TLifeCells& Field) const {
    std::map<TTileKey, TTileBits> after;
    auto takeLive = [&](TTileKey Key, TTileBits&& Bits) {
        after.try_emplace(Key, std::move(Bits));
    };
    if (FEverything)
        ForEachLiveTile(Field, Field.Board(), takeLive);
    for (const TCellArea& area : FRects)
        ForEachLiveTile(Field, area, takeLive);
    for (const auto& [key, bits] : FBefore)
        if (after.find(key) == after.end())
            after.emplace(key, Touched(key) ? TTileBits() : ReadTile(Field, key));

    std::vector<TTileChange> changes;
    for (auto& [key, bits] : after) {
        const auto before = FBefore.find(key);
        const TTileBits none;
        const TTileBits& old = before != FBefore.end() ? before->second : none;
        if (!SameBits(old, bits))
            changes.push_back({key, old, std::move(bits)});
    }
    return changes;
}

void TUndoHistory::EndStep(const TLifeUniverse& Field, int64_t Generation) {
    if (!FRecording)
        return;
    TStep step{FKind,          FName, FGenerationBefore, Generation,
               Changes(Field), 0,     FRuleBefore,       Field.Rule()};
    FRecording = false;
    FBefore.clear();
    FRects.clear();
    if (step.Changes.empty() && step.GenerationBefore == step.GenerationAfter &&
        step.RuleBefore == step.RuleAfter)
        return;
    step.Bytes =
        static_cast<int64_t>(sizeof(TStep) + step.Changes.capacity() * sizeof(TTileChange));
    for (const TTileChange& change : step.Changes)
        step.Bytes += BytesOf(change.Before) + BytesOf(change.After);
    const bool run = step.Kind == ukRun;
    FUnkept = step.Bytes > FBudget ? step.Name : std::string();
    Push(std::move(step));
    FRunSeriesOpen = run && FDone > 0;
}

std::string TUndoHistory::UndoName() const {
    return CanUndo() ? FSteps[FDone - 1].Name : std::string();
}

std::string TUndoHistory::RedoName() const {
    return CanRedo() ? FSteps[FDone].Name : std::string();
}

void TUndoHistory::Push(TStep&& Step) {
    while (FSteps.size() > FDone) {
        FBytes -= FSteps.back().Bytes;
        FSteps.pop_back();
    }
    FBytes += Step.Bytes;
    FSteps.push_back(std::move(Step));
    ++FDone;
    DropOldestBeyondBudget();
}

void TUndoHistory::DropOldestBeyondBudget() {
    while (FBytes > FBudget && !FSteps.empty()) {
        FBytes -= FSteps.front().Bytes;
        FSteps.pop_front();
        if (FDone > 0)
            --FDone;
    }
}

std::optional<int64_t> TUndoHistory::Undo(TLifeUniverse& Field) {
    if (!CanUndo())
        return std::nullopt;
    FRunSeriesOpen = false;
    const TStep& step = FSteps[--FDone];
    Field.SetRule(step.RuleBefore);
    for (const TTileChange& change : step.Changes)
        WriteTile(Field, change.Key, change.Before);
    return step.GenerationBefore;
}

std::optional<int64_t> TUndoHistory::Redo(TLifeUniverse& Field) {
    if (!CanRedo())
        return std::nullopt;
    FRunSeriesOpen = false;
    const TStep& step = FSteps[FDone++];
    Field.SetRule(step.RuleAfter);
    for (const TTileChange& change : step.Changes)
        WriteTile(Field, change.Key, change.After);
    return step.GenerationAfter;
}

void TUndoHistory::Clear() {
    FSteps.clear();
    FDone = 0;
    FBytes = 0;
    FRunSeriesOpen = false;
    FUnkept.clear();
    FRecording = false;
    FBefore.clear();
    FRects.clear();
}
