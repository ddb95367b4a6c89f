#include "StepSweep.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

constexpr int32_t NoColumn = INT32_MAX;

// Whether a swept line has no block, only its end.
bool HoldsNoBlock(const std::vector<TSweptBlock>& Line) {
    return Line.front().Key == NoColumn;
}

// The columns a block reads into, when it lies in line Line of the window:
// bit 0 for the column left of it, bit 1 its own, bit 2 the one right of it.
// From the line above they read its bottom strips, from the line below its
// top strips; its own column always reads it whole.
uint32_t ReadingSides(const TLifeBlock& Block, int Line) {
    const uint64_t* edge = Block.EdgeIdentity;
    const auto reads = [edge](TBlockEdge Edge, uint32_t Side) {
        return edge[Edge] != 0 ? Side : 0u;
    };
    switch (Line) {
    case 0:
        return reads(beBottomLeft, 1) | reads(beBottom, 2) | reads(beBottomRight, 4);
    case 1:
        return reads(beLeft, 1) | 2u | reads(beRight, 4);
    default:
        return reads(beTopLeft, 1) | reads(beTop, 2) | reads(beTopRight, 4);
    }
}

// Lists the columns Base + 0, 1, ... of Waiting's set bits.
void ListColumns(uint64_t Waiting, int32_t Base, std::vector<int32_t>& Columns) {
    for (; Waiting != 0; Waiting &= Waiting - 1)
        Columns.push_back(Base + std::countr_zero(Waiting));
}

// The columns whose position reads a block of the three lines or a strip of
// one not known to be empty, in order; any other position has no live cell
// to read. The lines' blocks are taken in column order, so a column left of
// the next block's left neighbour is complete and can be listed.
void AddReadingColumns(const TSweptBlock* const Window[3], std::vector<int32_t>& Columns) {
    const TSweptBlock* next[3] = {Window[0], Window[1], Window[2]};
    // Columns Base .. Base + 2 not listed yet, as ReadingSides bits.
    uint32_t waiting = 0;
    int32_t base = 0;
    for (;;) {
        const int32_t keys[3] = {next[0]->Key, next[1]->Key, next[2]->Key};
        const int line =
            keys[0] <= keys[1] ? (keys[0] <= keys[2] ? 0 : 2) : (keys[1] <= keys[2] ? 1 : 2);
        const int32_t key = keys[line];
        if (key == NoColumn)
            break;
        const uint32_t sides = (next[line]->Sides >> (3 * line)) & 7u;
        ++next[line];
        const int32_t shift = key - 1 - base;
        if (shift > 0) {
            ListColumns(shift >= 3 ? waiting : waiting & ((1u << shift) - 1), base, Columns);
            waiting = shift >= 3 ? 0 : waiting >> shift;
            base = key - 1;
        } else if (waiting == 0) {
            base = key - 1;
        }
        waiting |= sides << (key - 1 - base);
    }
    ListColumns(waiting, base, Columns);
}

// The widest stretch of columns, from the first block's left neighbour to
// the last one's right neighbour, that AddNearColumns lists.
constexpr int32_t NearColumns = 256;

// AddReadingColumns for the lines of a row whose blocks lie close together,
// as they mostly do: each block's reading sides go into a bitmap of the
// stretch at once, with no merge of the lines. False, listing nothing, when
// the blocks lie too far apart.
bool AddNearColumns(const std::vector<TSweptBlock> (&Lines)[3], std::vector<int32_t>& Columns) {
    int32_t first = NoColumn;
    int32_t last = std::numeric_limits<int32_t>::min();
    for (const std::vector<TSweptBlock>& line : Lines) {
        if (line.size() < 2)
            continue;
        first = std::min(first, line.front().Key);
        last = std::max(last, line[line.size() - 2].Key);
    }
    if (first == NoColumn || last - first > NearColumns - 3)
        return false;
    const int32_t base = first - 1;
    uint64_t words[NearColumns / 64] = {};
    for (int line = 0; line < 3; ++line) {
        for (const TSweptBlock* block = Lines[line].data(); block->Key != NoColumn; ++block) {
            const uint64_t sides = (block->Sides >> (3 * line)) & 7u;
            const uint32_t at = static_cast<uint32_t>(block->Key - 1 - base);
            words[at / 64] |= sides << (at % 64);
            if (at % 64 > 61)
                words[at / 64 + 1] |= sides >> (64 - at % 64);
        }
    }
    const uint32_t lastWord = static_cast<uint32_t>(last + 1 - base) / 64;
    for (uint32_t word = 0; word <= lastWord; ++word)
        ListColumns(words[word], base + static_cast<int32_t>(64 * word), Columns);
    return true;
}

// Line's blocks as the sweep reads them (none for nullptr), into Swept.
void SweptLine(const TLifeLine* Line, std::vector<TSweptBlock>& Swept) {
    Swept.clear();
    uint32_t all = 0;
    for (int16_t index = 0; Line != nullptr && index < Line->BlockCount; ++index) {
        const TLifeBlock& block = *Line->MassBlocks[index];
        const uint32_t sides =
            ReadingSides(block, 0) | ReadingSides(block, 1) << 3 | ReadingSides(block, 2) << 6;
        all |= sides;
        Swept.push_back({block.Key, sides, &block});
    }
    Swept.push_back({NoColumn, all, nullptr});
}

} // namespace

void TStepSweep::Start(const TInfiniteLifeField& Source) {
    for (std::vector<TSweptBlock>& line : FWindow)
        SweptLine(nullptr, line);
    FNextLine = 0;
    FNextLineKey = Source.Line(0).Key;
    FLastRow = Source.Line(static_cast<int16_t>(Source.LineCount() - 1)).Key + 1;
    FRow = -INT32_MAX;
}

// The window moves down a block row at a time, and past rows that read no
// source line at all in one go.
bool TStepSweep::NextRow(const TInfiniteLifeField& Source) {
    while (FRow < FLastRow) {
        ++FRow;
        FWindow[0].swap(FWindow[1]);
        FWindow[1].swap(FWindow[2]);
        if (HoldsNoBlock(FWindow[0]) && HoldsNoBlock(FWindow[1]))
            FRow = FNextLineKey - 1;
        if (FRow + 1 == FNextLineKey) {
            SweptLine(&Source.Line(FNextLine), FWindow[2]);
            ++FNextLine;
            FNextLineKey = FNextLine < Source.LineCount() ? Source.Line(FNextLine).Key : INT32_MAX;
        } else {
            SweptLine(nullptr, FWindow[2]);
        }
        // Rows beyond the board's edge are not computed: their cells are dropped.
        if (FRow >= MinBlockKey && FRow <= MaxBlockKey && ListRowColumns())
            return true;
    }
    return false;
}

// Lists the columns of the current row that read a block or a strip that may
// be live; false when there are none.
bool TStepSweep::ListRowColumns() {
    // Above and below a lone line, often no block reads across.
    const uint32_t reading = (FWindow[0].back().Sides & 7u) | (FWindow[1].back().Sides >> 3 & 7u) |
                             (FWindow[2].back().Sides >> 6 & 7u);
    if (reading == 0)
        return false;
    FColumns.clear();
    if (!AddNearColumns(FWindow, FColumns)) {
        const TSweptBlock* const window[3] = {FWindow[0].data(), FWindow[1].data(),
                                              FWindow[2].data()};
        AddReadingColumns(window, FColumns);
    }
    return !FColumns.empty();
}
