#include "UndoHistory.h"

#include <cstring>

namespace {

TBlockBits BitsOf(const TLifeBlock* Block) {
    if (Block == nullptr || Block->Population == 0)
        return {};
    return TBlockBits(Block->Bits, Block->Bits + BlockBitsBytes);
}

bool SameBits(const TBlockBits& First, const TBlockBits& Second) {
    return First.size() == Second.size() &&
           (First.empty() || std::memcmp(First.data(), Second.data(), First.size()) == 0);
}

int64_t BytesOf(const TBlockBits& Bits) {
    return static_cast<int64_t>(Bits.capacity());
}

} // namespace

void TUndoHistory::BeginStep(const TInfiniteLifeField& Field, int64_t Generation, TUndoKind Kind,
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

// The series goes on: the run step's blocks before it become this step's.
void TUndoHistory::TakeBackRunStep() {
    TStep& step = FSteps[FDone - 1];
    FGenerationBefore = step.GenerationBefore;
    for (TBlockChange& change : step.Changes)
        FBefore.emplace(change.Key, std::move(change.Before));
    FBytes -= step.Bytes;
    FSteps.pop_back();
    --FDone;
}

void TUndoHistory::KeepBefore(TBlockKey Key, const TLifeBlock* Block) {
    if (FBefore.find(Key) == FBefore.end())
        FBefore.emplace(Key, BitsOf(Block));
}

void TUndoHistory::TouchCell(const TInfiniteLifeField& Field, int32_t X, int32_t Y) {
    const TBlockKey key{TInfiniteLifeField::BlockKeyOf(X), TInfiniteLifeField::BlockKeyOf(Y)};
    if (FEverything || FBefore.find(key) != FBefore.end())
        return;
    FBefore.emplace(key, ReadBlockBits(Field, key));
}

void TUndoHistory::TouchRect(const TInfiniteLifeField& Field, const TCellRect& Rect) {
    if (FEverything)
        return;
    const TBlockRect blocks{
        TInfiniteLifeField::BlockKeyOf(Rect.Left), TInfiniteLifeField::BlockKeyOf(Rect.Top),
        TInfiniteLifeField::BlockKeyOf(Rect.Right), TInfiniteLifeField::BlockKeyOf(Rect.Bottom)};
    ForEachBlockIn(Field, blocks,
                   [&](TBlockKey Key, const TLifeBlock& Block) { KeepBefore(Key, &Block); });
    // Blocks made later inside the rectangle were empty before.
    FRects.push_back(blocks);
}

void TUndoHistory::TouchAll(const TInfiniteLifeField& Field) {
    if (FEverything)
        return;
    ForEachBlockIn(Field, WholeBoard,
                   [&](TBlockKey Key, const TLifeBlock& Block) { KeepBefore(Key, &Block); });
    FEverything = true;
    FRects.clear();
}

// The blocks that differ now from what was kept, each with both states:
// the kept ones, and those made since in the touched places.
std::vector<TUndoHistory::TBlockChange>
TUndoHistory::Changes(const TInfiniteLifeField& Field) const {
    std::map<TBlockKey, TBlockBits> after;
    for (const auto& [key, bits] : FBefore)
        after.emplace(key, ReadBlockBits(Field, key));
    auto takeNew = [&](TBlockKey Key, const TLifeBlock& Block) {
        if (Block.Population > 0 && FBefore.find(Key) == FBefore.end())
            after.emplace(Key, BitsOf(&Block));
    };
    if (FEverything)
        ForEachBlockIn(Field, WholeBoard, takeNew);
    for (const TBlockRect& rect : FRects)
        ForEachBlockIn(Field, rect, takeNew);

    std::vector<TBlockChange> changes;
    for (auto& [key, bits] : after) {
        const auto before = FBefore.find(key);
        const TBlockBits none;
        const TBlockBits& old = before != FBefore.end() ? before->second : none;
        if (!SameBits(old, bits))
            changes.push_back({key, old, std::move(bits)});
    }
    return changes;
}

void TUndoHistory::EndStep(const TInfiniteLifeField& Field, int64_t Generation) {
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
        static_cast<int64_t>(sizeof(TStep) + step.Changes.capacity() * sizeof(TBlockChange));
    for (const TBlockChange& change : step.Changes)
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

std::optional<int64_t> TUndoHistory::Undo(TInfiniteLifeField& Field) {
    if (!CanUndo())
        return std::nullopt;
    FRunSeriesOpen = false;
    const TStep& step = FSteps[--FDone];
    Field.SetRule(step.RuleBefore);
    for (const TBlockChange& change : step.Changes)
        WriteBlockBits(Field, change.Key, change.Before);
    return step.GenerationBefore;
}

std::optional<int64_t> TUndoHistory::Redo(TInfiniteLifeField& Field) {
    if (!CanRedo())
        return std::nullopt;
    FRunSeriesOpen = false;
    const TStep& step = FSteps[FDone++];
    Field.SetRule(step.RuleAfter);
    for (const TBlockChange& change : step.Changes)
        WriteBlockBits(Field, change.Key, change.After);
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
