// Block identities: numbers that name the cells of a block or of one of its
// edge strips, so that the generation step can tell equal neighbourhoods by
// comparing numbers. Blocks with the same identity hold the same cells; a
// write gives a block a new identity, and the step passes one on to a result
// only after comparing the cells. Identities are never reused, also across
// fields; 0 names an edge strip known to be empty. A field's content version
// is drawn from the same numbers. One thread at a time, as the field.
#pragma once

#include <cstdint>

class TBlockIdentity {
public:
    static uint64_t New() { return FNext++; }
    // Count identities in a row; the first is returned.
    static uint64_t NewRun(int16_t Count) {
        const uint64_t first = FNext;
        FNext += static_cast<uint64_t>(Count);
        return first;
    }

private:
    static inline uint64_t FNext = 1;
};
