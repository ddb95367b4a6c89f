#include "CellRuns.h"

#include <algorithm>
#include <utility>

namespace {

uint64_t Mix(uint64_t Hash, uint64_t Value) {
    // A 64-bit finaliser per value, so that neighbouring runs do not cancel.
    Value += 0x9e3779b97f4a7c15ull + Hash;
    Value = (Value ^ (Value >> 30)) * 0xbf58476d1ce4e5b9ull;
    Value = (Value ^ (Value >> 27)) * 0x94d049bb133111ebull;
    return (Value ^ (Value >> 31)) ^ (Hash * 0x100000001b3ull);
}

// Cells that two runs lists of the same row share.
uint64_t RowOverlap(const TCellSpan* A, const TCellSpan* AEnd, const TCellSpan* B,
                    const TCellSpan* BEnd) {
    uint64_t shared = 0;
    while (A != AEnd && B != BEnd) {
        const int64_t left = std::max(A->X, B->X);
        const int64_t right = std::min(A->X + A->Length, B->X + B->Length);
        if (right > left)
            shared += static_cast<uint64_t>(right - left);
        if (A->X + A->Length < B->X + B->Length)
            ++A;
        else
            ++B;
    }
    return shared;
}

} // namespace

TCellRuns TCellRuns::Of(const TLifeCells& Cells) {
    TCellRuns result;
    TCellArea box{};
    if (Cells.BoundingBox(box))
        Cells.VisitRunsWithin(box, [&](int64_t X, int64_t Y, int64_t Length) {
            result.FRuns.push_back({Y, X, Length});
        });
    result.Finish();
    return result;
}

TCellRuns TCellRuns::FromRuns(std::vector<TCellSpan> Runs) {
    TCellRuns result;
    for (const TCellSpan& run : Runs) {
        if (!result.FRuns.empty() && result.FRuns.back().Y == run.Y &&
            result.FRuns.back().X + result.FRuns.back().Length == run.X)
            result.FRuns.back().Length += run.Length;
        else
            result.FRuns.push_back(run);
    }
    result.Finish();
    return result;
}

void TCellRuns::Finish() {
    FPopulation = 0;
    FShapeHash = 0;
    if (FRuns.empty())
        return;
    FBox = {FRuns.front().X, FRuns.front().Y, FRuns.front().X + FRuns.front().Length - 1,
            FRuns.back().Y};
    for (const TCellSpan& run : FRuns) {
        FBox.Left = std::min(FBox.Left, run.X);
        FBox.Right = std::max(FBox.Right, run.X + run.Length - 1);
        FPopulation += static_cast<uint64_t>(run.Length);
    }
    for (const TCellSpan& run : FRuns) {
        FShapeHash = Mix(FShapeHash, static_cast<uint64_t>(run.Y - FBox.Top));
        FShapeHash = Mix(FShapeHash, static_cast<uint64_t>(run.X - FBox.Left));
        FShapeHash = Mix(FShapeHash, static_cast<uint64_t>(run.Length));
    }
}

bool TCellRuns::SameShape(const TCellRuns& Other) const {
    if (FShapeHash != Other.FShapeHash || FRuns.size() != Other.FRuns.size() ||
        Width() != Other.Width() || Height() != Other.Height())
        return false;
    const int64_t dx = Other.FBox.Left - FBox.Left;
    const int64_t dy = Other.FBox.Top - FBox.Top;
    for (size_t i = 0; i < FRuns.size(); ++i) {
        const TCellSpan& mine = FRuns[i];
        const TCellSpan& theirs = Other.FRuns[i];
        if (mine.Y + dy != theirs.Y || mine.X + dx != theirs.X || mine.Length != theirs.Length)
            return false;
    }
    return true;
}

uint64_t TCellRuns::CellsChangedTo(const TCellRuns& Other) const {
    uint64_t shared = 0;
    const TCellSpan* a = FRuns.data();
    const TCellSpan* aEnd = a + FRuns.size();
    const TCellSpan* b = Other.FRuns.data();
    const TCellSpan* bEnd = b + Other.FRuns.size();
    while (a != aEnd && b != bEnd) {
        if (a->Y < b->Y) {
            ++a;
            continue;
        }
        if (b->Y < a->Y) {
            ++b;
            continue;
        }
        const int64_t row = a->Y;
        const TCellSpan* aRow = a;
        const TCellSpan* bRow = b;
        while (a != aEnd && a->Y == row)
            ++a;
        while (b != bEnd && b->Y == row)
            ++b;
        shared += RowOverlap(aRow, a, bRow, b);
    }
    return FPopulation + Other.FPopulation - 2 * shared;
}

bool TCellRuns::Live(int64_t X, int64_t Y) const {
    // The first run that ends at or after (X, Y) in visiting order.
    const auto found = std::lower_bound(
        FRuns.begin(), FRuns.end(), std::pair(Y, X),
        [](const TCellSpan& Run, const std::pair<int64_t, int64_t>& At) {
            return Run.Y != At.first ? Run.Y < At.first : Run.X + Run.Length - 1 < At.second;
        });
    return found != FRuns.end() && found->Y == Y && found->X <= X;
}

TCellRuns TCellRuns::Normalised() const {
    TCellRuns result = *this;
    for (TCellSpan& run : result.FRuns) {
        run.X -= FBox.Left;
        run.Y -= FBox.Top;
    }
    result.Finish();
    return result;
}
