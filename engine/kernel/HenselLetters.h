// The Hensel letters of isotropic non-totalistic rules: for each count of
// live neighbours, the shapes they can form up to rotation and reflection,
// each named by a letter. The rule reader and the rule namer share them.
// Standard library only.
#pragma once

#include <cstdint>
#include <string_view>

// Every letter in its canonical order; a count takes a subsequence of it.
constexpr std::string_view HenselOrder = "cekainyqjrtwz";

// The eight neighbours of a neighbourhood index (Neighbourhood.h) as a
// byte: bit 0 north-west, 1 north, 2 north-east, 3 west, 4 east, 5 south-west,
// 6 south, 7 south-east.
uint8_t NeighbourBits(uint32_t Neighbourhood);
// The letters Count (0 .. 8) live neighbours can be told apart by, in
// canonical order; none for 0 and 8, which have one shape each.
std::string_view LettersOf(int Count);
// The position in HenselOrder of the letter naming the shape of Neighbours;
// 0 for the counts without letters.
int ShapeLetter(uint8_t Neighbours);
