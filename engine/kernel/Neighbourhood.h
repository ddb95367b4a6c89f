// How a rule indexes a cell's neighbourhood, which the rule table, its
// namer and the engines' rule circuits share. Standard library only.
//
// A neighbourhood is a 9-bit index, the cells row by row from the top left:
// bit 8 north-west, 7 north, 6 north-east, 5 west, 4 the cell itself, 3 east,
// 2 south-west, 1 south, 0 south-east - the order MAP rules list them in.
#pragma once

#include <cstdint>

// The neighbourhood bit of the cell itself.
constexpr uint32_t RuleCentreBit = 1u << 4;
