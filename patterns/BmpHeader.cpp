#include "BmpHeader.h"

#include "Common.h"
#include "InfField.h"

#include <string>

namespace {

constexpr int64_t MaxSide = int64_t{MassLimit} * BlockSize;
constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;
constexpr uint32_t InfoHeaderBytes = 40;

enum TBmpCompression : uint32_t { bcNone = 0, bcRle8 = 1, bcRle4 = 2, bcBitFields = 3 };

uint32_t ReadLittle(std::string_view Data, size_t Offset, size_t Bytes)
{
    uint32_t value = 0;
    for (size_t index = Bytes; index-- > 0;)
        value = (value << 8) | static_cast<uint8_t>(Data[Offset + index]);
    return value;
}

[[noreturn]] void Invalid(const std::string& Why)
{
    throw TQuorvanError("Bitmap image is not valid: " + Why);
}

bool KnownVariant(uint16_t BitCount, uint32_t Compression)
{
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

// Width, height (as stored: negative means top-down), bit count, compression.
void ReadInfo(std::string_view Data, uint32_t InfoBytes, int64_t& Width, int64_t& Height,
              TBmpHeader& Header)
{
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

TBmpHeader CheckBmpHeader(std::string_view Data)
{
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
    if (width <= 0 || height == 0)
        Invalid("its size is " + size + " pixels");
    if (!KnownVariant(header.BitCount, header.Compression))
        Invalid(std::to_string(header.BitCount) + " bits per pixel with compression " +
                std::to_string(header.Compression) + " is not a known variant");
    if (width > MaxSide || height > MaxSide)
        throw TQuorvanError("the picture of " + size +
                            " pixels is larger than the field can hold (at most " +
                            std::to_string(MaxSide) + " x " + std::to_string(MaxSide) + ")");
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
    header.Width = static_cast<int32_t>(width);
    header.Height = static_cast<int32_t>(height);
    return header;
}
