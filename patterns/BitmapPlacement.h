// A bitmap checked against an engine's room and the memory, then placed
// straight from its pixels: its runs are never listed, so that a picture of
// many short runs (a checkerboard takes a run per two pixels) loads in the
// memory of its file and of the engine. Serves File > Open and quorvan-cli.
// Standard library only.
#pragma once

#include "BmpHeader.h"
#include "LifeUniverse.h"

#include <cstdint>
#include <string>

struct TBitmapPlacement {
    std::string Data; // the file, decoded again to be placed
    TBmpHeader Header;
    int32_t X; // pixel (0, 0) goes to (X, Y)
    int32_t Y;
};

// Checks the bitmap file Data, centred on (0, 0) by the picture's size, by
// decoding it once and telling Target's placed check (TLifeCells::RoomCheck)
// its rows. The TQuorvanError of CheckBmpHeader or the pixel decoder for a
// file that is no valid bitmap, RequirePictureFits's, or Target's for a
// pattern it cannot take within MemoryBudget. Data is taken only when the
// check passes.
TBitmapPlacement CheckBitmapPlacement(std::string&& Data, const TLifeCells& Target,
                                      int64_t MemoryBudget);

// Decodes the pixels again into Target, the one they were checked for,
// which is expected to be empty; only running out of memory can stop it.
void PlaceBitmap(TLifeCells& Target, const TBitmapPlacement& Placement);
