#include "HashLifeConvert.h"

#include "BlockUniverse.h"
#include "Common.h"
#include "FieldCells.h"
#include "HashLifeBuilder.h"

#include <array>
#include <limits>
#include <vector>

namespace {

// A block as a level 7 node: its 16 x 16 leaves joined four by four. Every
// node made stays protected; the caller unprotects.
uint32_t BlockNode(THashNodeStore& Store, const TLifeBlock& Block) {
    constexpr int LeavesPerSide = BlockSize / 8;
    std::array<uint32_t, LeavesPerSide * LeavesPerSide> grid{};
    for (int leafRow = 0; leafRow < LeavesPerSide; ++leafRow)
        for (int leafColumn = 0; leafColumn < LeavesPerSide; ++leafColumn) {
            uint64_t bits = 0;
            for (int row = 0; row < 8; ++row)
                bits = bits << 8 | Block.Bits[(leafRow * 8 + row) * BlockRowBytes + leafColumn];
            grid[leafRow * LeavesPerSide + leafColumn] = Store.Leaf(bits);
            Store.Protect(grid[leafRow * LeavesPerSide + leafColumn]);
        }
    // In place: each parent goes to a slot no later than its first child.
    for (int side = LeavesPerSide; side > 1; side /= 2) {
        const int half = side / 2;
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x) {
                const int first = 2 * y * side + 2 * x;
                const uint32_t parent = Store.Interior(grid[first], grid[first + 1],
                                                       grid[first + side], grid[first + side + 1]);
                Store.Protect(parent);
                grid[y * half + x] = parent;
            }
    }
    return grid[0];
}

} // namespace

void FieldToUniverse(const TInfiniteLifeField& Field, THashLifeUniverse& Universe) {
    // First: a new rule forgets the universe's results.
    Universe.SetRule(Field.Rule());
    Universe.SetOddGeneration(Field.OddGeneration());
    THashNodeStore& store = Universe.Store();
    const TProtectScope scope(store);
    std::vector<TPlacedNode> nodes;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
            const TLifeBlock& block = *line.MassBlocks[blockIndex];
            if (block.Population > 0)
                nodes.push_back({block.Key, line.Key, BlockNode(store, block)});
        }
    }
    // Blocks are level 7; the level 31 squares have the keys -1 and 0 and
    // make the four quadrants of the level 32 board.
    constexpr int BlockLevel = 7;
    constexpr int BoardLevel = 32;
    for (int level = BlockLevel; level < BoardLevel - 1; ++level)
        nodes = JoinLevel(store, std::move(nodes), level);
    SetPatternFromQuadrants(Universe, nodes, BoardLevel - 1);
}

void CellsToUniverse(const TLifeCells& Cells, THashLifeUniverse& Universe) {
    const TInfiniteLifeField* field = nullptr;
    if (const auto* cells = dynamic_cast<const TFieldCells*>(&Cells))
        field = &cells->Field();
    else if (const auto* block = dynamic_cast<const TBlockUniverse*>(&Cells))
        field = &block->Field();
    // A field on a bounded grid has a rule the universe does not run; its
    // cells come over as runs.
    if (field != nullptr && !field->Rule().Grid().Bounded()) {
        FieldToUniverse(*field, Universe);
        return;
    }
    Universe.Clear();
    Cells.VisitRuns(
        [&](int64_t X, int64_t Y, int64_t Length) { Universe.SetRun(X, Y, Length, true); });
}

bool UniverseFitsBoard(const THashLifeUniverse& Universe) {
    TCellArea box{};
    try {
        if (!Universe.BoundingBox(box))
            return true;
    } catch (const TQuorvanError&) {
        return false;
    }
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return box.Left >= low && box.Top >= low && box.Right <= high && box.Bottom <= high;
}

void UniverseToField(const THashLifeUniverse& Universe, TInfiniteLifeField& Field) {
    if (!UniverseFitsBoard(Universe))
        throw TQuorvanError("The pattern has left the block field's board of 32-bit coordinates");
    Field.SetRule(Universe.Rule());
    Field.SetOddGeneration(Universe.OddGeneration());
    Field.ClearField();
    Universe.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        Field.SetCellRun(static_cast<int32_t>(X), static_cast<int32_t>(Y),
                         static_cast<int32_t>(Length), 1);
    });
}
