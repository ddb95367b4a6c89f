// The bit-plane Life kernel: lookup tables built once at start-up and the
// routines that advance a plane of bytes (eight cells each, most significant
// bit leftmost) by one generation in place, eight cells per table lookup.
// Serves the field's generation step. Standard library only.
//
// BuildKernelTables must have run before the first generation step; the
// program calls it once at start-up (tests in their main or fixture). Calling
// it again does nothing. The field's generation step refuses to run without
// the tables, with a clear error instead of a wrong result.
//
// Threading: the kernel's three row buffers are shared, so one plane may be in
// progress at a time in the whole program.
#pragma once

#include <cstdint>

// Per plane row, the number of bytes at its left and right end known to be zero.
struct TRowBound {
    int16_t Left;
    int16_t Right;
};

// Widest plane row, in bytes, that NextGeneration accepts.
constexpr int16_t KernelMaxWidth = 64;

// Number of set bits of each byte value.
extern uint8_t BitCount[256];
// Indexed by a 10-cell window; field j (4 bits, field 0 lowest) counts bits j .. j + 2.
extern uint32_t TripleSum[1024];
// Turns two 4-bit neighbourhood counts into result bits: low byte for a count
// of 3 (born or survives), high byte for 4 (survives when live). Table t is
// table 0 shifted left by 2t.
extern uint16_t RuleTable[4][256];

// Fills the tables and registers ReleaseKernelTables to run at exit.
void BuildKernelTables();
// Marks the tables unusable and clears the row buffers.
void ReleaseKernelTables();
bool KernelTablesBuilt();

// Tightens Bounds[0 .. R - 1] to the exact zero bytes at either end of each non-empty row.
void TrimRowBounds(const uint8_t* Plane, TRowBound* Bounds, int16_t R, int16_t W);
// Advances the R x W plane one generation in place; cells outside it count as
// dead. Every row with Left < W must have been trimmed since its last change.
// Leaves conservative bounds in Bounds[0 .. R - 1] and sets Bounds[R] to (W, W).
void NextGeneration(uint8_t* Plane, TRowBound* Bounds, int16_t R, int16_t W);
// Writes Dst[Start .. Start + Count - 1] from the shifted rows above (A), at (B)
// and below (C) the row; each buffer holds W + 1 shifted bytes.
void RowKernel(const uint8_t* A, const uint8_t* B, const uint8_t* C, uint8_t* Dst, int16_t Start,
               int16_t Count);
// Live cells in 128 rows of 16 bytes starting at P, rows 18 bytes apart.
int16_t CountPlane(const uint8_t* P);
