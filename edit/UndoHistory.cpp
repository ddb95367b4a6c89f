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

// Whether the tile lies in a touched place, whose live tiles Changes reads whole.
bool Touched(TTileKey Key, bool Everything, const std::vector<TCellArea>& Rects) {
    const TCellArea tile = TileArea(Key);
    return Everything || std::any_of(Rects.begin(), Rects.end(), [&](const TCellArea& Area) {
               return Area.Left <= tile.Right && Area.Right >= tile.Left &&
                      Area.Top <= tile.Bottom && Area.Bottom >= tile.Top;
           });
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
    // An unread step kept every live tile before: the rest were empty then.
    FEverything = step.AfterUnread;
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

// The tiles that differ now from Before, each with both states: the live
// tiles of the touched places read together, the other kept ones alone.
std::vector<TUndoHistory::TTileChange>
TUndoHistory::Changes(const TLifeCells& Field, const std::map<TTileKey, TTileBits>& Before,
                      bool Everything, const std::vector<TCellArea>& Rects) {
    std::map<TTileKey, TTileBits> after;
    auto takeLive = [&](TTileKey Key, TTileBits&& Bits) {
        after.try_emplace(Key, std::move(Bits));
    };
    if (Everything)
        ForEachLiveTile(Field, Field.Board(), takeLive);
    for (const TCellArea& area : Rects)
        ForEachLiveTile(Field, area, takeLive);
    for (const auto& [key, bits] : Before)
        if (after.find(key) == after.end())
            after.emplace(key,
                          Touched(key, Everything, Rects) ? TTileBits() : ReadTile(Field, key));

    std::vector<TTileChange> changes;
    for (auto& [key, bits] : after) {
        const auto before = Before.find(key);
        const TTileBits none;
        const TTileBits& old = before != Before.end() ? before->second : none;
        if (!SameBits(old, bits))
            changes.push_back({key, old, std::move(bits)});
    }
    changes.shrink_to_fit();
    return changes;
}

int64_t TUndoHistory::StepBytes(const TStep& Step) {
    auto bytes =
        static_cast<int64_t>(sizeof(TStep) + Step.Changes.capacity() * sizeof(TTileChange));
    for (const TTileChange& change : Step.Changes)
        bytes += BytesOf(change.Before) + BytesOf(change.After);
    return bytes;
}

// A whole-field step that moved the generation or the rule is kept whatever
// its cells did: it keeps its tiles before and leaves the field's for Undo,
// when at the most they could take (every tile before and every live tile
// now changed) fits the budget.
bool TUndoHistory::KeepUnread(TStep& Step, const TLifeCells& Field) {
    if (!FEverything ||
        (Step.GenerationBefore == Step.GenerationAfter && Step.RuleBefore == Step.RuleAfter))
        return false;
    int64_t liveAfter = 0;
    Field.VisitSquaresWithin(TileLevel, Field.Board(), [&](int64_t, int64_t) { ++liveAfter; });
    const auto tiles = static_cast<int64_t>(FBefore.size()) + liveAfter;
    auto most =
        static_cast<int64_t>(sizeof(TStep) + tiles * sizeof(TTileChange) + liveAfter * TileBytes);
    for (const auto& [key, bits] : FBefore)
        most += BytesOf(bits);
    if (most > FBudget)
        return false;
    Step.Changes.reserve(FBefore.size());
    for (auto& [key, bits] : FBefore)
        Step.Changes.push_back({key, std::move(bits), {}});
    Step.Bytes = most;
    Step.AfterUnread = true;
    return true;
}

// Field is the step's state after: compares it with the tiles before now.
void TUndoHistory::ReadAfter(TStep& Step, const TLifeCells& Field) {
    std::map<TTileKey, TTileBits> before;
    for (TTileChange& change : Step.Changes)
        before.emplace(change.Key, std::move(change.Before));
    Step.Changes = Changes(Field, before, true, {});
    Step.AfterUnread = false;
    const int64_t bytes = StepBytes(Step);
    FBytes += bytes - Step.Bytes;
    Step.Bytes = bytes;
}

void TUndoHistory::EndStep(const TLifeUniverse& Field, int64_t Generation) {
    if (!FRecording)
        return;
    TStep step{FKind, FName, FGenerationBefore, Generation, {}, 0, FRuleBefore, Field.Rule()};
    FRecording = false;
    if (!KeepUnread(step, Field)) {
        step.Changes = Changes(Field, FBefore, FEverything, FRects);
        step.Bytes = StepBytes(step);
    }
    FBefore.clear();
    FRects.clear();
    if (step.Changes.empty() && step.GenerationBefore == step.GenerationAfter &&
        step.RuleBefore == step.RuleAfter)
        return;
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
    TStep& step = FSteps[--FDone];
    if (step.AfterUnread)
        ReadAfter(step, Field);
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
