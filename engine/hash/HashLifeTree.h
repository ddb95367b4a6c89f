// The HashLife universe's quadtree as squares named by opaque ids: built from
// leaves of 8 x 8 cells up, and read back a square at a time, for the
// readers and writers of formats that are quadtrees themselves. Callers see
// levels, leaf bits and ids, never the node store. Standard library only.
//
// A square of level k covers 2^k x 2^k cells; level LeafLevel (3) squares
// are leaves, one 64-bit word with row 0 (the top) in the most significant
// byte and the leftmost cell its most significant bit. Equal squares have
// equal ids; id 0 names none.
#pragma once

#include "HashLifeUniverse.h"

#include <array>
#include <cstdint>

class THashLifeTree {
public:
    // The squares made through this tree stay alive until it is destroyed.
    explicit THashLifeTree(THashLifeUniverse& Universe);
    ~THashLifeTree();
    THashLifeTree(const THashLifeTree&) = delete;
    THashLifeTree& operator=(const THashLifeTree&) = delete;

    uint32_t Leaf(uint64_t Bits);
    // The square of the next level up from four of one level.
    uint32_t Join(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest, uint32_t SouthEast);
    uint32_t Empty(int Level);
    // Keeps a square alive until the tree is destroyed.
    void Keep(uint32_t Square);

    int LevelOf(uint32_t Square) const;
    bool IsEmpty(uint32_t Square) const;
    uint64_t LeafBitsOf(uint32_t Square) const;
    // The four quadrants (nw, ne, sw, se) of a square above leaf level.
    std::array<uint32_t, 4> QuadrantsOf(uint32_t Square) const;

private:
    THashNodeStore& FStore;
    size_t FDepth;
};
