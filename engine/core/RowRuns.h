// Rows of runs of cells: the compact form in which a read pattern is held
// and handed to an engine to place. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>

// A run as stored, in the row that holds it. Length is below 2^31, so
// the value fits beside it: a big pattern's runs are most of
// the memory its reading takes. (Not bit-fields: writing one reads its word
// first, which costs a big pattern a second page fault per page.)
struct TRowRun {
    int32_t X;
    uint32_t LengthAndValue; // the length in bits 0 .. 30, the value in bit 31

    static TRowRun Make(int32_t X, int32_t Length, uint8_t Value) {
        return {X, static_cast<uint32_t>(Length) | (Value != 0 ? 0x80000000u : 0u)};
    }
    int32_t Length() const { return static_cast<int32_t>(LengthAndValue & 0x7fffffffu); }
    uint8_t Value() const { return static_cast<uint8_t>(LengthAndValue >> 31); }
};

// Runs in a row of the pattern, from run index First to the First of the
// next row (or the last run).
struct TRunRow {
    int32_t Y;
    size_t First;
};
