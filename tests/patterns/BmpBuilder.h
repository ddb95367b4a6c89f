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
};

inline void PutLittle(std::string& Bytes, uint32_t Value, int Count) {
    for (int index = 0; index < Count; ++index)
        Bytes += static_cast<char>((Value >> (8 * index)) & 0xFF);
}

inline std::string BuildBmp(const TBmpLayout& Spec) {
    const uint32_t infoBytes = Spec.CoreHeader ? 12 : 40;
    const uint32_t paletteEntryBytes = Spec.CoreHeader ? 3 : 4;
    const uint32_t pixelOffset = 14 + infoBytes + 4 * static_cast<uint32_t>(Spec.Masks.size()) +
                                 paletteEntryBytes * static_cast<uint32_t>(Spec.Palette.size());
    std::string bytes = "BM";
    PutLittle(bytes, pixelOffset + static_cast<uint32_t>(Spec.Pixels.size()), 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, pixelOffset, 4);
    PutLittle(bytes, infoBytes, 4);
    if (Spec.CoreHeader) {
        PutLittle(bytes, static_cast<uint32_t>(Spec.Width), 2);
        PutLittle(bytes, static_cast<uint32_t>(Spec.Height), 2);
        PutLittle(bytes, 1, 2);
        PutLittle(bytes, Spec.BitCount, 2);
    } else {
        PutLittle(bytes, static_cast<uint32_t>(Spec.Width), 4);
        PutLittle(bytes, static_cast<uint32_t>(Spec.Height), 4);
        PutLittle(bytes, 1, 2);
        PutLittle(bytes, Spec.BitCount, 2);
        PutLittle(bytes, Spec.Compression, 4);
        PutLittle(bytes, static_cast<uint32_t>(Spec.Pixels.size()), 4);
        PutLittle(bytes, 2835, 4);
        PutLittle(bytes, 2835, 4);
        PutLittle(bytes, static_cast<uint32_t>(Spec.Palette.size()), 4);
        PutLittle(bytes, 0, 4);
    }
    for (const uint32_t mask : Spec.Masks)
        PutLittle(bytes, mask, 4);
    for (const uint32_t colour : Spec.Palette) {
        PutLittle(bytes, colour, 3); // blue, green, red
        if (!Spec.CoreHeader)
            bytes += '\0';
    }
    return bytes + Spec.Pixels;
}

// Bytes of a value given as a list, for pixel data written out by hand.
inline std::string Bytes(std::initializer_list<int> Values) {
    std::string bytes;
    for (const int value : Values)
        bytes += static_cast<char>(value);
    return bytes;
}
