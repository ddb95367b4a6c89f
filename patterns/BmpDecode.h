// Decodes the pixels of a bitmap file whose headers CheckBmpHeader accepted
// into runs of live cells, a row at a time, so that memory follows the
// pattern's runs rather than the picture's size. Standard library only.
#pragma once

#include "BmpHeader.h"
#include "PatternCells.h"

#include <cstdint>
#include <string_view>

// The live pixels of the BMP file Data, pixel (0, 0) the top-left corner at
// (0, 0). A pixel is empty when its colour is white: every channel at its
// full value, for palette pictures the colour the palette gives its index; an
// index the palette does not hold is live. Pixels that run-length data skips
// take index 0. TQuorvanError ("Bitmap image is not valid: ...") for pixel
// data that ends early or runs past its row or the picture.
TPatternCells DecodeBmpPixels(std::string_view Data, const TBmpHeader& Header);

// Where decoded pixels go instead: each live run of a picture row once, in
// the order the rows are decoded, which is from the top down for
// uncompressed pictures and the stored order (mostly bottom up) for
// run-length ones; a row's runs from left to right.
class TBmpRunSink {
public:
    virtual ~TBmpRunSink() = default;
    virtual void AddRun(int32_t X, int32_t Y, int32_t Length) = 0;
};

// The same decoding into Sink.
void DecodeBmpPixels(std::string_view Data, const TBmpHeader& Header, TBmpRunSink& Sink);
