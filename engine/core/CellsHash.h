// The hash of a set of live cells that TLifeCells::CellsHash gives: the sum
// over the cells of X^x * Y^y modulo 2^64, x and y counted from the top left
// of the cells' bounding box. A sum, so that a square's hash is made from
// its quarters' (HashLife keeps one per node) and a run's in one product;
// X and Y odd, so that moving the origin is a multiplication by a power of
// their inverses. Unequal sets may share a hash: a match is confirmed.
#pragma once

#include <cstdint>

inline constexpr uint64_t CellsHashX = 0x9E3779B97F4A7C15ULL;
inline constexpr uint64_t CellsHashY = 0xC2B2AE3D27D4EB4FULL;

// Base^Exponent modulo 2^64.
uint64_t HashPower(uint64_t Base, uint64_t Exponent);
// The inverse of an odd number modulo 2^64.
uint64_t HashInverse(uint64_t Odd);
// The hash of Length cells from column X of row 0: X^x + ... + X^(x + Length - 1).
uint64_t RunCellsHash(uint64_t X, uint64_t Length);
