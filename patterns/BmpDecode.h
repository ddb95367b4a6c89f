// Decodes the pixels of a bitmap file whose headers CheckBmpHeader accepted
// into runs of live cells, a row at a time, so that memory follows the
// pattern's runs rather than the picture's size. Standard library only.
#pragma once

#include "BmpHeader.h"
#include "PatternCells.h"

#include <string_view>

// The live pixels of the BMP file Data, pixel (0, 0) the top-left corner at
// (0, 0). A pixel is empty when its colour is white: every channel at its
// full value, for palette pictures the colour the palette gives its index; an
// index the palette does not hold is live. Pixels that run-length data skips
// take index 0. TQuorvanError ("Bitmap image is not valid: ...") for pixel
// data that ends early or runs past its row or the picture.
TPatternCells DecodeBmpPixels(std::string_view Data, const TBmpHeader& Header);
