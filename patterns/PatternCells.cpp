#include "PatternCells.h"

#include "Common.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

} // namespace

int64_t DefaultMemoryBudget() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // Where the system cannot tell, a budget a small machine has.
    if (pages <= 0 || pageSize <= 0)
        return int64_t{1} << 30;
    return int64_t{pages} * pageSize / 4;
}

TPlacement CheckPlacement(TPatternCells&& Cells, int32_t X, int32_t Y, const TLifeCells& Target,
                          int64_t MemoryBudget) {
    Cells.SortRows();
    Target.RequireRoom(Cells.At(X, Y), MemoryBudget);
    return {std::move(Cells), X, Y};
}

void PlaceChecked(TLifeCells& Target, const TPlacement& Placement) {
    Target.PlaceRows(Placement.Cells.At(Placement.X, Placement.Y));
}

void RequireWithinBoard(const TPatternCells& Cells, int32_t X, int32_t Y) {
    TPatternBox box{};
    if (Cells.RunBox(box) && (X + box.Left < Int32Min || X + box.Right > Int32Max ||
                              Y + box.Top < Int32Min || Y + box.Bottom > Int32Max))
        throw TQuorvanError("the pattern reaches beyond the board's 32-bit coordinates");
}

namespace {

thread_local int64_t RunMemoryLimit = std::numeric_limits<int64_t>::max();
thread_local const TLifeCells* ReadingTarget = nullptr;
thread_local int64_t ReadingBudget = 0;

} // namespace

TReadingFor::TReadingFor(const TLifeCells& Target, int64_t MemoryBudget)
    : FPreviousTarget(ReadingTarget), FPreviousBudget(ReadingBudget) {
    ReadingTarget = &Target;
    ReadingBudget = MemoryBudget;
}

TReadingFor::~TReadingFor() {
    ReadingTarget = FPreviousTarget;
    ReadingBudget = FPreviousBudget;
}

std::unique_ptr<TRoomCheck> TReadingFor::NewCheck() {
    if (ReadingTarget == nullptr)
        return nullptr;
    return ReadingTarget->RoomCheck(rkReading, ReadingBudget);
}

TRunMemoryLimit::TRunMemoryLimit(int64_t Bytes) : FPrevious(RunMemoryLimit) {
    RunMemoryLimit = Bytes;
}

TRunMemoryLimit::~TRunMemoryLimit() {
    RunMemoryLimit = FPrevious;
}

int64_t TRunMemoryLimit::Current() {
    return RunMemoryLimit;
}

void TPatternCells::GrowRuns() {
    const size_t capacity = std::max<size_t>(FRuns.capacity() * 2, 64);
    const int64_t bytes =
        static_cast<int64_t>(capacity * sizeof(TRowRun) + FRows.capacity() * sizeof(TRunRow));
    if (bytes > RunMemoryLimit) {
        constexpr int64_t Megabyte = int64_t{1} << 20;
        throw TQuorvanError("the pattern's " + std::to_string(FRuns.size()) +
                            " runs of live cells alone take more than the memory budget of " +
                            std::to_string(RunMemoryLimit / Megabyte) + " MB");
    }
    FRuns.reserve(capacity);
}

void TPatternCells::TellFloor(int64_t Y, int64_t X, int64_t Length) {
    const TRowRun run = TRowRun::Make(static_cast<int32_t>(X), static_cast<int32_t>(Length), 1);
    FFloor.Told = FFloor.Check->AddRow(Y, &run, 1);
}

void TPatternCells::RefuseRun() {
    throw TQuorvanError("the pattern reaches beyond the board's 32-bit coordinates");
}

void TPatternCells::AddLongRun(int64_t X, int64_t Y, int64_t Length) {
    for (int64_t done = 0; done < Length; done += MaxStoredRun)
        AddRun(X + done, Y, std::min(MaxStoredRun, Length - done), 1);
}

void TPatternCells::SortRows() {
    if (FSortedByRow)
        return;
    std::vector<size_t> order(FRows.size());
    for (size_t row = 0; row < order.size(); ++row)
        order[row] = row;
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t A, size_t B) { return FRows[A].Y < FRows[B].Y; });
    std::vector<TRowRun> runs;
    runs.reserve(FRuns.size());
    std::vector<TRunRow> rows;
    rows.reserve(FRows.size());
    for (const size_t row : order) {
        const size_t end = row + 1 < FRows.size() ? FRows[row + 1].First : FRuns.size();
        rows.push_back({FRows[row].Y, runs.size()});
        runs.insert(runs.end(), FRuns.begin() + static_cast<ptrdiff_t>(FRows[row].First),
                    FRuns.begin() + static_cast<ptrdiff_t>(end));
    }
    FRuns = std::move(runs);
    FRows = std::move(rows);
    FSortedByRow = true;
    // A check kept while reading has seen rows out of order; it is done.
    FFloor.Check.reset();
}

TPlacedRows TPatternCells::At(int64_t X, int64_t Y) const {
    return {FRows,         FRuns,          X,         Y, FRunBox.Left, FRunBox.Top,
            FRunBox.Right, FRunBox.Bottom, FLiveCount};
}

bool TPatternCells::LiveBox(TPatternBox& Box) const {
    if (FLiveCount == 0)
        return false;
    Box = FLiveBox;
    return true;
}

TCellRun TRunList::operator[](size_t Index) const {
    const std::vector<TRunRow>& rows = FCells.Rows();
    const auto after =
        std::upper_bound(rows.begin(), rows.end(), Index,
                         [](size_t Wanted, const TRunRow& Row) { return Wanted < Row.First; });
    return *TRunList::TIterator(FCells, Index, static_cast<size_t>(after - rows.begin()) - 1);
}

bool TPatternCells::RunBox(TPatternBox& Box) const {
    if (FRuns.empty())
        return false;
    Box = FRunBox;
    return true;
}

void PlaceCells(TLifeCells& Target, const TPatternCells& Cells, int32_t X, int32_t Y) {
    if (!Cells.SortedByRow()) {
        PlaceCells(Target, TPatternCells(Cells), X, Y);
        return;
    }
    Target.RequireRoom(Cells.At(X, Y), DefaultMemoryBudget());
    Target.PlaceRows(Cells.At(X, Y));
}

void PlaceCells(TLifeCells& Target, TPatternCells&& Cells, int32_t X, int32_t Y) {
    PlaceChecked(Target, CheckPlacement(std::move(Cells), X, Y, Target, DefaultMemoryBudget()));
}

void ReplaceCells(TLifeCells& Target, TPatternCells&& Cells, int32_t X, int32_t Y) {
    const TPlacement placement =
        CheckPlacement(std::move(Cells), X, Y, Target, DefaultMemoryBudget());
    Target.Clear();
    PlaceChecked(Target, placement);
}

void PlaceRuns(TLifeCells& Target, const TPatternCells& Cells, int64_t X, int64_t Y) {
    for (const TCellRun& run : Cells.Runs())
        Target.SetRun(X + run.X, Y + run.Y, run.Length, run.Value != 0);
}

void CentreOffset(const TPatternCells& Cells, int32_t& X, int32_t& Y) {
    TPatternBox box{};
    if (!Cells.LiveBox(box)) {
        X = 0;
        Y = 0;
        return;
    }
    const int64_t width = box.Right - box.Left + 1;
    const int64_t height = box.Bottom - box.Top + 1;
    // Both offsets lie within 32 bits: the box does.
    X = static_cast<int32_t>(-(box.Left + width / 2));
    Y = static_cast<int32_t>(-(box.Top + height / 2));
}

TPatternCells LiveCellsOf(const TLifeCells& Cells) {
    TPatternCells cells;
    Cells.VisitRuns(
        [&cells](int64_t X, int64_t Y, int64_t Length) { cells.AddRun(X, Y, Length, 1); });
    return cells;
}
