// The sweep on its own: it visits exactly the positions that read a block or
// an edge strip that may be live, in order, each with its 3 x 3 blocks.
// Checked against every position around every block, from the field's public
// view; a position visited that reads nothing costs time, which the
// whole-field cross-checks cannot see.
#include "StepSweep.h"
#include "FieldTestSupport.h"
#include "InfField.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using TPosition = std::pair<int32_t, int32_t>; // block row, block column: sweep order

// The strip a block reads into the position at offset (DX, DY) from it,
// beCount for its own position.
TBlockEdge StripToward(int DX, int DY) {
    const TBlockEdge edges[3][3] = {{beTopLeft, beTop, beTopRight},
                                    {beLeft, beCount, beRight},
                                    {beBottomLeft, beBottom, beBottomRight}};
    return edges[DY + 1][DX + 1];
}

// Every position a block of Field reads into, with its 3 x 3 blocks.
std::map<TPosition, TNeighbourhood> ExpectedVisits(const TInfiniteLifeField& Field) {
    std::map<std::pair<int32_t, int32_t>, const TLifeBlock*> blocks;
    for (int16_t line = 0; line < Field.LineCount(); ++line)
        for (int16_t index = 0; index < Field.Line(line).BlockCount; ++index) {
            const TLifeBlock* block = Field.Line(line).MassBlocks[index];
            blocks[{Field.Line(line).Key, block->Key}] = block;
        }
    std::map<TPosition, TNeighbourhood> visits;
    for (const auto& [at, block] : blocks)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int64_t y = int64_t{at.first} + dy;
                const int64_t x = int64_t{at.second} + dx;
                const TBlockEdge strip = StripToward(dx, dy);
                if (y < MinBlockKey || y > MaxBlockKey || x < MinBlockKey || x > MaxBlockKey ||
                    (strip != beCount && block->EdgeIdentity[strip] == 0))
                    continue;
                TNeighbourhood around{};
                for (int n = 0; n < 9; ++n) {
                    const auto found = blocks.find(
                        {static_cast<int32_t>(y + n / 3 - 1), static_cast<int32_t>(x + n % 3 - 1)});
                    around.Block[n] = found != blocks.end() ? found->second : nullptr;
                }
                visits[{static_cast<int32_t>(y), static_cast<int32_t>(x)}] = around;
            }
    return visits;
}

::testing::AssertionResult SweepsAsExpected(const TInfiniteLifeField& Field) {
    const std::map<TPosition, TNeighbourhood> expected = ExpectedVisits(Field);
    std::vector<std::pair<TPosition, TNeighbourhood>> visited;
    TStepSweep sweep;
    sweep.Run(Field, [&](int32_t X, int32_t Y, const TNeighbourhood& Around) {
        visited.push_back({{Y, X}, Around});
    });
    if (visited.size() != expected.size())
        return ::testing::AssertionFailure()
               << visited.size() << " positions visited, expected " << expected.size();
    auto want = expected.begin();
    for (const auto& [position, around] : visited) {
        if (position != want->first)
            return ::testing::AssertionFailure()
                   << "visited (" << position.second << ", " << position.first << "), expected ("
                   << want->first.second << ", " << want->first.first << ")";
        for (int n = 0; n < 9; ++n)
            if (around.Block[n] != want->second.Block[n])
                return ::testing::AssertionFailure()
                       << "neighbour " << n << " of (" << position.second << ", " << position.first
                       << ") differs";
        ++want;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(StepSweep, VisitsThePositionsThatReadSomethingInOrder) {
    BuildKernelTables();
    const int64_t edge = int64_t{MaxBlockKey} * 128;
    const struct {
        const char* Name;
        TCellSet Cells;
    } cases[] = {
        // Blocks close together (one stretch of columns) and far apart.
        {"near", RandomSoup(3, -200, -150, 500, 400, 0.02)},
        {"far apart",
         [] {
             TCellSet cells = RandomSoup(5, 0, 0, 300, 300, 0.01);
             for (const TCell& cell : RandomSoup(7, 0, 0, 300, 300, 0.01))
                 cells.insert(TCell{cell.X + 128 * 700, cell.Y + 128 * 3});
             cells.insert(TCell{-128 * 900, 64});
             return cells;
         }()},
        // Blocks in the corners of the board: no position beyond its edge.
        {"board corners", TCellSet{{BoardMin, BoardMin},
                                   {BoardMax, BoardMin},
                                   {BoardMin, BoardMax},
                                   {BoardMax, BoardMax},
                                   {edge + 60, 60}}},
    };
    for (const auto& entry : cases) {
        TInfiniteLifeField written;
        FillField(written, entry.Cells);
        // Written blocks know nothing of their strips: all are read.
        EXPECT_TRUE(SweepsAsExpected(written)) << entry.Name << ", as written";
        // A pass names the empty strips: those are not read.
        TInfiniteLifeField stepped;
        stepped.CalcGenerations(written, 1);
        EXPECT_TRUE(SweepsAsExpected(stepped)) << entry.Name << ", stepped";
    }
}
