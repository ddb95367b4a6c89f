/*
 * Passes calls on to the universe's node store, and protects there the squares it makes or is told
 * to keep, until the destructor takes the protection back to its depth at construction.
 */
#include "HashLifeTree.h"

THashLifeTree::THashLifeTree(THashLifeUniverse& Universe)
    : FStore(Universe.Store()), FDepth(Universe.Store().Depth()) {}

// Drops whatever was protected since construction, by this tree or not, so trees and protect
// scopes on one store must end in reverse order.
THashLifeTree::~THashLifeTree() {
    FStore.Unprotect(FDepth);
}

uint32_t THashLifeTree::Leaf(uint64_t Bits) {
    const uint32_t square = FStore.Leaf(Bits);
    FStore.Protect(square);
    return square;
}

uint32_t THashLifeTree::Join(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                             uint32_t SouthEast) {
    const uint32_t square = FStore.Interior(NorthWest, NorthEast, SouthWest, SouthEast);
    FStore.Protect(square);
    return square;
}

// Unlike Leaf and Join, adds no protection of its own.
uint32_t THashLifeTree::Empty(int Level) {
    return FStore.Empty(Level);
}

void THashLifeTree::Keep(uint32_t Square) {
    FStore.Protect(Square);
}

int THashLifeTree::LevelOf(uint32_t Square) const {
    return FStore.At(Square).Level;
}

bool THashLifeTree::IsEmpty(uint32_t Square) const {
    return FStore.IsEmpty(Square);
}

uint64_t THashLifeTree::LeafBitsOf(uint32_t Square) const {
    return THashNodeStore::LeafBits(FStore.At(Square));
}

// In the order of Join's arguments: joining the four again gives Square's own id.
std::array<uint32_t, 4> THashLifeTree::QuadrantsOf(uint32_t Square) const {
    const THashNode& node = FStore.At(Square);
    return {node.Child[0], node.Child[1], node.Child[2], node.Child[3]};
}
