#include "GridPattern.h"

#include "Common.h"

#include <limits>

namespace {

// The size of the grid before it is built, so that a huge sparse pattern is
// refused instead of exhausting memory: each row's last run tells how far its
// line reaches.
int64_t GridBytes(const TLifeCells& Cells, const TCellArea& Box, int64_t LineEndBytes) {
    int64_t bytes = (Box.Bottom - Box.Top + 1) * LineEndBytes;
    int64_t row = Box.Top;
    int64_t rowEnd = Box.Left;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        if (Y != row)
            bytes += rowEnd - Box.Left;
        row = Y;
        rowEnd = X + Length;
    });
    return bytes + rowEnd - Box.Left;
}

} // namespace

void RequireWritableBox(const TCellArea& Box) {
    constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
    // Unsigned: a box across the whole 64-bit board has a width past INT64_MAX.
    const uint64_t columns = static_cast<uint64_t>(Box.Right) - static_cast<uint64_t>(Box.Left);
    const uint64_t rows = static_cast<uint64_t>(Box.Bottom) - static_cast<uint64_t>(Box.Top);
    if (columns >= Int32Max || rows >= Int32Max)
        throw TQuorvanError("the live cells span more than 2147483647 columns or rows, more "
                            "than a pattern file can hold; save it as a macrocell file (.mc)");
}

void RequireBoxOnBoard(const TCellArea& Box) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    if (Box.Left < low || Box.Top < low || Box.Right > high || Box.Bottom > high)
        throw TQuorvanError("the pattern lies beyond the 32-bit coordinates this format is read "
                            "in; save it as a macrocell file (.mc)");
}

void RequireReadableCount(const TLifeCells& Cells) {
    const uint64_t live = Cells.Population();
    if (live > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw TQuorvanError("the pattern has " + std::to_string(live) +
                            " live cells, more than Quorvan can read back (at most 2147483647)");
}

std::string FormatGrid(const TLifeCells& Cells, const std::string& Preamble, char Live, char Dead,
                       const std::string& LineEnd) {
    TCellArea box{};
    if (!Cells.BoundingBox(box))
        return Preamble;
    RequireWritableBox(box);
    RequireReadableCount(Cells);
    const int64_t bytes = GridBytes(Cells, box, static_cast<int64_t>(LineEnd.size()));
    if (bytes > MaxGridBytes)
        throw TQuorvanError("as a grid of characters the pattern would take " +
                            std::to_string(bytes) + " bytes, more than " +
                            std::to_string(MaxGridBytes) +
                            "; save it as RLE (.rle), which stores empty space compactly");
    std::string text = Preamble;
    text.reserve(Preamble.size() + static_cast<size_t>(bytes));
    int64_t row = box.Top;
    int64_t column = box.Left;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        for (; row < Y; ++row, column = box.Left)
            text += LineEnd;
        text.append(static_cast<size_t>(X - column), Dead);
        text.append(static_cast<size_t>(Length), Live);
        column = X + Length;
    });
    text += LineEnd;
    return text;
}
