// The block field's step on a bounded grid, and the clipping of a field to
// its grid.
//
// A generation on a grid is a plain pass of the rule, which is right for
// every cell but those on the grid's edge: the pass saw dead cells beyond
// it, where the grid's surface joins other cells of the grid (TGridShape::
// Across). The edge's cells are then computed once more from the source,
// each neighbour beyond the edge read where the surface joins it, and what
// the pass made beyond the edge is cleared. The cost beyond the plain pass
// grows with the grid's perimeter, not its area. Passes on a grid do not
// look ahead: each stage would need the edge made right first.
#include "InfField.h"

#include "StepPass.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

constexpr int64_t BoardLow = std::numeric_limits<int32_t>::min();
constexpr int64_t BoardHigh = std::numeric_limits<int32_t>::max();
// Cells per ReadRowSpan and WriteRowSpan: a whole number of bytes.
constexpr int64_t SpanPiece = 2040;

struct TSpan {
    int64_t First;
    int64_t Last;
};

bool Bit(const std::vector<uint8_t>& Bits, int64_t Index) {
    return ((Bits[static_cast<size_t>(Index >> 3)] >> (7 - (Index & 7))) & 1) != 0;
}

void SetBit(std::vector<uint8_t>& Bits, int64_t Index) {
    Bits[static_cast<size_t>(Index >> 3)] |= static_cast<uint8_t>(0x80u >> (Index & 7));
}

// The first column of a row read: ReadRowSpan is exact from a byte boundary on.
int64_t AlignedStart(int64_t Column) {
    return Column & ~int64_t{7};
}

// Row Y of Field over Columns, as bits from AlignedStart(Columns.First) on.
std::vector<uint8_t> ReadRow(const TInfiniteLifeField& Field, int64_t Y, TSpan Columns) {
    const int64_t first = AlignedStart(Columns.First);
    const int64_t width = Columns.Last - first + 1;
    std::vector<uint8_t> bits(static_cast<size_t>((width + 7) / 8), 0);
    for (int64_t done = 0; done < width; done += SpanPiece) {
        const auto count = static_cast<int16_t>(std::min(SpanPiece, width - done));
        Field.ReadRowSpan(bits.data() + done / 8, static_cast<int32_t>(first + done),
                          static_cast<int32_t>(Y), count);
    }
    return bits;
}

void WriteRow(TInfiniteLifeField& Field, const std::vector<uint8_t>& Bits, int64_t Y,
              TSpan Columns) {
    const int64_t width = Columns.Last - Columns.First + 1;
    for (int64_t done = 0; done < width; done += SpanPiece)
        Field.WriteRowSpan(Bits.data() + done / 8, static_cast<int32_t>(Columns.First + done),
                           static_cast<int32_t>(Y),
                           static_cast<int32_t>(std::min(SpanPiece, width - done)));
}

// The up to four distinct lines First, First + 1, Last - 1, Last of a side.
std::vector<int64_t> EdgeLines(int64_t First, int64_t Last) {
    std::vector<int64_t> lines{First, First + 1, Last - 1, Last};
    std::erase_if(lines, [&](int64_t Line) { return Line < First || Line > Last; });
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

// What the edge's cells read of the source: the two outer rows at the top
// and the bottom and the two outer columns at each side of the bounded
// sides, over the columns and rows the edge spans. Every cell that the
// surface joins to one just outside lies on the outer ones.
class TEdgeBand {
public:
    TEdgeBand(const TInfiniteLifeField& Source, const TGridShape& Grid, TSpan Columns, TSpan Rows)
        : FSource(Source), FGrid(Grid), FColumns(Columns), FRows(Rows) {
        if (Grid.Height() != 0)
            for (const int64_t row : EdgeLines(Grid.Top(), Grid.Bottom()))
                FRowBits.push_back({row, ReadRow(Source, row, Columns)});
        if (Grid.Width() != 0)
            for (const int64_t column : EdgeLines(Grid.Left(), Grid.Right()))
                FColumnBits.push_back({column, ReadColumn(column)});
    }

    // The state (X, Y) has for the step: a grid cell's own, that of the cell
    // the surface joins to one just outside, dead elsewhere.
    bool Cell(int64_t X, int64_t Y) const {
        if (!FGrid.Contains(X, Y) && !FGrid.Across(X, Y))
            return false;
        for (const TLine& row : FRowBits)
            if (row.Index == Y)
                return X >= FColumns.First && X <= FColumns.Last &&
                       Bit(row.Bits, X - AlignedStart(FColumns.First));
        for (const TLine& column : FColumnBits)
            if (column.Index == X)
                return Y >= FRows.First && Y <= FRows.Last && Bit(column.Bits, Y - FRows.First);
        uint8_t bits = 0;
        if (X >= BoardLow && X <= BoardHigh && Y >= BoardLow && Y <= BoardHigh)
            FSource.ReadRowSpan(&bits, static_cast<int32_t>(X), static_cast<int32_t>(Y), 1);
        return (bits & 0x80) != 0;
    }

    // The 9-bit neighbourhood of (X, Y), in the rule table's order.
    uint32_t Neighbourhood(int64_t X, int64_t Y) const {
        uint32_t index = 0;
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dx = -1; dx <= 1; ++dx)
                index = (index << 1) | (Cell(X + dx, Y + dy) ? 1u : 0u);
        return index;
    }

private:
    struct TLine {
        int64_t Index;
        std::vector<uint8_t> Bits;
    };

    std::vector<uint8_t> ReadColumn(int64_t X) const {
        std::vector<uint8_t> bits(static_cast<size_t>((FRows.Last - FRows.First + 8) / 8), 0);
        for (int64_t y = FRows.First; y <= FRows.Last; ++y) {
            uint8_t cell = 0;
            FSource.ReadRowSpan(&cell, static_cast<int32_t>(X), static_cast<int32_t>(y), 1);
            if ((cell & 0x80) != 0)
                SetBit(bits, y - FRows.First);
        }
        return bits;
    }

    const TInfiniteLifeField& FSource;
    const TGridShape& FGrid;
    TSpan FColumns;
    TSpan FRows;
    std::vector<TLine> FRowBits;
    std::vector<TLine> FColumnBits;
};

// The columns (or rows) of a side the edge spans: the grid's own where it is
// bounded, else those of the live cells and one more either way.
TSpan SideSpan(int64_t Length, int64_t First, int64_t Last, int32_t LiveFirst, int32_t LiveLast) {
    if (Length != 0)
        return {First, Last};
    return {std::max<int64_t>(int64_t{LiveFirst} - 1, BoardLow),
            std::min<int64_t>(int64_t{LiveLast} + 1, BoardHigh)};
}

} // namespace

void TInfiniteLifeField::StepOnGrid(const TInfiniteLifeField& Source, int16_t Count) {
    if (Count <= 1) {
        GridGeneration(Source, Count);
        return;
    }
    // The generations alternate between this field and a scratch one, the
    // last into this one.
    TInfiniteLifeField scratch;
    scratch.FRule = FRule;
    scratch.FPhases = FPhases;
    scratch.FCircuits[0] = FCircuits[0];
    scratch.FCircuits[1] = FCircuits[1];
    scratch.FCircuit = FCircuit;
    scratch.FStepOptions = FStepOptions;
    const TInfiniteLifeField* from = &Source;
    for (int16_t done = 0; done < Count; ++done) {
        TInfiniteLifeField& into = (Count - done) % 2 == 1 ? *this : scratch;
        into.GridGeneration(*from, 1);
        from = &into;
    }
}

void TInfiniteLifeField::GridGeneration(const TInfiniteLifeField& Source, int16_t Count) {
    const TStepOptions kept = FStepOptions;
    FStepOptions.LookAhead = false;
    try {
        TStepPass(Source, *this, Count).Run();
    } catch (...) {
        FStepOptions = kept;
        throw;
    }
    FStepOptions = kept;
    TLifeRect live{};
    if (Count == 1 && Source.GetBoundingBox(live)) {
        const TGridShape& grid = FRule.Grid();
        // Under a B0 rule the cells kept step by their generation's rule (RulePhases.h).
        const TLifeRule& step = FPhases.From(Source.FOddGeneration);
        const TSpan columns =
            SideSpan(grid.Width(), grid.Left(), grid.Right(), live.Left, live.Right);
        const TSpan rows =
            SideSpan(grid.Height(), grid.Top(), grid.Bottom(), live.Top, live.Bottom);
        const TEdgeBand band(Source, grid, columns, rows);
        if (grid.Height() != 0)
            for (const int64_t row : {grid.Top(), grid.Bottom()}) {
                std::vector<uint8_t> bits(
                    static_cast<size_t>((columns.Last - columns.First + 8) / 8), 0);
                for (int64_t x = columns.First; x <= columns.Last; ++x)
                    if (step.Next(band.Neighbourhood(x, row)))
                        SetBit(bits, x - columns.First);
                WriteRow(*this, bits, row, columns);
            }
        if (grid.Width() != 0)
            for (const int64_t column : {grid.Left(), grid.Right()})
                for (int64_t y = rows.First; y <= rows.Last; ++y) {
                    const uint8_t cell = step.Next(band.Neighbourhood(column, y)) ? 0x80 : 0;
                    WriteRowSpan(&cell, static_cast<int32_t>(column), static_cast<int32_t>(y), 1);
                }
    }
    ClipToGrid();
}

// Whole blocks beyond the grid go; those across its edge lose the rows and
// columns beyond it, and go when that leaves them empty.
void TInfiniteLifeField::ClipToGrid() {
    const TGridShape& grid = FRule.Grid();
    if (!grid.Bounded())
        return;
    const int64_t left = grid.Width() != 0 ? grid.Left() : BoardLow;
    const int64_t right = grid.Width() != 0 ? grid.Right() : BoardHigh;
    const int64_t top = grid.Height() != 0 ? grid.Top() : BoardLow;
    const int64_t bottom = grid.Height() != 0 ? grid.Bottom() : BoardHigh;
    static const std::array<uint8_t, BlockRowBytes> none{};
    for (int16_t lineIndex = static_cast<int16_t>(FLineCount - 1); lineIndex >= 0; --lineIndex) {
        TLifeLine& line = *MassLines[lineIndex];
        const int64_t lineTop = int64_t{line.Key} * BlockSize;
        for (int16_t blockIndex = static_cast<int16_t>(line.BlockCount - 1); blockIndex >= 0;
             --blockIndex) {
            TLifeBlock& block = *line.MassBlocks[blockIndex];
            const int64_t blockLeft = int64_t{block.Key} * BlockSize;
            const int64_t keepLeft = std::max(left, blockLeft) - blockLeft;
            const int64_t keepRight = std::min(right, blockLeft + BlockSize - 1) - blockLeft;
            const int64_t keepTop = std::max(top, lineTop) - lineTop;
            const int64_t keepBottom = std::min(bottom, lineTop + BlockSize - 1) - lineTop;
            const bool inside = keepLeft == 0 && keepRight == BlockSize - 1 && keepTop == 0 &&
                                keepBottom == BlockSize - 1;
            if (inside)
                continue;
            if (keepLeft <= keepRight && keepTop <= keepBottom)
                for (int64_t row = 0; row < BlockSize; ++row) {
                    const auto y = static_cast<int32_t>(lineTop + row);
                    const auto x = static_cast<int32_t>(blockLeft);
                    if (row < keepTop || row > keepBottom) {
                        WriteRowSpan(none.data(), x, y, BlockSize);
                        continue;
                    }
                    WriteRowSpan(none.data(), x, y, static_cast<int32_t>(keepLeft));
                    WriteRowSpan(none.data(), static_cast<int32_t>(x + keepRight + 1), y,
                                 static_cast<int32_t>(BlockSize - 1 - keepRight));
                }
            if (keepLeft > keepRight || keepTop > keepBottom ||
                line.MassBlocks[blockIndex]->Population == 0)
                DeleteBlock(lineIndex, blockIndex);
        }
        if (line.BlockCount == 0)
            DeleteLineByIndex(lineIndex);
    }
}
