// Builds BMP files byte by byte for the bitmap tests: the variants that QImage
// does not write (16 and 32 bits, bit fields, RLE4/RLE8, the old 12-byte
// header, top-down rows) and damaged files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TBmpLayout {
    int32_t Width = 1;
    int32_t Height = 1; // negative: rows stored top-down
    uint16_t BitCount = 24;
    uint32_t Compression = 0;
    bool CoreHeader = false;       // the 12-byte header of the oldest variant
    std::vector<uint32_t> Palette; // 0x00RRGGBB per entry
    std::vector<uint32_t> Masks;   // red, green, blue masks for bit fields
    std::string Pixels;            // the pixel data exactly as stored
    // A later header than the 40-byte one (108 or 124 bytes) when above 40:
    // the masks then lie inside it and the rest of it is zero.
    uint32_t InfoBytes = 40;
};

inline void PutLittle(std::string& Bytes, uint32_t Value, int Count) {
    for (int index = 0; index < Count; ++index)
        Bytes += static_cast<char>((Value >> (8 * index)) & 0xFF);
}

inline std::string BuildBmp(const TBmpLayout& Layout) {
    const uint32_t infoBytes = Layout.CoreHeader ? 12 : Layout.InfoBytes;
    const uint32_t paletteEntryBytes = Layout.CoreHeader ? 3 : 4;
    const uint32_t masksAfterHeader =
        infoBytes > 40 ? 0 : static_cast<uint32_t>(Layout.Masks.size());
    const uint32_t pixelOffset = 14 + infoBytes + 4 * masksAfterHeader +
                                 paletteEntryBytes * static_cast<uint32_t>(Layout.Palette.size());
    std::string bytes = "BM";
    PutLittle(bytes, pixelOffset + static_cast<uint32_t>(Layout.Pixels.size()), 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, pixelOffset, 4);
    PutLittle(bytes, infoBytes, 4);
    if (Layout.CoreHeader) {
        PutLittle(bytes, static_cast<uint32_t>(Layout.Width), 2);
        PutLittle(bytes, static_cast<uint32_t>(Layout.Height), 2);
        PutLittle(bytes, 1, 2);
        PutLittle(bytes, Layout.BitCount, 2);
    } else {
        PutLittle(bytes, static_cast<uint32_t>(Layout.Width), 4);
        PutLittle(bytes, static_cast<uint32_t>(Layout.Height), 4);
        PutLittle(bytes, 1, 2);
        PutLittle(bytes, Layout.BitCount, 2);
        PutLittle(bytes, Layout.Compression, 4);
        PutLittle(bytes, static_cast<uint32_t>(Layout.Pixels.size()), 4);
        PutLittle(bytes, 2835, 4);
        PutLittle(bytes, 2835, 4);
        PutLittle(bytes, static_cast<uint32_t>(Layout.Palette.size()), 4);
        PutLittle(bytes, 0, 4);
    }
    for (const uint32_t mask : Layout.Masks)
        PutLittle(bytes, mask, 4);
    if (infoBytes > 40)
        bytes.resize(14 + infoBytes, '\0');
    for (const uint32_t colour : Layout.Palette) {
        PutLittle(bytes, colour, 3); // blue, green, red
        if (!Layout.CoreHeader)
            bytes += '\0';
    }
    return bytes + Layout.Pixels;
}

// Bytes of a value given as a list, for pixel data written out by hand.
inline std::string Bytes(std::initializer_list<int> Values) {
    std::string bytes;
    for (const int value : Values)
        bytes += static_cast<char>(value);
    return bytes;
}
