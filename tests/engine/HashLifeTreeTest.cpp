// The quadtree as opaque squares: what is built reads back the same, equal
// squares are one, and a tree's squares become the universe's cells where
// the universe's own layout puts them.
#include "HashLifeTree.h"
#include "HashLifeUniverse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

constexpr uint64_t TopLeftCell = uint64_t{1} << 63;
constexpr uint64_t BottomRightCell = 1;

TEST(HashLifeTree, SquaresReadBackAsBuilt) {
    THashLifeUniverse universe;
    THashLifeTree tree(universe);
    const uint32_t corner = tree.Leaf(TopLeftCell);
    const uint32_t empty = tree.Empty(LeafLevel);
    const uint32_t square = tree.Join(corner, empty, empty, tree.Leaf(BottomRightCell));
    EXPECT_EQ(tree.LevelOf(corner), LeafLevel);
    EXPECT_EQ(tree.LevelOf(square), LeafLevel + 1);
    EXPECT_EQ(tree.LeafBitsOf(corner), TopLeftCell);
    EXPECT_TRUE(tree.IsEmpty(empty));
    EXPECT_FALSE(tree.IsEmpty(square));
    const std::array<uint32_t, 4> quadrants = tree.QuadrantsOf(square);
    EXPECT_EQ(quadrants[0], corner);
    EXPECT_EQ(quadrants[1], empty);
    EXPECT_EQ(tree.LeafBitsOf(quadrants[3]), BottomRightCell);
}

TEST(HashLifeTree, EqualSquaresAreOne) {
    THashLifeUniverse universe;
    THashLifeTree tree(universe);
    EXPECT_EQ(tree.Leaf(0x8000), tree.Leaf(0x8000));
    EXPECT_NE(tree.Leaf(0x8000), tree.Leaf(0x4000));
    EXPECT_EQ(tree.Leaf(0), tree.Empty(LeafLevel));
    const uint32_t leaf = tree.Leaf(TopLeftCell);
    const uint32_t empty = tree.Empty(LeafLevel);
    EXPECT_EQ(tree.Join(leaf, empty, empty, empty), tree.Join(leaf, empty, empty, empty));
    EXPECT_EQ(tree.Join(empty, empty, empty, empty), tree.Empty(LeafLevel + 1));
}

TEST(HashLifeTree, ABuiltSquareBecomesTheUniversesCells) {
    THashLifeUniverse universe;
    {
        THashLifeTree tree(universe);
        const uint32_t empty = tree.Empty(LeafLevel);
        universe.SetPattern(
            tree.Join(tree.Leaf(TopLeftCell), empty, empty, tree.Leaf(BottomRightCell)));
    }
    EXPECT_EQ(universe.Population(), 2u);
    EXPECT_TRUE(universe.Cell(-8, -8));
    EXPECT_TRUE(universe.Cell(7, 7));
    EXPECT_FALSE(universe.Cell(0, 0));
}

} // namespace
