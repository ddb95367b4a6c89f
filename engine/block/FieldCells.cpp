#include "FieldCells.h"

#include "BlockRoom.h"
#include "Common.h"
#include "FieldPlace.h"
#include "LifeFastKernel.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

namespace {

constexpr int64_t BoardLow = std::numeric_limits<int32_t>::min();
constexpr int64_t BoardHigh = std::numeric_limits<int32_t>::max();
constexpr int BlockLevel = 7;
// The most cells SetRun hands the field in one SetCellRun.
constexpr int64_t RunPiece = int64_t{1} << 30;
// The most cells SetRowBitsWithin and ClearWithin hand the field in one
// WriteRowSpan: whole bytes, within what one call takes.
constexpr int64_t RowPiece = int64_t{1} << 19;

bool OnBoard(int64_t X, int64_t Y) {
    return X >= BoardLow && X <= BoardHigh && Y >= BoardLow && Y <= BoardHigh;
}

// The 32-bit square, cut to the rule's bounded grid.
TCellArea BoardOf(const TInfiniteLifeField& Field) {
    const TGridShape& grid = Field.Rule().Grid();
    TCellArea board{BoardLow, BoardLow, BoardHigh, BoardHigh};
    if (grid.Width() != 0) {
        board.Left = grid.Left();
        board.Right = grid.Right();
    }
    if (grid.Height() != 0) {
        board.Top = grid.Top();
        board.Bottom = grid.Bottom();
    }
    return board;
}

[[noreturn]] void RefuseOffBoard(const TInfiniteLifeField& Field, int64_t X, int64_t Y) {
    const std::string cell = "The cell (" + std::to_string(X) + ", " + std::to_string(Y) + ")";
    if (Field.Rule().Grid().Bounded())
        throw TQuorvanError(cell + " lies beyond the bounded grid of " + Field.Rule().Name());
    throw TQuorvanError(cell + " lies beyond the block field's 32-bit board");
}

bool OnBoard(const TCellArea& Board, int64_t X, int64_t Y) {
    return X >= Board.Left && X <= Board.Right && Y >= Board.Top && Y <= Board.Bottom;
}

// Area cut to the board; false when nothing of it is left.
bool ClipToBoard(const TCellArea& Area, TCellArea& Clipped) {
    Clipped = {std::max(Area.Left, BoardLow), std::max(Area.Top, BoardLow),
               std::min(Area.Right, BoardHigh), std::min(Area.Bottom, BoardHigh)};
    return Clipped.Left <= Clipped.Right && Clipped.Top <= Clipped.Bottom;
}

int64_t FloorShift(int64_t Value, int Shift) {
    return Shift >= 63 ? (Value < 0 ? -1 : 0) : Value >> Shift;
}

// The runs of one row, joined where they touch, handed on when they end.
class TRowRuns {
public:
    TRowRuns(int64_t Y, const TRunVisitor& Visit) : FY(Y), FVisit(Visit) {}
    // The live cells of Word (the leftmost in its top bit) from column X on.
    void Add(uint64_t Word, int64_t X) {
        while (Word != 0) {
            const int lead = std::countl_zero(Word);
            const int length = std::countl_zero(~(Word << lead));
            Join(X + lead, length);
            Word = lead + length >= 64 ? 0 : Word & (~uint64_t{0} >> (lead + length));
        }
    }
    void Flush() {
        if (FLength > 0)
            FVisit(FStart, FY, FLength);
        FLength = 0;
    }

private:
    void Join(int64_t Start, int64_t Length) {
        if (FLength > 0 && FStart + FLength == Start) {
            FLength += Length;
            return;
        }
        Flush();
        FStart = Start;
        FLength = Length;
    }

    int64_t FY;
    const TRunVisitor& FVisit;
    int64_t FStart = 0;
    int64_t FLength = 0;
};

// The big-endian mask of the columns First .. Last of a half block row that
// starts at column Start.
uint64_t ColumnMask(int64_t Start, int64_t First, int64_t Last) {
    const int64_t from = std::max<int64_t>(First - Start, 0);
    const int64_t to = std::min<int64_t>(Last - Start, 63);
    if (from > to)
        return 0;
    return (~uint64_t{0} >> from) & (~uint64_t{0} << (63 - to));
}

// The first index of Line's blocks whose key is at least Key.
int16_t FirstBlockFrom(const TLifeLine& Line, int64_t Key) {
    TLifeBlock* const* first = Line.MassBlocks;
    TLifeBlock* const* end = first + Line.BlockCount;
    return static_cast<int16_t>(std::lower_bound(first, end, Key,
                                                 [](const TLifeBlock* Block, int64_t Wanted) {
                                                     return Block->Key < Wanted;
                                                 }) -
                                first);
}

bool RowMayLive(const TLifeBlock& Block, int32_t Row) {
    return Block.Population > 0 && Row >= Block.LiveRows.Top && Row <= Block.LiveRows.Bottom;
}

void VisitLineRuns(const TLifeLine& Line, const TCellArea& Area, const TRunVisitor& Visit) {
    const int64_t top = int64_t{Line.Key} * BlockSize;
    const int32_t firstRow = static_cast<int32_t>(std::max<int64_t>(Area.Top - top, 0));
    const int32_t lastRow =
        static_cast<int32_t>(std::min<int64_t>(Area.Bottom - top, BlockSize - 1));
    const int16_t firstBlock = FirstBlockFrom(Line, FloorShift(Area.Left, BlockLevel));
    const int64_t lastKey = FloorShift(Area.Right, BlockLevel);
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        TRowRuns runs(top + row, Visit);
        for (int16_t index = firstBlock;
             index < Line.BlockCount && Line.MassBlocks[index]->Key <= lastKey; ++index) {
            const TLifeBlock& block = *Line.MassBlocks[index];
            if (!RowMayLive(block, row))
                continue;
            for (int half = 0; half < 2; ++half) {
                const int64_t start = int64_t{block.Key} * BlockSize + half * 64;
                const uint64_t word = LoadBigEndian64(block.Bits + row * BlockRowBytes + half * 8);
                runs.Add(word & ColumnMask(start, Area.Left, Area.Right), start);
            }
        }
        runs.Flush();
    }
}

// Squares of blocks and more: the non-empty blocks of the lines that share
// a row of squares, sorted and joined by square.
void VisitLargeSquares(const TInfiniteLifeField& Field, int Level, const TCellArea& Area,
                       const TSquareVisitor& Visit) {
    const int shift = Level - BlockLevel;
    const int64_t firstColumn = FloorShift(FloorShift(Area.Left, BlockLevel), shift);
    const int64_t lastColumn = FloorShift(FloorShift(Area.Right, BlockLevel), shift);
    const int64_t firstRow = FloorShift(FloorShift(Area.Top, BlockLevel), shift);
    const int64_t lastRow = FloorShift(FloorShift(Area.Bottom, BlockLevel), shift);
    std::vector<int64_t> columns;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount();) {
        const int64_t squareRow = FloorShift(Field.Line(lineIndex).Key, shift);
        columns.clear();
        for (; lineIndex < Field.LineCount() &&
               FloorShift(Field.Line(lineIndex).Key, shift) == squareRow;
             ++lineIndex) {
            const TLifeLine& line = Field.Line(lineIndex);
            for (int16_t index = 0; index < line.BlockCount; ++index) {
                const int64_t column = FloorShift(line.MassBlocks[index]->Key, shift);
                if (line.MassBlocks[index]->Population > 0 && column >= firstColumn &&
                    column <= lastColumn)
                    columns.push_back(column);
            }
        }
        if (squareRow < firstRow || squareRow > lastRow)
            continue;
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        for (const int64_t column : columns)
            Visit(static_cast<int64_t>(static_cast<uint64_t>(column) << Level),
                  static_cast<int64_t>(static_cast<uint64_t>(squareRow) << Level));
    }
}

// Squares smaller than a block: each band of 2^Level rows of a line, its
// rows' cells joined by OR, read square by square.
void VisitSmallSquares(const TLifeLine& Line, int Level, const TCellArea& Area,
                       const TSquareVisitor& Visit) {
    const int32_t side = 1 << Level;
    const int64_t top = int64_t{Line.Key} * BlockSize;
    const int16_t firstBlock = FirstBlockFrom(Line, FloorShift(Area.Left, BlockLevel));
    const int64_t lastKey = FloorShift(Area.Right, BlockLevel);
    for (int32_t band = 0; band < BlockSize; band += side) {
        if (top + band + side - 1 < Area.Top || top + band > Area.Bottom)
            continue;
        for (int16_t index = firstBlock;
             index < Line.BlockCount && Line.MassBlocks[index]->Key <= lastKey; ++index) {
            const TLifeBlock& block = *Line.MassBlocks[index];
            if (block.Population == 0 || band > block.LiveRows.Bottom ||
                band + side - 1 < block.LiveRows.Top)
                continue;
            uint64_t halves[2] = {0, 0};
            for (int32_t row = band; row < band + side; ++row)
                for (int half = 0; half < 2; ++half)
                    halves[half] |= LoadBigEndian64(block.Bits + row * BlockRowBytes + half * 8);
            const int64_t left = int64_t{block.Key} * BlockSize;
            for (int32_t column = 0; column < BlockSize; column += side) {
                const uint64_t word = halves[column / 64];
                const uint64_t mask =
                    (~uint64_t{0} >> (column % 64)) & (~uint64_t{0} << (64 - side - column % 64));
                const int64_t x = left + column;
                if ((word & mask) != 0 && x + side - 1 >= Area.Left && x <= Area.Right)
                    Visit(x, top + band);
            }
        }
    }
}

// Cells Left .. Right of row Y from Bits on, a piece at a time.
void WriteRowPieces(TInfiniteLifeField& Field, const uint8_t* Bits, int64_t Left, int64_t Right,
                    int64_t Y) {
    for (int64_t from = Left; from <= Right; from += RowPiece)
        Field.WriteRowSpan(Bits + (from - Left) / 8, static_cast<int32_t>(from),
                           static_cast<int32_t>(Y),
                           static_cast<int32_t>(std::min(RowPiece, Right - from + 1)));
}

} // namespace

TCellArea TFieldCells::Board() const {
    return BoardOf(*FField);
}

bool TFieldCells::Cell(int64_t X, int64_t Y) const {
    if (!OnBoard(X, Y))
        return false;
    uint8_t bits = 0;
    FField->ReadRowSpan(&bits, static_cast<int32_t>(X), static_cast<int32_t>(Y), 1);
    return (bits & 0x80) != 0;
}

void TFieldCells::SetCell(int64_t X, int64_t Y, bool Live) {
    if (!OnBoard(BoardOf(*FField), X, Y))
        RefuseOffBoard(*FField, X, Y);
    FField->SetCell(static_cast<int32_t>(X), static_cast<int32_t>(Y), Live ? 1 : 0);
}

void TFieldCells::SetRun(int64_t X, int64_t Y, int64_t Length, bool Live) {
    if (Length <= 0)
        return;
    const TCellArea board = BoardOf(*FField);
    if (!OnBoard(board, X, Y))
        RefuseOffBoard(*FField, X, Y);
    if (Length - 1 > board.Right - X)
        RefuseOffBoard(*FField, board.Right + 1, Y);
    for (int64_t done = 0; done < Length; done += RunPiece)
        FField->SetCellRun(static_cast<int32_t>(X + done), static_cast<int32_t>(Y),
                           static_cast<int32_t>(std::min(RunPiece, Length - done)), Live ? 1 : 0);
}

void TFieldCells::ClearWithin(const TCellArea& Area) {
    TCellArea area{};
    if (!ClipToBoard(Area, area))
        return;
    // The stretches of neighbouring live blocks within Area, found before
    // anything is written; clearing makes no block and drops none.
    std::vector<TCellArea> stretches;
    for (int16_t lineIndex = 0; lineIndex < FField->LineCount(); ++lineIndex) {
        const TLifeLine& line = FField->Line(lineIndex);
        const int64_t top = int64_t{line.Key} * BlockSize;
        if (top + BlockSize - 1 < area.Top || top > area.Bottom)
            continue;
        const int64_t lastKey = FloorShift(area.Right, BlockLevel);
        for (int16_t index = FirstBlockFrom(line, FloorShift(area.Left, BlockLevel));
             index < line.BlockCount && line.MassBlocks[index]->Key <= lastKey; ++index) {
            const TLifeBlock& block = *line.MassBlocks[index];
            if (block.Population == 0)
                continue;
            const int64_t left = std::max<int64_t>(int64_t{block.Key} * BlockSize, area.Left);
            const int64_t right =
                std::min<int64_t>(int64_t{block.Key} * BlockSize + BlockSize - 1, area.Right);
            if (!stretches.empty() && stretches.back().Top == std::max(top, area.Top) &&
                stretches.back().Right + 1 == left) {
                stretches.back().Right = right;
                continue;
            }
            stretches.push_back(
                {left, std::max(top, area.Top), right, std::min(top + BlockSize - 1, area.Bottom)});
        }
    }
    static const std::vector<uint8_t> dead(static_cast<size_t>(RowPiece / 8), 0);
    for (const TCellArea& stretch : stretches)
        for (int64_t y = stretch.Top; y <= stretch.Bottom; ++y)
            for (int64_t from = stretch.Left; from <= stretch.Right; from += RowPiece)
                FField->WriteRowSpan(
                    dead.data(), static_cast<int32_t>(from), static_cast<int32_t>(y),
                    static_cast<int32_t>(std::min(RowPiece, stretch.Right - from + 1)));
}

void TFieldCells::SetRowBitsWithin(const TCellArea& Area, const TRowBitsSource& Fill) {
    if (Area.Left > Area.Right || Area.Top > Area.Bottom)
        return;
    // Against the 32-bit board alone: the rows put back what a grid's
    // field held, dead beyond the grid.
    const TCellArea board = BoardOf(*FField);
    if (!OnBoard(board, Area.Left, Area.Top))
        RefuseOffBoard(*FField, Area.Left, Area.Top);
    if (!OnBoard(board, Area.Right, Area.Bottom))
        RefuseOffBoard(*FField, Area.Right, Area.Bottom);
    std::vector<uint8_t> row(static_cast<size_t>((RowBitsWidth(Area.Left, Area.Right) + 7) / 8));
    for (int64_t y = Area.Top; y <= Area.Bottom; ++y) {
        std::fill(row.begin(), row.end(), 0);
        Fill(y, row.data());
        WriteRowPieces(*FField, row.data(), Area.Left, Area.Right, y);
    }
}

uint64_t TFieldCells::Population() const {
    uint64_t total = 0;
    for (int16_t lineIndex = 0; lineIndex < FField->LineCount(); ++lineIndex) {
        const TLifeLine& line = FField->Line(lineIndex);
        for (int16_t index = 0; index < line.BlockCount; ++index)
            total += static_cast<uint64_t>(line.MassBlocks[index]->Population);
    }
    return total;
}

bool TFieldCells::BoundingBox(TCellArea& Box) const {
    TLifeRect box{};
    if (!FField->GetBoundingBox(box))
        return false;
    Box = {box.Left, box.Top, box.Right, box.Bottom};
    return true;
}

void TFieldCells::VisitRunsWithin(const TCellArea& Area, const TRunVisitor& Visit) const {
    TCellArea area{};
    if (!ClipToBoard(Area, area))
        return;
    for (int16_t lineIndex = 0; lineIndex < FField->LineCount(); ++lineIndex) {
        const TLifeLine& line = FField->Line(lineIndex);
        const int64_t top = int64_t{line.Key} * BlockSize;
        if (top + BlockSize - 1 >= area.Top && top <= area.Bottom)
            VisitLineRuns(line, area, Visit);
    }
}

void TFieldCells::VisitSquaresWithin(int Level, const TCellArea& Area,
                                     const TSquareVisitor& Visit) const {
    if (Level < 0 || Level > 62)
        throw TQuorvanError("A square's level must be 0 to 62");
    // Not cut to the board: a square larger than the board may meet Area
    // beyond its edge.
    if (Area.Left > Area.Right || Area.Top > Area.Bottom)
        return;
    if (Level >= BlockLevel) {
        VisitLargeSquares(*FField, Level, Area, Visit);
        return;
    }
    for (int16_t lineIndex = 0; lineIndex < FField->LineCount(); ++lineIndex) {
        const TLifeLine& line = FField->Line(lineIndex);
        const int64_t top = int64_t{line.Key} * BlockSize;
        if (top + BlockSize - 1 >= Area.Top && top <= Area.Bottom)
            VisitSmallSquares(line, Level, Area, Visit);
    }
}

void CopyField(const TInfiniteLifeField& From, TInfiniteLifeField& To) {
    To.ClearField();
    To.SetRule(From.Rule());
    To.SetOddGeneration(From.OddGeneration());
    for (int16_t lineIndex = 0; lineIndex < From.LineCount(); ++lineIndex) {
        const TLifeLine& line = From.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
            const TLifeBlock& block = *line.MassBlocks[blockIndex];
            for (int32_t row = 0; row < BlockSize; ++row)
                To.WriteRowSpan(block.Bits + row * BlockRowBytes, block.Key * BlockSize,
                                line.Key * BlockSize + row, BlockSize);
        }
    }
}

int64_t TFieldCells::WidestPattern() const {
    return WidestBlockPattern();
}

std::unique_ptr<TRoomCheck> TFieldCells::RoomCheck(TRoomCheckKind Kind,
                                                   int64_t MemoryBudget) const {
    return BlockRoomCheck(Kind, MemoryBudget);
}

void TFieldCells::RequireRoom(const TPlacedRows& Pattern, int64_t MemoryBudget) const {
    RequireBlockRoom(Pattern, MemoryBudget);
}

void TFieldCells::PlaceRows(const TPlacedRows& Pattern) {
    if (Pattern.Empty())
        return;
    // On the board, so that the 32-bit sums of the placement never wrap.
    if (!OnBoard(Pattern.X + Pattern.BoxLeft, Pattern.Y + Pattern.BoxTop) ||
        !OnBoard(Pattern.X + Pattern.BoxRight, Pattern.Y + Pattern.BoxBottom))
        RefuseOffBoard(*FField, Pattern.X + Pattern.BoxLeft, Pattern.Y + Pattern.BoxTop);
    PlaceRowRuns(*FField, Pattern.Rows, Pattern.Runs, static_cast<int32_t>(Pattern.X),
                 static_cast<int32_t>(Pattern.Y));
}
