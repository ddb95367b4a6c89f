#include "BlockRoom.h"

#include "InfField.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int64_t BoardLow = std::numeric_limits<int32_t>::min();
constexpr int64_t BoardHigh = std::numeric_limits<int32_t>::max();
constexpr int BlockShift = 7;
static_assert(int64_t{1} << BlockShift == BlockSize);
// Block columns of the 32-bit board, from its left edge.
constexpr int64_t BoardColumns = int64_t{1} << (32 - BlockShift);

[[noreturn]] void RefuseBeyondBoard() {
    throw TRoomLimitError("the pattern reaches beyond the board's 32-bit coordinates");
}

void RequireCountable(int64_t LiveCount) {
    if (LiveCount > BoardHigh)
        throw TRoomLimitError("the pattern has " + std::to_string(LiveCount) +
                              " live cells, more than the field can count (2147483647)");
}

void RequireMemory(int64_t Blocks, int64_t MemoryBudget, const char* Bound = "") {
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
        throw TRoomLimitError(
            "the pattern is too wide for the field: its rows from y = " + std::to_string(Y) +
            " need " + std::to_string(Blocks) + " blocks of 128 cells, at most " +
            std::to_string(MassLimit) + " fit side by side");
}

void RequireBandCount(int64_t Bands) {
    if (Bands > MassLimit)
        throw TRoomLimitError("the pattern is too tall for the field: it needs " +
                              std::to_string(Bands) + " block rows of 128 cells, at most " +
                              std::to_string(MassLimit) + " fit");
}

// Counts the blocks live runs fall in at their place, block row (band) by
// band: a band's rows come together, as rows come in order, so one flag per
// block column of the board serves each band in turn, and the flags a band
// set are cleared when it ends. Early: refuse the band one too many and the
// memory as the blocks pass it (for a picture decoded row by row); else
// count all and refuse with the totals.
class TBlockCount final : public TRoomCheck {
public:
    TBlockCount(int64_t MemoryBudget, bool Early, int64_t X = 0, int64_t Y = 0)
        : FBudget(MemoryBudget), FEarly(Early), FX(X), FY(Y),
          FUsed(static_cast<size_t>(BoardColumns)) {}

    int64_t AddRow(int64_t Y, const TRowRun* Runs, size_t Count) override {
        const int64_t y = FY + Y;
        if (y < BoardLow || y > BoardHigh)
            RefuseBeyondBoard();
        if (FBands == 0 || (y >> BlockShift) != FBand)
            StartBand(y);
        for (size_t index = 0; index < Count; ++index)
            if (Runs[index].Value() != 0)
                AddRun(FX + Runs[index].X, Runs[index].Length());
        return INT64_MIN;
    }

    void Finish() override {
        EndBand(true);
        if (!FEarly)
            RequireBandCount(FBands);
        RequireCountable(FLive);
        if (!FEarly)
            RequireMemory(FBlocks, FBudget);
    }

private:
    void AddRun(int64_t X, int64_t Length) {
        const int64_t last = X + Length - 1;
        if (X < BoardLow || last > BoardHigh)
            RefuseBeyondBoard();
        FLive += Length;
        for (int64_t column = (X - BoardLow) >> BlockShift;
             column <= (last - BoardLow) >> BlockShift; ++column)
            if (!FUsed[static_cast<size_t>(column)]) {
                FUsed[static_cast<size_t>(column)] = true;
                FTouched.push_back(static_cast<int32_t>(column));
            }
    }

    void StartBand(int64_t Y) {
        if (FBands > 0)
            EndBand(false);
        FBand = Y >> BlockShift;
        FBandY = Y;
        ++FBands;
        if (FEarly)
            RequireBandCount(FBands);
    }

    void EndBand(bool Last) {
        const auto blocks = static_cast<int64_t>(FTouched.size());
        RequireBandFits(blocks, FBandY);
        FBlocks += blocks;
        if (FEarly)
            RequireMemory(FBlocks, FBudget, Last ? "" : "at least ");
        for (const int32_t column : FTouched)
            FUsed[static_cast<size_t>(column)] = false;
        FTouched.clear();
    }

    const int64_t FBudget;
    const bool FEarly;
    const int64_t FX;
    const int64_t FY;
    std::vector<bool> FUsed;
    std::vector<int32_t> FTouched; // the columns the band set
    int64_t FBand = 0;
    int64_t FBandY = 0;
    int64_t FBands = 0;
    int64_t FBlocks = 0; // of the bands ended
    int64_t FLive = 0;
};

// A lower bound of the blocks a file's runs will take wherever they are
// placed, kept as rows arrive, so that a reader stops at the first row too
// wide for the field, the first band too many or the memory budget instead
// of reading the rest of a huge file. It counts the file's own squares of
// 128 x 128 cells: a block of the field overlaps at most two of them side by
// side, two one above the other, four in all, so more than twice a line's
// blocks in one row, twice the field's lines in all, or four times the
// blocks the budget pays for cannot fit. Rows come from the top down; a
// row's runs may come in any order, and a row in several calls, since a
// square left of the last one counted is not counted again.
class TBlockFloor final : public TRoomCheck {
public:
    explicit TBlockFloor(int64_t MemoryBudget) : FBudget(MemoryBudget) {}

    int64_t AddRow(int64_t Y, const TRowRun* Runs, size_t Count) override {
        if (!FStarted || Y != FRowY)
            StartRow(Y);
        for (size_t index = 0; index < Count; ++index)
            AddRun(Runs[index].X, Runs[index].Length());
        // A run that ends in a square counted already adds none.
        return FRowLast == INT64_MIN ? INT64_MIN : FRowLast * BlockSize + (BlockSize - 1);
    }

    // The floor refuses only on the way; the whole is checked when placed.
    void Finish() override {}

private:
    void StartRow(int64_t Y) {
        FStarted = true;
        FBandBlocks = std::max(FBandBlocks, FRowBlocks);
        FRowY = Y;
        FRowLast = INT64_MIN;
        FRowBlocks = 0;
        const int64_t band = Y >> BlockShift;
        if (band == FBand)
            return;
        FBlocks += FBandBlocks;
        FBandBlocks = 0;
        FBand = band;
        if (++FBands > 2 * int64_t{MassLimit})
            throw TRoomLimitError("the pattern is too tall for the field: it needs more than " +
                                  std::to_string(MassLimit) + " block rows of 128 cells");
        // Rounded up: four of the file's squares can share one block.
        const int64_t blocks = (FBlocks + 3) / 4;
        if (TInfiniteLifeField::BytesOfBlocks(blocks) > FBudget)
            RequireMemory(blocks, FBudget, "at least ");
    }

    void AddRun(int64_t X, int64_t Length) {
        const int64_t first = X >> BlockShift;
        const int64_t last = (X + Length - 1) >> BlockShift;
        if (last <= FRowLast)
            return;
        FRowBlocks += last - std::max(first, FRowLast + 1) + 1;
        FRowLast = last;
        if (FRowBlocks > 2 * int64_t{MassLimit})
            throw TRoomLimitError("the pattern is too wide for the field: its row at y = " +
                                  std::to_string(FRowY) + " of the file alone needs more than " +
                                  std::to_string(MassLimit) + " blocks of 128 cells side by side");
    }

    const int64_t FBudget;
    bool FStarted = false;
    int64_t FRowY = 0;
    int64_t FRowLast = INT64_MIN;
    int64_t FRowBlocks = 0;
    int64_t FBand = INT64_MIN;
    int64_t FBandBlocks = 0; // the most of any row in the band
    int64_t FBands = 0;
    int64_t FBlocks = 0; // of the bands before this one
};

// Block columns (or rows) First .. Last touch, both on the board.
int64_t BlocksBetween(int64_t First, int64_t Last) {
    return ((Last - BoardLow) >> BlockShift) - ((First - BoardLow) >> BlockShift) + 1;
}

void RequireCountedRoom(const TPlacedRows& Pattern, int64_t MemoryBudget) {
    TBlockCount count(MemoryBudget, false, Pattern.X, Pattern.Y);
    for (size_t row = 0; row < Pattern.Rows.size(); ++row)
        count.AddRow(Pattern.Rows[row].Y, Pattern.Runs.data() + Pattern.Rows[row].First,
                     Pattern.RowEnd(row) - Pattern.Rows[row].First);
    count.Finish();
}

} // namespace

std::unique_ptr<TRoomCheck> BlockRoomCheck(TRoomCheckKind Kind, int64_t MemoryBudget) {
    if (Kind == rkReading)
        return std::make_unique<TBlockFloor>(MemoryBudget);
    return std::make_unique<TBlockCount>(MemoryBudget, true);
}

void RequireBlockRoom(const TPlacedRows& Pattern, int64_t MemoryBudget) {
    if (Pattern.Empty())
        return;
    // The rows' own coordinates are 32-bit; an offset this far puts them off.
    constexpr int64_t FarOffset = int64_t{1} << 40;
    if (Pattern.X < -FarOffset || Pattern.X > FarOffset || Pattern.Y < -FarOffset ||
        Pattern.Y > FarOffset)
        RefuseBeyondBoard();
    const int64_t left = Pattern.X + Pattern.BoxLeft;
    const int64_t right = Pattern.X + Pattern.BoxRight;
    const int64_t top = Pattern.Y + Pattern.BoxTop;
    const int64_t bottom = Pattern.Y + Pattern.BoxBottom;
    if (left < BoardLow || right > BoardHigh || top < BoardLow || bottom > BoardHigh)
        RefuseBeyondBoard();
    // Within a line's blocks across and the field's lines down no band can be
    // too wide nor the bands too many; then the box bounds the blocks, and
    // only where that bound passes the budget are they counted.
    const int64_t across = BlocksBetween(left, right);
    const int64_t down = BlocksBetween(top, bottom);
    if (across > MassLimit || down > MassLimit ||
        TInfiniteLifeField::BytesOfBlocks(across * down) > MemoryBudget) {
        RequireCountedRoom(Pattern, MemoryBudget);
        return;
    }
    RequireCountable(Pattern.LiveCount);
}

int64_t WidestBlockPattern() {
    return int64_t{MassLimit} * BlockSize;
}
