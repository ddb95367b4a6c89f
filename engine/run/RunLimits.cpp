#include "RunLimits.h"

#include "Common.h"

#include <algorithm>
#include <bit>
#include <string>

namespace {

// Rows and columns of a block, counted from one of its sides.
constexpr int32_t LastRow = BlockSize - 1;
constexpr int32_t LastByte = BlockRowBytes - 1;

bool RowHasLiveCell(const TLifeBlock& Block, int32_t Row) {
    if (Row < Block.LiveRows.Top || Row > Block.LiveRows.Bottom)
        return false;
    const uint8_t* bytes = Block.Bits + Row * BlockRowBytes;
    return std::any_of(bytes, bytes + BlockRowBytes, [](uint8_t Byte) { return Byte != 0; });
}

// Distance of the nearest live cell from the block's top or bottom row, at most Most.
int32_t RowDistance(const TLifeBlock& Block, bool FromTop, int32_t Most) {
    for (int32_t distance = 0; distance < Most; ++distance)
        if (RowHasLiveCell(Block, FromTop ? distance : LastRow - distance))
            return distance;
    return Most;
}

// Distance of the nearest live cell from the block's left or right column, at
// most Most (at most 8: the outer byte of each row holds them all).
int32_t ColumnDistance(const TLifeBlock& Block, bool FromLeft, int32_t Most) {
    const TRowRange rows = FromLeft ? Block.LeftEdgeRows : Block.RightEdgeRows;
    int32_t nearest = Most;
    for (int32_t row = rows.Top; row <= rows.Bottom && nearest > 0; ++row) {
        const uint8_t byte = Block.Bits[row * BlockRowBytes + (FromLeft ? 0 : LastByte)];
        if (byte != 0)
            nearest = std::min<int32_t>(nearest,
                                        FromLeft ? std::countl_zero(byte) : std::countr_zero(byte));
    }
    return nearest;
}

// Distance of the nearest live cell from the board's edge, at most Most. Only
// the blocks at the edge can hold cells that near.
int32_t EdgeDistance(const TInfiniteLifeField& Field, int32_t Most) {
    int32_t nearest = Most;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount() && nearest > 0; ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        if (line.BlockCount == 0)
            continue;
        if (line.Key == MinBlockKey || line.Key == MaxBlockKey)
            for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex)
                nearest = std::min(nearest, RowDistance(*line.MassBlocks[blockIndex],
                                                        line.Key == MinBlockKey, nearest));
        const TLifeBlock& first = *line.MassBlocks[0];
        if (first.Key == MinBlockKey)
            nearest = std::min(nearest, ColumnDistance(first, true, nearest));
        const TLifeBlock& last = *line.MassBlocks[line.BlockCount - 1];
        if (last.Key == MaxBlockKey)
            nearest = std::min(nearest, ColumnDistance(last, false, nearest));
    }
    return nearest;
}

// Live cells along one edge of the board, fed in order: a cell just beyond
// the edge is born when the three cells beside it on the edge live, and the
// cells of the board are its only live neighbours.
class TThreeInARow {
public:
    bool Add(int64_t Position) {
        FRun = Position == FLast + 1 ? FRun + 1 : 1;
        FLast = Position;
        return FRun >= 3;
    }

private:
    int64_t FLast = INT64_MIN;
    int32_t FRun = 0;
};

bool Live(const TLifeBlock& Block, int32_t Row, int32_t Column) {
    return (Block.Bits[Row * BlockRowBytes + Column / 8] & (0x80 >> (Column % 8))) != 0;
}

// Along the top or bottom row of the board, held by Line's blocks.
bool BirthBeyondRow(const TLifeLine& Line, int32_t Row) {
    TThreeInARow cells;
    for (int16_t blockIndex = 0; blockIndex < Line.BlockCount; ++blockIndex) {
        const TLifeBlock& block = *Line.MassBlocks[blockIndex];
        for (int32_t column = 0; column < BlockSize; ++column)
            if (Live(block, Row, column) && cells.Add(int64_t{block.Key} * BlockSize + column))
                return true;
    }
    return false;
}

// Along the left or right column of the board, held by the first or last blocks of the lines.
bool BirthBeyondColumn(const TInfiniteLifeField& Field, bool Left) {
    TThreeInARow cells;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        if (line.BlockCount == 0)
            continue;
        const TLifeBlock& block = *line.MassBlocks[Left ? 0 : line.BlockCount - 1];
        if (block.Key != (Left ? MinBlockKey : MaxBlockKey))
            continue;
        for (int32_t row = 0; row < BlockSize; ++row)
            if (Live(block, row, Left ? 0 : BlockSize - 1) &&
                cells.Add(int64_t{line.Key} * BlockSize + row))
                return true;
    }
    return false;
}

bool BirthBeyondEdge(const TInfiniteLifeField& Field) {
    if (Field.LineCount() == 0)
        return false;
    const TLifeLine& top = Field.Line(0);
    const TLifeLine& bottom = Field.Line(static_cast<int16_t>(Field.LineCount() - 1));
    return (top.Key == MinBlockKey && BirthBeyondRow(top, 0)) ||
           (bottom.Key == MaxBlockKey && BirthBeyondRow(bottom, LastRow)) ||
           BirthBeyondColumn(Field, true) || BirthBeyondColumn(Field, false);
}

std::string SizeText(int64_t Bytes) {
    constexpr int64_t Megabyte = int64_t{1} << 20;
    return Bytes >= Megabyte ? std::to_string(Bytes / Megabyte) + " MB"
                             : std::to_string(Bytes >> 10) + " KB";
}

} // namespace

int16_t GenerationsOnBoard(const TInfiniteLifeField& Field, int16_t Count) {
    const int32_t distance = EdgeDistance(Field, Count);
    if (distance > 0)
        return static_cast<int16_t>(distance);
    // On the edge, one generation at a time: the cells beyond it stay dead
    // exactly when the next generation, computed against them, is whole.
    return BirthBeyondEdge(Field) ? 0 : 1;
}

int16_t GuardedPass(TInfiniteLifeField& Next, const TInfiniteLifeField& Current, int16_t Count,
                    int64_t BudgetBytes) {
    const int16_t count =
        GenerationsOnBoard(Current, std::min(Count, Current.MostPassGenerations()));
    if (count == 0)
        throw TLimitError(lkBoardEdge,
                          "The next generation has cells beyond the block field's board",
                          "the block field's board ends at the coordinates -2147483648 and "
                          "2147483647");
    Next.CalcGenerations(Current, count);
    if (Current.MemoryBytes() + Next.MemoryBytes() > BudgetBytes) {
        Next.ClearField();
        const std::string limit =
            "the field's two generations need more than the memory budget of " +
            SizeText(BudgetBytes);
        throw TLimitError(lkMemory, "The block field ran out of memory: " + limit, limit);
    }
    return count;
}
