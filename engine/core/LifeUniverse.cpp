#include "LifeUniverse.h"

#include "CellsHash.h"
#include "Common.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

int64_t FloorShift(int64_t Value, int Shift) {
    return Shift >= 63 ? (Value < 0 ? -1 : 0) : Value >> Shift;
}

// Sets the bits From .. From + Length - 1 (From >= 0, Length >= 1) of Row.
void SetBitRun(uint8_t* Row, int64_t From, int64_t Length) {
    const int64_t last = From + Length - 1;
    const int64_t firstByte = From >> 3;
    const int64_t lastByte = last >> 3;
    const auto head = static_cast<uint8_t>(0xFFu >> (From & 7));
    const auto tail = static_cast<uint8_t>(0xFFu << (7 - (last & 7)));
    if (firstByte == lastByte) {
        Row[firstByte] |= static_cast<uint8_t>(head & tail);
        return;
    }
    Row[firstByte] |= head;
    std::memset(Row + firstByte + 1, 0xFF, static_cast<size_t>(lastByte - firstByte - 1));
    Row[lastByte] |= tail;
}

// One row of bits filled in place and handed on in row order: the rows Top,
// Top + Step, ... each once, the empty ones between as well. The buffer
// holds the next row; it is cleared only after bits were set in it. Rows are
// counted unsigned from Top, so that the last row of the board ends it
// without overflow.
class TRowStream {
public:
    TRowStream(uint64_t Width, int64_t Top, int64_t Step, const TRowBitsVisitor& Visit)
        : FRow(static_cast<size_t>((Width + 7) / 8), 0), FTop(static_cast<uint64_t>(Top)),
          FStep(static_cast<uint64_t>(Step)), FVisit(Visit) {}

    // Row Y's buffer, the rows above it handed on first.
    uint8_t* Row(int64_t Y) {
        HandOnUntil(IndexOf(Y));
        FWritten = true;
        return FRow.data();
    }
    // Hands on the rest of the rows down to Bottom.
    void HandOnTo(int64_t Bottom) { HandOnUntil(IndexOf(Bottom) + 1); }

private:
    uint64_t IndexOf(int64_t Y) const { return (static_cast<uint64_t>(Y) - FTop) / FStep; }
    void HandOnUntil(uint64_t End) {
        for (; FNext < End; ++FNext) {
            FVisit(static_cast<int64_t>(FTop + FNext * FStep), FRow.data());
            if (FWritten)
                std::fill(FRow.begin(), FRow.end(), 0);
            FWritten = false;
        }
    }

    std::vector<uint8_t> FRow;
    uint64_t FTop;
    uint64_t FStep;
    const TRowBitsVisitor& FVisit;
    uint64_t FNext = 0;
    bool FWritten = false;
};

} // namespace

uint64_t RowBitsWidth(int64_t Left, int64_t Right) {
    // Unsigned: an area across the whole 64-bit board is wider than INT64_MAX.
    const uint64_t width = static_cast<uint64_t>(Right) - static_cast<uint64_t>(Left) + 1;
    if (width - 1 >= static_cast<uint64_t>(MaxRowBitsWidth))
        throw TQuorvanError("The area is wider than a row of bits may be (2147483648 cells)");
    return width;
}

void TLifeCells::VisitRowBitsWithin(const TCellArea& Area, const TRowBitsVisitor& Visit) const {
    if (Area.Left > Area.Right || Area.Top > Area.Bottom)
        return;
    TRowStream rows(RowBitsWidth(Area.Left, Area.Right), Area.Top, 1, Visit);
    VisitRunsWithin(Area, [&](int64_t X, int64_t Y, int64_t Length) {
        SetBitRun(rows.Row(Y), X - Area.Left, Length);
    });
    rows.HandOnTo(Area.Bottom);
}

void TLifeCells::VisitSquareBitsWithin(int Level, const TCellArea& Area,
                                       const TRowBitsVisitor& Visit) const {
    if (Level < 0 || Level > 62)
        throw TQuorvanError("A square's level must be 0 to 62");
    if (Area.Left > Area.Right || Area.Top > Area.Bottom)
        return;
    const int64_t first = FloorShift(Area.Left, Level);
    const uint64_t width = RowBitsWidth(first, FloorShift(Area.Right, Level));
    const int64_t side = int64_t{1} << Level;
    TRowStream rows(width, FloorShift(Area.Top, Level) * side, side, Visit);
    VisitSquaresWithin(Level, Area, [&](int64_t X, int64_t Y) {
        const int64_t column = FloorShift(X, Level) - first;
        rows.Row(Y)[column / 8] |= static_cast<uint8_t>(0x80u >> (column % 8));
    });
    rows.HandOnTo(FloorShift(Area.Bottom, Level) * side);
}

bool TLifeCells::CellsHash(uint64_t& Hash) const {
    TCellArea box{};
    if (!BoundingBox(box))
        return false;
    uint64_t sum = 0;
    VisitRunsWithin(box, [&](int64_t X, int64_t Y, int64_t Length) {
        const auto across = static_cast<uint64_t>(X) - static_cast<uint64_t>(box.Left);
        const auto down = static_cast<uint64_t>(Y) - static_cast<uint64_t>(box.Top);
        sum += RunCellsHash(across, static_cast<uint64_t>(Length)) * HashPower(CellsHashY, down);
    });
    Hash = sum;
    return true;
}

std::unique_ptr<TRoomCheck> TLifeCells::RoomCheck(TRoomCheckKind, int64_t) const {
    return nullptr;
}

void TLifeCells::RequireRoom(const TPlacedRows& Pattern, int64_t) const {
    if (Pattern.Empty())
        return;
    const TCellArea board = Board();
    // The box moved; a sum past 64 bits lies beyond any board.
    const auto within = [](int64_t Offset, int64_t First, int64_t Last, int64_t Low, int64_t High) {
        int64_t first = 0;
        int64_t last = 0;
        return !__builtin_add_overflow(First, Offset, &first) &&
               !__builtin_add_overflow(Last, Offset, &last) && first >= Low && last <= High;
    };
    if (!within(Pattern.X, Pattern.BoxLeft, Pattern.BoxRight, board.Left, board.Right) ||
        !within(Pattern.Y, Pattern.BoxTop, Pattern.BoxBottom, board.Top, board.Bottom))
        throw TQuorvanError("the pattern reaches beyond the board");
}

void TLifeCells::PlaceRows(const TPlacedRows& Pattern) {
    for (size_t row = 0; row < Pattern.Rows.size(); ++row) {
        const int64_t y = Pattern.Y + Pattern.Rows[row].Y;
        for (size_t index = Pattern.Rows[row].First; index < Pattern.RowEnd(row); ++index) {
            const TRowRun& run = Pattern.Runs[index];
            SetRun(Pattern.X + run.X, y, run.Length(), run.Value() != 0);
        }
    }
}
