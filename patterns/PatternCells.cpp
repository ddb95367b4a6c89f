#include "PatternCells.h"

#include "Common.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
// The most cells one block row of the field can hold side by side.
constexpr int64_t MaxRowCells = int64_t{MassLimit} * BlockSize;

// The runs moved to field coordinates in place, split where they would wrap
// past 2147483647, sorted by row. The order within a row does not matter (see
// PlaceBand), so the wrapped parts may go at the end before sorting.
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

// How many blocks the runs of one band need: exact when that is more than a
// line holds; otherwise possibly just the band's width in blocks, since most
// bands are narrower than a line and need no counting.
int64_t BlocksNeeded(TRunIter First, TRunIter Last) {
    int64_t leftmost = std::numeric_limits<int64_t>::max();
    int64_t rightmost = std::numeric_limits<int64_t>::min();
    for (TRunIter run = First; run != Last; ++run) {
        leftmost = std::min<int64_t>(leftmost, TInfiniteLifeField::BlockKeyOf(run->X));
        rightmost = std::max<int64_t>(rightmost,
                                      TInfiniteLifeField::BlockKeyOf(run->X + (run->Length - 1)));
    }
    if (rightmost - leftmost + 1 <= MassLimit)
        return rightmost - leftmost + 1;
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

void CheckFits(const std::vector<TCellRun>& Runs) {
    int64_t bands = 0;
    int64_t live = 0;
    for (TRunIter first = Runs.begin(); first != Runs.end();) {
        const TRunIter last = BandEnd(first, Runs.end());
        const int64_t blocks = BlocksNeeded(first, last);
        if (blocks > MassLimit)
            throw TQuorvanError("the pattern is too wide for the field: its rows from y = " +
                                std::to_string(first->Y) + " need " + std::to_string(blocks) +
                                " blocks of 128 cells, at most " + std::to_string(MassLimit) +
                                " fit side by side");
        ++bands;
        for (TRunIter run = first; run != last; ++run)
            live += run->Value != 0 ? run->Length : 0;
        first = last;
    }
    if (bands > MassLimit)
        throw TQuorvanError("the pattern is too tall for the field: it needs " +
                            std::to_string(bands) + " block rows of 128 cells, at most " +
                            std::to_string(MassLimit) + " fit");
    if (live > Int32Max)
        throw TQuorvanError("the pattern has " + std::to_string(live) +
                            " live cells, more than the field can count (2147483647)");
}

// Writes one band in the order of its runs. Only live runs ever share a cell
// (a cell listed twice in a Life file; a pattern spans less than the 32-bit
// board, so nothing wraps onto itself), so the order does not change the
// result; rows in file order keep the few blocks being filled in the cache.
void PlaceBand(TInfiniteLifeField& Field, TRunIter First, TRunIter Last) {
    for (TRunIter run = First; run != Last; ++run)
        Field.SetCellRun(run->X, run->Y, run->Length, run->Value);
}

} // namespace

void TPatternCells::AddRun(int64_t X, int64_t Y, int64_t Length, uint8_t Value) {
    if (Length <= 0)
        return;
    if (Length > MaxRowCells)
        throw TQuorvanError("a row of " + std::to_string(Length) +
                            " cells is too wide for the field: at most " +
                            std::to_string(MaxRowCells) + " fit side by side");
    if (X < Int32Min || X + Length - 1 > Int32Max || Y < Int32Min || Y > Int32Max)
        throw TQuorvanError("the pattern reaches beyond the board's 32-bit coordinates");
    FRuns.push_back(
        {static_cast<int32_t>(X), static_cast<int32_t>(Y), static_cast<int32_t>(Length), Value});
    if (Value != 0)
        FLiveCount += Length;
}

std::vector<TCellRun> TPatternCells::ReleaseRuns() {
    FLiveCount = 0;
    return std::move(FRuns);
}

bool TPatternCells::LiveBox(TPatternBox& Box) const {
    bool found = false;
    TPatternBox box{};
    for (const TCellRun& run : FRuns) {
        if (run.Value == 0)
            continue;
        const int64_t right = int64_t{run.X} + run.Length - 1;
        if (!found) {
            box = {run.X, run.Y, right, run.Y};
            found = true;
            continue;
        }
        box.Left = std::min<int64_t>(box.Left, run.X);
        box.Right = std::max(box.Right, right);
        box.Top = std::min<int64_t>(box.Top, run.Y);
        box.Bottom = std::max<int64_t>(box.Bottom, run.Y);
    }
    if (found)
        Box = box;
    return found;
}

void PlaceCells(TInfiniteLifeField& Field, const TPatternCells& Cells, int32_t X, int32_t Y) {
    PlaceCells(Field, TPatternCells(Cells), X, Y);
}

void PlaceCells(TInfiniteLifeField& Field, TPatternCells&& Cells, int32_t X, int32_t Y) {
    const std::vector<TCellRun> runs = ToFieldRuns(Cells.ReleaseRuns(), X, Y);
    CheckFits(runs);
    // Bands from the bottom up, so that the band being filled is the first line.
    for (TRunIter last = runs.end(); last != runs.begin();) {
        const int32_t key = TInfiniteLifeField::BlockKeyOf((last - 1)->Y);
        const TRunIter first =
            std::find_if(std::make_reverse_iterator(last), runs.rend(), [key](const TCellRun& run) {
                return TInfiniteLifeField::BlockKeyOf(run.Y) != key;
            }).base();
        PlaceBand(Field, first, last);
        last = first;
    }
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

TPatternCells LiveCellsOf(const TInfiniteLifeField& Field) {
    TPatternCells cells;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int32_t row = 0; row < BlockSize; ++row) {
            const int64_t y = int64_t{line.Key} * BlockSize + row;
            int64_t runStart = 0;
            int64_t runLength = 0;
            for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
                const TLifeBlock& block = *line.MassBlocks[blockIndex];
                const uint8_t* bits = block.Bits + row * BlockRowBytes;
                for (int32_t column = 0; column < BlockSize; ++column) {
                    // Most bytes of a sparse pattern are empty: skip them whole.
                    if (column % 8 == 0 && bits[column / 8] == 0) {
                        column += 7;
                        continue;
                    }
                    if ((bits[column / 8] & (0x80 >> (column % 8))) == 0)
                        continue;
                    const int64_t x = int64_t{block.Key} * BlockSize + column;
                    if (runLength > 0 && runStart + runLength == x) {
                        ++runLength;
                        continue;
                    }
                    cells.AddRun(runStart, y, runLength, 1);
                    runStart = x;
                    runLength = 1;
                }
            }
            cells.AddRun(runStart, y, runLength, 1);
        }
    }
    return cells;
}
