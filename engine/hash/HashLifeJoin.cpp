#include "HashLifeJoin.h"

#include <algorithm>
#include <utility>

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
