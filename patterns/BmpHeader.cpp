#include "BmpHeader.h"

#include "Common.h"

#include <string>

namespace {

// Pictures larger are no pictures of patterns: a few bytes of compressed
// pixels would otherwise make a run for each of two billion rows.
constexpr int64_t MaxPictureSide = int64_t{1} << 20;
constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;
constexpr uint32_t InfoHeaderBytes = 40;

constexpr uint32_t MaxPaletteSize = 256;

uint32_t ReadLittle(std::string_view Data, size_t Offset, size_t Bytes) {
    uint32_t value = 0;
    for (size_t index = Bytes; index-- > 0;)
        value = (value << 8) | static_cast<uint8_t>(Data[Offset + index]);
    return value;
}

[[noreturn]] void Invalid(const std::string& Why) {
    throw TQuorvanError("Bitmap image is not valid: " + Why);
}

bool KnownVariant(uint16_t BitCount, uint32_t Compression) {
    switch (Compression) {
    case bcNone:
        return BitCount == 1 || BitCount == 4 || BitCount == 8 || BitCount == 16 ||
               BitCount == 24 || BitCount == 32;
    case bcRle8:
        return BitCount == 8;
    case bcRle4:
        return BitCount == 4;
    case bcBitFields:
        return BitCount == 16 || BitCount == 32;
    default:
        return false;
    }
}

// Whether Mask is one block of set bits.
bool OneBlock(uint32_t Mask) {
    if (Mask == 0)
        return false;
    while ((Mask & 1) == 0)
        Mask >>= 1;
    return (Mask & (Mask + 1)) == 0;
}

// The colour bits: from the masks after the 40-byte header (or inside a
// longer one) for bit fields, 5 bits each for plain 16-bit pictures, 8 bits
// each for 24 and 32 bits.
void ReadColourBits(std::string_view Data, uint32_t InfoBytes, uint32_t PixelOffset,
                    TBmpHeader& Header) {
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (Header.Compression == bcBitFields) {
        constexpr size_t MasksEnd = FileHeaderBytes + InfoHeaderBytes + 12;
        if (Data.size() < MasksEnd || (InfoBytes == InfoHeaderBytes && PixelOffset < MasksEnd))
            Invalid("the file ends inside its colour masks");
        for (size_t channel = 0; channel < 3; ++channel)
            masks[channel] = ReadLittle(Data, FileHeaderBytes + InfoHeaderBytes + 4 * channel, 4);
    } else if (Header.BitCount != 16) {
        Header.ColourBits = Header.BitCount > 8 ? 0xFFFFFF : 0;
        return;
    }
    if (!OneBlock(masks[0]) || !OneBlock(masks[1]) || !OneBlock(masks[2]))
        Invalid("its colour masks are not one block of bits each");
    Header.ColourBits = masks[0] | masks[1] | masks[2];
}

// The palette of a picture of up to 8 bits: as many colours as the header
// says (all its bit count can index when it says 0), between the headers and
// the pixel data.
void ReadPalette(std::string_view Data, uint32_t InfoBytes, TBmpHeader& Header) {
    Header.PaletteOffset = static_cast<uint32_t>(FileHeaderBytes) + InfoBytes;
    Header.PaletteEntryBytes = InfoBytes == CoreHeaderBytes ? 3 : 4;
    Header.PaletteSize = 0;
    if (Header.BitCount > 8)
        return;
    const uint32_t used = InfoBytes == CoreHeaderBytes ? 0 : ReadLittle(Data, 46, 4);
    const uint32_t claimed = used != 0 ? used : uint32_t{1} << Header.BitCount;
    if (claimed > MaxPaletteSize)
        Invalid("its palette claims " + std::to_string(claimed) + " colours, more than " +
                std::to_string(MaxPaletteSize));
    const uint32_t room =
        Header.PixelOffset > Header.PaletteOffset
            ? (Header.PixelOffset - Header.PaletteOffset) / Header.PaletteEntryBytes
            : 0;
    Header.PaletteSize = claimed < room ? claimed : room;
}

// Width, height (as stored: negative means top-down), bit count, compression.
void ReadInfo(std::string_view Data, uint32_t InfoBytes, int64_t& Width, int64_t& Height,
              TBmpHeader& Header) {
    if (InfoBytes == CoreHeaderBytes) {
        Width = ReadLittle(Data, 18, 2);
        Height = ReadLittle(Data, 20, 2);
        Header.BitCount = static_cast<uint16_t>(ReadLittle(Data, 24, 2));
        Header.Compression = bcNone;
        return;
    }
    Width = static_cast<int32_t>(ReadLittle(Data, 18, 4));
    Height = static_cast<int32_t>(ReadLittle(Data, 22, 4));
    Header.BitCount = static_cast<uint16_t>(ReadLittle(Data, 28, 2));
    Header.Compression = ReadLittle(Data, 30, 4);
}

} // namespace

TBmpHeader CheckBmpHeader(std::string_view Data) {
    if (Data.size() < FileHeaderBytes + CoreHeaderBytes || Data.substr(0, 2) != "BM")
        Invalid("the file does not start with a bitmap header");
    const uint32_t pixelOffset = ReadLittle(Data, 10, 4);
    const uint32_t infoBytes = ReadLittle(Data, 14, 4);
    if (infoBytes != CoreHeaderBytes && infoBytes < InfoHeaderBytes)
        Invalid("unknown header size " + std::to_string(infoBytes));
    if (Data.size() < FileHeaderBytes + infoBytes)
        Invalid("the file ends inside its header");

    TBmpHeader header{};
    int64_t width = 0;
    int64_t storedHeight = 0;
    ReadInfo(Data, infoBytes, width, storedHeight, header);
    const int64_t height = storedHeight < 0 ? -storedHeight : storedHeight;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    // A top-down height of -2^31 has no positive 32-bit counterpart.
    if (width <= 0 || height == 0 || height > INT32_MAX)
        Invalid("its size is " + size + " pixels");
    if (width > MaxPictureSide || height > MaxPictureSide)
        throw TQuorvanError(
            "the picture of " + size + " pixels is larger than Quorvan reads (at most " +
            std::to_string(MaxPictureSide) + " x " + std::to_string(MaxPictureSide) + ")");
    if (!KnownVariant(header.BitCount, header.Compression))
        Invalid(std::to_string(header.BitCount) + " bits per pixel with compression " +
                std::to_string(header.Compression) + " is not a known variant");
    if (pixelOffset < FileHeaderBytes + infoBytes || pixelOffset > Data.size())
        Invalid("its pixel data would start at byte " + std::to_string(pixelOffset) +
                " of a file of " + std::to_string(Data.size()) + " bytes");
    if (header.Compression == bcNone || header.Compression == bcBitFields) {
        const int64_t rowBytes = (width * header.BitCount + 31) / 32 * 4;
        const int64_t pixelBytes = rowBytes * height;
        if (pixelBytes > static_cast<int64_t>(Data.size() - pixelOffset))
            Invalid("the header claims " + size + " pixels, which take " +
                    std::to_string(pixelBytes) + " bytes, but the file holds only " +
                    std::to_string(Data.size() - pixelOffset) + " after its headers");
    }
    header.PixelOffset = pixelOffset;
    ReadColourBits(Data, infoBytes, pixelOffset, header);
    ReadPalette(Data, infoBytes, header);
    header.Width = static_cast<int32_t>(width);
    header.Height = static_cast<int32_t>(height);
    header.TopDown = storedHeight < 0;
    return header;
}

void RequirePictureFits(const TBmpHeader& Header, int64_t Widest) {
    if (Header.Width > Widest || Header.Height > Widest)
        throw TQuorvanError("the picture of " + std::to_string(Header.Width) + " x " +
                            std::to_string(Header.Height) +
                            " pixels is larger than the field can hold (at most " +
                            std::to_string(Widest) + " x " + std::to_string(Widest) + ")");
}
