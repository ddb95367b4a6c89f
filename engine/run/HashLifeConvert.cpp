#include "HashLifeConvert.h"

#include "BlockUniverse.h"
#include "Common.h"
#include "FieldCells.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

enum TQuadrant { qdNorthWest, qdNorthEast, qdSouthWest, qdSouthEast };

// A node and where it lies, in units of its own side.
struct TPlacedNode {
    int32_t X;
    int32_t Y;
    uint32_t Node;
};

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

// Joins the nodes of one level by four into nodes of the next, empty
// squares filling the gaps. Protects what it makes.
std::vector<TPlacedNode> JoinLevel(THashNodeStore& Store, std::vector<TPlacedNode> Nodes,
                                   int Level) {
    const auto parentOf = [](const TPlacedNode& Node) {
        return std::pair{Node.Y >> 1, Node.X >> 1};
    };
    std::sort(Nodes.begin(), Nodes.end(), [&](const TPlacedNode& A, const TPlacedNode& B) {
        return parentOf(A) < parentOf(B);
    });
    std::vector<TPlacedNode> parents;
    const uint32_t empty = Store.Empty(Level);
    for (size_t first = 0; first < Nodes.size();) {
        uint32_t children[4] = {empty, empty, empty, empty};
        const auto [parentY, parentX] = parentOf(Nodes[first]);
        size_t next = first;
        for (; next < Nodes.size() && parentOf(Nodes[next]) == parentOf(Nodes[first]); ++next)
            children[(Nodes[next].Y & 1) * 2 + (Nodes[next].X & 1)] = Nodes[next].Node;
        const uint32_t parent = Store.Interior(children[0], children[1], children[2], children[3]);
        Store.Protect(parent);
        parents.push_back({parentX, parentY, parent});
        first = next;
    }
    return parents;
}

} // namespace

void FieldToUniverse(const TInfiniteLifeField& Field, THashLifeUniverse& Universe) {
    // First: a new rule forgets the universe's results.
    Universe.SetRule(Field.Rule());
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
    const uint32_t empty = store.Empty(BoardLevel - 1);
    uint32_t quadrants[4] = {empty, empty, empty, empty};
    for (const TPlacedNode& node : nodes)
        quadrants[(node.Y + 1) * 2 + (node.X + 1)] = node.Node;
    Universe.SetPattern(store.Interior(quadrants[qdNorthWest], quadrants[qdNorthEast],
                                       quadrants[qdSouthWest], quadrants[qdSouthEast]));
}

void CellsToUniverse(const TLifeCells& Cells, THashLifeUniverse& Universe) {
    if (const auto* field = dynamic_cast<const TFieldCells*>(&Cells)) {
        FieldToUniverse(field->Field(), Universe);
        return;
    }
    if (const auto* block = dynamic_cast<const TBlockUniverse*>(&Cells)) {
        FieldToUniverse(block->Field(), Universe);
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
    Field.ClearField();
    Universe.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        Field.SetCellRun(static_cast<int32_t>(X), static_cast<int32_t>(Y),
                         static_cast<int32_t>(Length), 1);
    });
}
