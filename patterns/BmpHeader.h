// Checks a Windows bitmap file's headers before the picture is decoded, so
// that a damaged file or one whose size is absurd for the engine is refused
// before any memory is spent on its pixels, and tells the decoder where the
// palette and pixels lie and how to read them. Standard library only.
#pragma once

#include <cstdint>
#include <string_view>

enum TBmpCompression : uint32_t { bcNone = 0, bcRle8 = 1, bcRle4 = 2, bcBitFields = 3 };

struct TBmpHeader {
    int32_t Width;
    int32_t Height; // positive
    bool TopDown;   // the first stored row is the top one, not the bottom one
    uint16_t BitCount;
    uint32_t Compression; // a TBmpCompression
    uint32_t PixelOffset; // where the pixel data starts in the file
    // Pictures of up to 8 bits: the palette entries the file holds (at most
    // 256, each blue, green, red and, but for the oldest header, one unused
    // byte) from PaletteOffset. An index past them has no colour.
    uint32_t PaletteOffset;
    uint32_t PaletteSize;
    uint32_t PaletteEntryBytes;
    // Pictures of 16, 24 or 32 bits: the bits of a pixel value that hold red,
    // green and blue, each one block of bits. White is every channel at its
    // full value, so that 5 bits of white (decoded as 248) are white too.
    uint32_t ColourBits;
};

// The header of the BMP file Data, or TQuorvanError saying why it is refused:
// not a bitmap, an unsupported variant, more than 2^20 pixels a side, or an
// uncompressed picture
// whose pixels the file is too short to contain, a palette of more than 256
// colours, or colour masks that are empty or not one block of bits.
TBmpHeader CheckBmpHeader(std::string_view Data);

// Refuses (TQuorvanError) a picture with more pixels in a row or a column
// than Widest, the most an engine can hold (TLifeCells::WidestPattern).
void RequirePictureFits(const TBmpHeader& Header, int64_t Widest);
