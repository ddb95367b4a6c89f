#include "GridPattern.h"

#include "PatternCells.h"

#include <limits>

namespace {

constexpr int64_t MaxGridBytes = int64_t{1} << 30;

// The size of the grid before it is built, so that a huge sparse field is
// refused instead of exhausting memory.
int64_t GridBytes(const TPatternCells& Cells, const TLifeRect& Box, int64_t LineEndBytes) {
    const int64_t height = int64_t{Box.Bottom} - Box.Top + 1;
    int64_t bytes = height * LineEndBytes;
    // Each row's last run tells how far its line reaches.
    const std::vector<TRunRow>& rows = Cells.Rows();
    const std::vector<TRowRun>& runs = Cells.RowRuns();
    for (size_t row = 0; row < rows.size(); ++row) {
        const TRowRun& last =
            runs[row + 1 < rows.size() ? rows[row + 1].First - 1 : runs.size() - 1];
        bytes += int64_t{last.X} + last.Length() - Box.Left;
    }
    return bytes;
}

} // namespace

void RequireWritableBox(const TLifeRect& Box) {
    constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
    if (int64_t{Box.Right} - Box.Left >= Int32Max || int64_t{Box.Bottom} - Box.Top >= Int32Max)
        throw TQuorvanError("the live cells span more than 2147483647 columns or rows, more "
                            "than a pattern file can hold");
}

void RequireReadableCount(const TInfiniteLifeField& Field) {
    int64_t live = 0;
    for (int16_t line = 0; line < Field.LineCount(); ++line)
        for (int16_t block = 0; block < Field.Line(line).BlockCount; ++block)
            live += Field.Line(line).MassBlocks[block]->Population;
    if (live > std::numeric_limits<int32_t>::max())
        throw TQuorvanError("the pattern has " + std::to_string(live) +
                            " live cells, more than Quorvan can read back (at most 2147483647)");
}

std::string FormatGrid(const TInfiniteLifeField& Field, const std::string& Preamble, char Live,
                       char Dead, const std::string& LineEnd) {
    TLifeRect box{};
    if (!Field.GetBoundingBox(box))
        return Preamble;
    RequireWritableBox(box);
    RequireReadableCount(Field);
    const TPatternCells cells = LiveCellsOf(Field);
    const int64_t bytes = GridBytes(cells, box, static_cast<int64_t>(LineEnd.size()));
    if (bytes > MaxGridBytes)
        throw TQuorvanError("as a grid of characters the pattern would take " +
                            std::to_string(bytes) +
                            " bytes; save it as RLE (.rle), which stores empty space compactly");
    std::string text = Preamble;
    text.reserve(Preamble.size() + static_cast<size_t>(bytes));
    int64_t row = box.Top;
    int64_t column = box.Left;
    for (const TCellRun& run : cells.Runs()) {
        for (; row < run.Y; ++row, column = box.Left)
            text += LineEnd;
        text.append(static_cast<size_t>(run.X - column), Dead);
        text.append(static_cast<size_t>(run.Length), Live);
        column = int64_t{run.X} + run.Length;
    }
    text += LineEnd;
    return text;
}
