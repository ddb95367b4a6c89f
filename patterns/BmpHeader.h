// Checks a Windows bitmap file's headers before the picture is decoded, so
// that a damaged file or one whose size is absurd for the field is refused
// before any memory is spent on its pixels. Standard library only.
#pragma once

#include <cstdint>
#include <string_view>

struct TBmpHeader {
    int32_t Width;
    int32_t Height; // positive; the file may store the rows top-down or bottom-up
    uint16_t BitCount;
    uint32_t Compression; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    // The 8-bit value red, green and blue take at full intensity once
    // decoded: 255, except for channels narrower than 8 bits (16-bit pictures,
    // bit fields), which the decoder widens by shifting, so that 5 bits of
    // white become 248. White is each channel at its full value.
    uint8_t FullRed;
    uint8_t FullGreen;
    uint8_t FullBlue;
};

// The header of the BMP file Data, or TQuorvanError saying why it is refused:
// not a bitmap, an unsupported variant, more pixels in a row or column than
// the field can hold (8090 blocks of 128 cells), or an uncompressed picture
// whose pixels the file is too short to contain, or colour masks that are
// empty or not one block of bits.
TBmpHeader CheckBmpHeader(std::string_view Data);
