// A bitmap checked against the field and the memory, then placed straight
// from its pixels: its runs are never listed, so that a picture of many short
// runs (a checkerboard takes a run per two pixels) loads in the memory of its
// file and its blocks. Serves File > Open and quorvan-cli. Standard library
// only.
#pragma once

#include "BmpHeader.h"
#include "InfField.h"

#include <cstdint>
#include <string>

struct TBitmapPlacement {
    std::string Data; // the file, decoded again to be placed
    TBmpHeader Header;
    int32_t X; // pixel (0, 0) goes to (X, Y)
    int32_t Y;
};

// Checks the bitmap file Data, centred on (0, 0) by the picture's size, by
// decoding it once and counting the blocks its live pixels take. The
// TQuorvanError of CheckBmpHeader or the pixel decoder for a file that is no
// valid bitmap, or CheckPlacement's for a pattern that does not fit the field
// or MemoryBudget.
TBitmapPlacement CheckBitmapPlacement(std::string Data, int64_t MemoryBudget);

// Decodes the pixels again into Field, which is expected to be empty; only
// running out of memory can stop it.
void PlaceBitmap(TInfiniteLifeField& Field, const TBitmapPlacement& Placement);
