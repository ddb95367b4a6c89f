#include "HashLifeBuilder.h"

#include <algorithm>
#include <vector>

namespace {

enum TQuadrant { qdNorthWest, qdNorthEast, qdSouthWest, qdSouthEast };

// Whether every node is one of the four around (0, 0): the quadrants of a root.
bool AllQuadrants(const std::vector<TPlacedNode>& Nodes) {
    return std::all_of(Nodes.begin(), Nodes.end(), [](const TPlacedNode& Node) {
        return Node.X >= -1 && Node.X <= 0 && Node.Y >= -1 && Node.Y <= 0;
    });
}

} // namespace

void SetPatternFromQuadrants(THashLifeUniverse& Universe, const std::vector<TPlacedNode>& Nodes,
                             int Level) {
    THashNodeStore& store = Universe.Store();
    const uint32_t empty = store.Empty(Level);
    uint32_t quadrants[4] = {empty, empty, empty, empty};
    for (const TPlacedNode& node : Nodes)
        quadrants[(node.Y + 1) * 2 + (node.X + 1)] = node.Node;
    Universe.SetPattern(store.Interior(quadrants[qdNorthWest], quadrants[qdNorthEast],
                                       quadrants[qdSouthWest], quadrants[qdSouthEast]));
}

void THashLifeBuilder::AddRun(int64_t X, int64_t Y, int64_t Length) {
    const int row = static_cast<int>(static_cast<uint64_t>(Y) & 7);
    for (int64_t done = 0; done < Length;) {
        const int64_t x = X + done;
        const int column = static_cast<int>(static_cast<uint64_t>(x) & 7);
        const int count = static_cast<int>(std::min<int64_t>(8 - column, Length - done));
        const uint64_t columns = (0xFF00u >> count & 0xFFu) >> column;
        FLeaves[{x >> 3, Y >> 3}] |= columns << (56 - 8 * row);
        done += count;
    }
}

void THashLifeBuilder::BuildInto(THashLifeUniverse& Universe) {
    THashNodeStore& store = Universe.Store();
    const TProtectScope scope(store);
    std::vector<TPlacedNode> nodes;
    nodes.reserve(FLeaves.size());
    for (const auto& [key, bits] : FLeaves) {
        const uint32_t leaf = store.Leaf(bits);
        store.Protect(leaf);
        nodes.push_back({key.X, key.Y, leaf});
    }
    FLeaves.clear();
    int level = LeafLevel;
    // At least the smallest root's quadrants, and until all nodes are quadrants.
    for (; level < 4 || !AllQuadrants(nodes); ++level)
        nodes = JoinLevel(store, std::move(nodes), level);
    SetPatternFromQuadrants(Universe, nodes, level);
}
