// Builds a HashLife pattern from runs of live cells: the leaves first, then
// the tree from them in one pass a level at a time, so that a run costs the
// leaves it touches instead of a descent from the root. Serves the readers
// that place a large pattern into HashLife, and the conversion from the
// block field, which joins its blocks the same way. Standard library only.
#pragma once

#include "HashLifeJoin.h"
#include "HashLifeUniverse.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// Makes Universe's pattern the root whose quadrants are Nodes, of level
// Level, each at -1 or 0 both ways; missing quadrants are empty.
void SetPatternFromQuadrants(THashLifeUniverse& Universe, const std::vector<TPlacedNode>& Nodes,
                             int Level);

class THashLifeBuilder {
public:
    // Length (>= 1) live cells from (X, Y) to the right, in any order; the
    // run must lie within the 64-bit coordinates.
    void AddRun(int64_t X, int64_t Y, int64_t Length);
    // Makes the runs added so far Universe's pattern; its counter and rule
    // stay. The builder is left empty.
    void BuildInto(THashLifeUniverse& Universe);

private:
    struct TLeafKey {
        int64_t X; // in leaves: the cell column divided by 8, rounded down
        int64_t Y;
        bool operator==(const TLeafKey&) const = default;
    };
    struct TLeafHash {
        size_t operator()(const TLeafKey& Key) const {
            return static_cast<size_t>(static_cast<uint64_t>(Key.X) * 0x9E3779B97F4A7C15ull ^
                                       static_cast<uint64_t>(Key.Y));
        }
    };
    std::unordered_map<TLeafKey, uint64_t, TLeafHash> FLeaves;
};
