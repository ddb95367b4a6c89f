// Joining placed HashLife nodes a level up: the one step by which the leaf
// builder, the universe's bulk writes and the conversion from the block field
// all make a tree from many nodes at once, without a descent from the root
// for each. Standard library only.
#pragma once

#include "HashNodeStore.h"

#include <cstdint>
#include <vector>

// A node and where it lies, in units of its own side.
struct TPlacedNode {
    int64_t X;
    int64_t Y;
    uint32_t Node;
};

// Joins the nodes of one level by four into nodes of the next, empty squares
// filling the gaps. Protects what it makes.
std::vector<TPlacedNode> JoinLevel(THashNodeStore& Store, std::vector<TPlacedNode> Nodes,
                                   int Level);
