#include "PatternCells.h"

#include "Common.h"
#include "FieldPlace.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
// The most cells one block row of the field can hold side by side.
constexpr int64_t MaxRowCells = int64_t{MassLimit} * BlockSize;

// The runs moved to field coordinates in place, split where they would wrap
// past 2147483647, sorted by row. The order within a row does not matter (see
// PlaceRowRuns), so the wrapped parts may go at the end before sorting.
std::vector<TCellRun> ToFieldRuns(std::vector<TCellRun> Runs, int32_t X, int32_t Y) {
    std::vector<TCellRun> wrapped;
    for (TCellRun& run : Runs) {
        run.X = WrapAdd(X, run.X);
        run.Y = WrapAdd(Y, run.Y);
        const int64_t beforeWrap = Int32Max - run.X + 1;
        if (run.Length > beforeWrap) {
            wrapped.push_back({static_cast<int32_t>(Int32Min), run.Y,
                               static_cast<int32_t>(run.Length - beforeWrap), run.Value});
            run.Length = static_cast<int32_t>(beforeWrap);
        }
    }
    Runs.insert(Runs.end(), wrapped.begin(), wrapped.end());
    const auto byRow = [](const TCellRun& A, const TCellRun& B) { return A.Y < B.Y; };
    if (!std::is_sorted(Runs.begin(), Runs.end(), byRow))
        std::stable_sort(Runs.begin(), Runs.end(), byRow);
    return Runs;
}

using TRunIter = std::vector<TCellRun>::const_iterator;

// The end of the block row (band) that starts at First.
TRunIter BandEnd(TRunIter First, TRunIter End) {
    const int32_t key = TInfiniteLifeField::BlockKeyOf(First->Y);
    return std::find_if(First, End, [key](const TCellRun& run) {
        return TInfiniteLifeField::BlockKeyOf(run.Y) != key;
    });
}

// The block columns the runs of one band touch, each counted once. A band
// as wide as a line is counted in a bitmap of its columns; a wider one (which
// is refused anyway) by sorting its spans.
int64_t BlocksNeeded(TRunIter First, TRunIter Last) {
    int64_t leftmost = std::numeric_limits<int64_t>::max();
    int64_t rightmost = std::numeric_limits<int64_t>::min();
    for (TRunIter run = First; run != Last; ++run) {
        leftmost = std::min<int64_t>(leftmost, TInfiniteLifeField::BlockKeyOf(run->X));
        rightmost = std::max<int64_t>(rightmost,
                                      TInfiniteLifeField::BlockKeyOf(run->X + (run->Length - 1)));
    }
    if (rightmost - leftmost + 1 <= MassLimit) {
        std::vector<bool> used(static_cast<size_t>(rightmost - leftmost + 1));
        int64_t count = 0;
        for (TRunIter run = First; run != Last; ++run)
            for (int64_t key = TInfiniteLifeField::BlockKeyOf(run->X);
                 key <= TInfiniteLifeField::BlockKeyOf(run->X + (run->Length - 1)); ++key)
                if (!used[static_cast<size_t>(key - leftmost)]) {
                    used[static_cast<size_t>(key - leftmost)] = true;
                    ++count;
                }
        return count;
    }
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (TRunIter run = First; run != Last; ++run)
        spans.emplace_back(TInfiniteLifeField::BlockKeyOf(run->X),
                           TInfiniteLifeField::BlockKeyOf(run->X + (run->Length - 1)));
    std::sort(spans.begin(), spans.end());
    int64_t count = 0;
    int64_t coveredTo = Int32Min - 1;
    for (const auto& [first, last] : spans) {
        const int64_t from = std::max<int64_t>(first, coveredTo + 1);
        if (last >= from)
            count += last - from + 1;
        coveredTo = std::max<int64_t>(coveredTo, last);
    }
    return count;
}

void CheckFits(const std::vector<TCellRun>& Runs, int64_t MemoryBudget) {
    int64_t bands = 0;
    int64_t live = 0;
    int64_t blocksInAll = 0;
    for (TRunIter first = Runs.begin(); first != Runs.end();) {
        const TRunIter last = BandEnd(first, Runs.end());
        const int64_t blocks = BlocksNeeded(first, last);
        RequireBandFits(blocks, first->Y);
        ++bands;
        blocksInAll += blocks;
        for (TRunIter run = first; run != last; ++run)
            live += run->Length;
        first = last;
    }
    RequireBandCount(bands);
    RequireCountable(live);
    RequireMemory(blocksInAll, MemoryBudget);
}

// The blocks a pattern that fits as it lies needs. Its bounding box in blocks
// bounds them; only where that could exceed the budget are they counted, band
// by band.
int64_t BlocksAsTheyAre(const TPatternCells& Cells, int32_t X, int32_t Y, int64_t MemoryBudget) {
    TPatternBox box{};
    if (!Cells.RunBox(box))
        return 0;
    const auto blocks = [](int64_t First, int64_t Last) {
        return int64_t{TInfiniteLifeField::BlockKeyOf(static_cast<int32_t>(Last))} -
               TInfiniteLifeField::BlockKeyOf(static_cast<int32_t>(First)) + 1;
    };
    const int64_t bound = blocks(X + box.Left, X + box.Right) * blocks(Y + box.Top, Y + box.Bottom);
    if (TInfiniteLifeField::BytesOfBlocks(bound) <= MemoryBudget)
        return bound;
    std::vector<TCellRun> runs;
    int64_t count = 0;
    const std::vector<TRunRow>& rows = Cells.Rows();
    const std::vector<TRowRun>& rowRuns = Cells.RowRuns();
    for (size_t row = 0; row < rows.size();) {
        const int32_t key = TInfiniteLifeField::BlockKeyOf(Y + rows[row].Y);
        runs.clear();
        for (; row < rows.size() && TInfiniteLifeField::BlockKeyOf(Y + rows[row].Y) == key; ++row) {
            const size_t end = row + 1 < rows.size() ? rows[row + 1].First : rowRuns.size();
            for (size_t index = rows[row].First; index < end; ++index)
                runs.push_back({X + rowRuns[index].X, Y + rows[row].Y, rowRuns[index].Length(), 1});
        }
        count += BlocksNeeded(runs.begin(), runs.end());
    }
    return count;
}

// True when the runs, moved by (X, Y), lie in order of rows within the board
// without wrapping and span at most MassLimit block columns and block rows:
// then no band needs more blocks than a line holds, nor the pattern more
// lines than the field, and CheckFits need not look at the runs one by one.
bool FitsAsTheyAre(const TPatternCells& Cells, int32_t X, int32_t Y) {
    TPatternBox box{};
    if (!Cells.RunBox(box))
        return true;
    const int64_t left = X + box.Left;
    const int64_t right = X + box.Right;
    const int64_t top = Y + box.Top;
    const int64_t bottom = Y + box.Bottom;
    if (!Cells.SortedByRow() || left < Int32Min || right > Int32Max || top < Int32Min ||
        bottom > Int32Max)
        return false;
    const auto blocks = [](int64_t First, int64_t Last) {
        return int64_t{TInfiniteLifeField::BlockKeyOf(static_cast<int32_t>(Last))} -
               TInfiniteLifeField::BlockKeyOf(static_cast<int32_t>(First)) + 1;
    };
    return blocks(left, right) <= MassLimit && blocks(top, bottom) <= MassLimit;
}

std::vector<TCellRun> CellRunsOf(const TPatternCells& Cells) {
    std::vector<TCellRun> runs;
    runs.reserve(Cells.Runs().size());
    for (const TCellRun& run : Cells.Runs())
        runs.push_back(run);
    return runs;
}

// The general way for runs that wrap past the board's edge, are out of order
// or spread wide: moved to field coordinates and checked band by band.
TPlacement CheckInFieldCoordinates(std::vector<TCellRun> Runs, int32_t X, int32_t Y,
                                   int64_t MemoryBudget) {
    const std::vector<TCellRun> runs = ToFieldRuns(std::move(Runs), X, Y);
    CheckFits(runs, MemoryBudget);
    TPlacement placement{{}, 0, 0};
    placement.Cells.Reserve(runs.size());
    for (const TCellRun& run : runs)
        placement.Cells.AddRun(run.X, run.Y, run.Length, run.Value);
    return placement;
}

} // namespace

void RequireCountable(int64_t LiveCount) {
    if (LiveCount > Int32Max)
        throw TQuorvanError("the pattern has " + std::to_string(LiveCount) +
                            " live cells, more than the field can count (2147483647)");
}

void RequireMemory(int64_t Blocks, int64_t MemoryBudget, const char* Bound) {
    const int64_t bytes = TInfiniteLifeField::BytesOfBlocks(Blocks);
    if (bytes <= MemoryBudget)
        return;
    constexpr int64_t Megabyte = int64_t{1} << 20;
    throw TQuorvanError(
        "the pattern needs " + std::string(Bound) + std::to_string(Blocks) +
        " blocks of 128 x 128 cells, about " + std::to_string((bytes + Megabyte - 1) / Megabyte) +
        " MB, more than the memory budget of " + std::to_string(MemoryBudget / Megabyte) + " MB");
}

void RequireBandFits(int64_t Blocks, int64_t Y) {
    if (Blocks > MassLimit)
        throw TFieldLimitError(
            "the pattern is too wide for the field: its rows from y = " + std::to_string(Y) +
            " need " + std::to_string(Blocks) + " blocks of 128 cells, at most " +
            std::to_string(MassLimit) + " fit side by side");
}

void RequireBandCount(int64_t Bands) {
    if (Bands > MassLimit)
        throw TFieldLimitError("the pattern is too tall for the field: it needs " +
                               std::to_string(Bands) + " block rows of 128 cells, at most " +
                               std::to_string(MassLimit) + " fit");
}

int64_t DefaultMemoryBudget() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // Where the system cannot tell, a budget a small machine has.
    if (pages <= 0 || pageSize <= 0)
        return int64_t{1} << 30;
    return int64_t{pages} * pageSize / 4;
}

TPlacement CheckPlacement(TPatternCells&& Cells, int32_t X, int32_t Y, int64_t MemoryBudget) {
    if (!FitsAsTheyAre(Cells, X, Y))
        return CheckInFieldCoordinates(Cells.ReleaseRuns(), X, Y, MemoryBudget);
    RequireCountable(Cells.LiveCount());
    RequireMemory(BlocksAsTheyAre(Cells, X, Y, MemoryBudget), MemoryBudget);
    return {std::move(Cells), X, Y};
}

void PlaceChecked(TInfiniteLifeField& Field, const TPlacement& Placement) {
    PlaceRowRuns(Field, Placement.Cells.Rows(), Placement.Cells.RowRuns(), Placement.X,
                 Placement.Y);
}

void RequireWithinBoard(const TPatternCells& Cells, int32_t X, int32_t Y) {
    TPatternBox box{};
    if (Cells.RunBox(box) && (X + box.Left < Int32Min || X + box.Right > Int32Max ||
                              Y + box.Top < Int32Min || Y + box.Bottom > Int32Max))
        throw TQuorvanError("the pattern reaches beyond the board's 32-bit coordinates");
}

namespace {

thread_local int64_t RunMemoryLimit = std::numeric_limits<int64_t>::max();
thread_local bool ReadingForHashLife = false;

} // namespace

TReadingForHashLife::TReadingForHashLife() : FPrevious(ReadingForHashLife) {
    ReadingForHashLife = true;
}

TReadingForHashLife::~TReadingForHashLife() {
    ReadingForHashLife = FPrevious;
}

bool TReadingForHashLife::Active() {
    return ReadingForHashLife;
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

void TBlockFloor::StartRow(int64_t Y) {
    FBandBlocks = std::max(FBandBlocks, FRowBlocks);
    FRowY = Y;
    FRowLast = INT64_MIN;
    FRowBlocks = 0;
    const int64_t band = Y >> 7;
    if (band == FBand)
        return;
    FBlocks += FBandBlocks;
    FBandBlocks = 0;
    FBand = band;
    if (++FBands > 2 * int64_t{MassLimit})
        throw TFieldLimitError("the pattern is too tall for the field: it needs more than " +
                               std::to_string(MassLimit) + " block rows of 128 cells");
    // Rounded up: four of the file's squares can share one block.
    const int64_t blocks = (FBlocks + 3) / 4;
    if (TInfiniteLifeField::BytesOfBlocks(blocks) > RunMemoryLimit)
        RequireMemory(blocks, RunMemoryLimit, "at least ");
}

void TBlockFloor::RefuseWide() const {
    throw TFieldLimitError("the pattern is too wide for the field: its row at y = " +
                           std::to_string(FRowY) + " of the file alone needs more than " +
                           std::to_string(MassLimit) + " blocks of 128 cells side by side");
}

void TPatternCells::RefuseRun(int64_t Length) {
    if (Length > MaxRowCells)
        throw TQuorvanError("a row of " + std::to_string(Length) +
                            " cells is too wide for the field: at most " +
                            std::to_string(MaxRowCells) + " fit side by side");
    // The only other reason AddRun refuses a run.
    throw TQuorvanError("the pattern reaches beyond the board's 32-bit coordinates");
}

std::vector<TCellRun> TPatternCells::ReleaseRuns() {
    std::vector<TCellRun> runs = CellRunsOf(*this);
    *this = TPatternCells();
    return runs;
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

void PlaceCells(TInfiniteLifeField& Field, const TPatternCells& Cells, int32_t X, int32_t Y) {
    const int64_t budget = DefaultMemoryBudget();
    if (!FitsAsTheyAre(Cells, X, Y)) {
        PlaceChecked(Field, CheckInFieldCoordinates(CellRunsOf(Cells), X, Y, budget));
        return;
    }
    RequireCountable(Cells.LiveCount());
    RequireMemory(BlocksAsTheyAre(Cells, X, Y, budget), budget);
    PlaceRowRuns(Field, Cells.Rows(), Cells.RowRuns(), X, Y);
}

void PlaceCells(TInfiniteLifeField& Field, TPatternCells&& Cells, int32_t X, int32_t Y) {
    PlaceChecked(Field, CheckPlacement(std::move(Cells), X, Y, DefaultMemoryBudget()));
}

void ReplaceCells(TInfiniteLifeField& Field, TPatternCells&& Cells, int32_t X, int32_t Y) {
    const TPlacement placement = CheckPlacement(std::move(Cells), X, Y, DefaultMemoryBudget());
    Field.ClearField();
    PlaceChecked(Field, placement);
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
