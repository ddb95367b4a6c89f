#include "HashLifeConvert.h"

#include "Common.h"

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

int LeafRow(uint64_t Bits, int Row) {
    return static_cast<int>(Bits >> (56 - 8 * Row) & 0xFF);
}

struct TPlacedLeaf {
    int64_t Y;
    int64_t X;
    uint64_t Bits;
};

// Visits row Row of a band of leaves (sorted by X) as runs of live cells.
void VisitBandRow(const TPlacedLeaf* Band, size_t Count, int Row,
                  const std::function<void(int64_t X, int64_t Y, int64_t Length)>& Visit) {
    int64_t runStart = 0;
    int64_t runEnd = 0; // one past the run's last cell; runStart == runEnd: no run
    const auto flush = [&] {
        if (runEnd > runStart)
            Visit(runStart, Band->Y + Row, runEnd - runStart);
        runStart = runEnd = 0;
    };
    for (size_t index = 0; index < Count; ++index) {
        const int cells = LeafRow(Band[index].Bits, Row);
        for (int column = 0; column < 8; ++column) {
            if ((cells >> (7 - column) & 1) == 0)
                continue;
            const int64_t x = Band[index].X + column;
            if (runEnd != runStart && x == runEnd) {
                ++runEnd;
                continue;
            }
            flush();
            runStart = x;
            runEnd = x + 1;
        }
    }
    flush();
}

__extension__ typedef __int128 TWide;

int64_t Narrow(TWide Value) {
    if (Value < std::numeric_limits<int64_t>::min() || Value > std::numeric_limits<int64_t>::max())
        throw TQuorvanError("The pattern has cells beyond the 64-bit coordinates");
    return static_cast<int64_t>(Value);
}

// A non-empty node of a strip and its left edge.
struct TStripNode {
    uint32_t Node;
    TWide X;
};

// The runs of a horizontal strip of nodes of one level, in left to right
// order, whose top row is Y: the strip's top half, then its bottom half,
// down to the leaves. Only non-empty nodes enter a strip, so the walk costs
// what the pattern's leaves do, without collecting them all first.
void WalkStrip(const THashNodeStore& Store, const std::vector<TStripNode>& Strip, int Level,
               TWide Y, const std::function<void(int64_t X, int64_t Y, int64_t Length)>& Visit) {
    if (Strip.empty())
        return;
    if (Level == LeafLevel) {
        std::vector<TPlacedLeaf> band;
        band.reserve(Strip.size());
        for (const TStripNode& leaf : Strip)
            band.push_back(
                {Narrow(Y), Narrow(leaf.X), THashNodeStore::LeafBits(Store.At(leaf.Node))});
        for (int row = 0; row < 8; ++row)
            VisitBandRow(band.data(), band.size(), row, Visit);
        return;
    }
    const TWide half = TWide{1} << (Level - 1);
    for (int part = 0; part < 2; ++part) {
        std::vector<TStripNode> next;
        for (const TStripNode& node : Strip) {
            const uint32_t* child = Store.At(node.Node).Child;
            if (!Store.IsEmpty(child[part * 2]))
                next.push_back({child[part * 2], node.X});
            if (!Store.IsEmpty(child[part * 2 + 1]))
                next.push_back({child[part * 2 + 1], node.X + half});
        }
        WalkStrip(Store, next, Level - 1, Y + part * half, Visit);
    }
}

} // namespace

void FieldToUniverse(const TInfiniteLifeField& Field, THashLifeUniverse& Universe) {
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

bool UniverseFitsBoard(const THashLifeUniverse& Universe) {
    THashRect box{};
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

void VisitUniverseRuns(const THashLifeUniverse& Universe,
                       const std::function<void(int64_t X, int64_t Y, int64_t Length)>& Visit) {
    const THashNodeStore& store = Universe.Store();
    if (store.IsEmpty(Universe.Root()))
        return;
    const TWide corner = -(TWide{1} << (Universe.RootLevel() - 1));
    WalkStrip(store, {{Universe.Root(), corner}}, Universe.RootLevel(), corner, Visit);
}

void UniverseToField(const THashLifeUniverse& Universe, TInfiniteLifeField& Field) {
    if (!UniverseFitsBoard(Universe))
        throw TQuorvanError("The pattern has left the block field's board of 32-bit coordinates");
    Field.ClearField();
    VisitUniverseRuns(Universe, [&](int64_t X, int64_t Y, int64_t Length) {
        Field.SetCellRun(static_cast<int32_t>(X), static_cast<int32_t>(Y),
                         static_cast<int32_t>(Length), 1);
    });
}
