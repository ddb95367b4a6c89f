#include "BmpDecode.h"

#include "BmpBuilder.h"
#include "Common.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using TPixels = std::set<std::pair<int32_t, int32_t>>; // (x, y) of live pixels

TPixels PixelsOf(const TPatternCells& Cells) {
    TPixels pixels;
    for (const TCellRun& run : Cells.Runs()) {
        EXPECT_EQ(run.Value, 1);
        for (int32_t offset = 0; offset < run.Length; ++offset)
            EXPECT_TRUE(pixels.emplace(run.X + offset, run.Y).second) << "runs overlap";
    }
    return pixels;
}

TPixels Decode(const std::string& Bytes) {
    return PixelsOf(DecodeBmpPixels(Bytes, CheckBmpHeader(Bytes)));
}

std::string DecodeError(const std::string& Bytes) {
    try {
        Decode(Bytes);
    } catch (const TQuorvanError& error) {
        return error.what();
    }
    return "no error";
}

QImage ReadThroughQt(const std::string& Bytes) {
    QByteArray data(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoTransform(false);
    return reader.read();
}

// The colour Qt gives a pixel with every colour bit set, that is white.
QRgb QtWhite(TBmpLayout Layout) {
    const uint32_t bytesPerPixel = Layout.BitCount / 8u;
    Layout.Width = 1;
    Layout.Height = 1;
    Layout.Pixels = std::string(bytesPerPixel, '\xFF') + std::string(4 - bytesPerPixel, '\0');
    return ReadThroughQt(BuildBmp(Layout)).pixel(0, 0) & 0xFFFFFF;
}

// The live pixels as QImage decodes them: palette pictures by the palette
// colour of each index (an index past the palette is live), others by
// comparison with the white Qt decodes.
TPixels DecodeThroughQt(const TBmpLayout& Layout) {
    const QImage image = ReadThroughQt(BuildBmp(Layout));
    EXPECT_FALSE(image.isNull());
    TPixels pixels;
    const bool indexed = image.format() == QImage::Format_Mono ||
                         image.format() == QImage::Format_MonoLSB ||
                         image.format() == QImage::Format_Indexed8;
    const QRgb white = indexed ? 0xFFFFFF : QtWhite(Layout);
    const QList<QRgb> palette = image.colorTable();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            bool live = true;
            if (!indexed) {
                live = (image.pixel(x, y) & 0xFFFFFF) != white;
            } else {
                const int index = image.pixelIndex(x, y);
                live = index >= palette.size() || (palette[index] & 0xFFFFFF) != white;
            }
            if (live)
                pixels.emplace(x, y);
        }
    return pixels;
}

// Pixel data for a picture of the given kind, chosen at random but with
// plenty of white, so that rows hold runs of both kinds.
class TPixelWriter {
public:
    explicit TPixelWriter(uint32_t Seed) : FRandom(Seed) {}

    // An index: low indexes more often, so that a palette's white entries
    // (put first) come up often; now and then one past the palette.
    uint32_t Index(uint32_t BitCount) {
        const uint32_t limit = uint32_t{1} << BitCount;
        return Chance(2) ? FRandom() % std::min(limit, 3u) : FRandom() % limit;
    }

    // A colour value: white (every colour bit set, other bits at random),
    // white with one colour bit cleared, or anything.
    uint32_t Value(uint32_t ColourBits, uint32_t BitCount) {
        const uint32_t allBits = BitCount == 32 ? 0xFFFFFFFFu : (uint32_t{1} << BitCount) - 1;
        const uint32_t noise = FRandom() & allBits & ~ColourBits;
        if (Chance(2))
            return ColourBits | noise;
        if (Chance(2)) {
            uint32_t bit = 1;
            do
                bit = uint32_t{1} << (FRandom() % BitCount);
            while ((bit & ColourBits) == 0);
            return (ColourBits & ~bit) | noise;
        }
        return FRandom() & allBits;
    }

    bool Chance(uint32_t OneIn) { return FRandom() % OneIn == 0; }
    uint32_t Below(uint32_t Limit) { return FRandom() % Limit; }

private:
    std::mt19937 FRandom;
};

void PadRow(std::string& Row) {
    while (Row.size() % 4 != 0)
        Row += '\0';
}

// Uncompressed rows of the layout's size, in storage order.
std::string UncompressedPixels(const TBmpLayout& Layout, uint32_t ColourBits,
                               TPixelWriter& Writer) {
    std::string pixels;
    const int32_t rows = Layout.Height < 0 ? -Layout.Height : Layout.Height;
    for (int32_t row = 0; row < rows; ++row) {
        std::string bytes;
        if (Layout.BitCount <= 8) {
            uint32_t bits = 0;
            int32_t filled = 0;
            for (int32_t column = 0; column < Layout.Width; ++column) {
                bits = (bits << Layout.BitCount) | Writer.Index(Layout.BitCount);
                filled += Layout.BitCount;
                if (filled == 8) {
                    bytes += static_cast<char>(bits);
                    bits = 0;
                    filled = 0;
                }
            }
            if (filled > 0)
                bytes += static_cast<char>(bits << (8 - filled));
        } else {
            for (int32_t column = 0; column < Layout.Width; ++column)
                PutLittle(bytes, Writer.Value(ColourBits, Layout.BitCount), Layout.BitCount / 8);
        }
        PadRow(bytes);
        pixels += bytes;
    }
    return pixels;
}

// Run-length rows: repeated runs, absolute runs (with their padding) and, in
// RLE4, runs of two alternating indexes, each row ended by an end-of-line
// code and the picture by an end-of-bitmap code. Every pixel is written, so
// that no decoder's choice for skipped pixels matters.
std::string RunLengthPixels(const TBmpLayout& Layout, TPixelWriter& Writer) {
    const bool four = Layout.BitCount == 4;
    std::string data;
    const int32_t rows = Layout.Height < 0 ? -Layout.Height : Layout.Height;
    for (int32_t row = 0; row < rows; ++row) {
        int32_t column = 0;
        while (column < Layout.Width) {
            const int32_t left = Layout.Width - column;
            const int32_t count = 1 + static_cast<int32_t>(Writer.Below(std::min(left, 12)));
            if (count >= 3 && Writer.Chance(2)) {
                data += Bytes({0, count});
                std::string stored;
                for (int32_t pixel = 0; pixel < count; ++pixel) {
                    const uint32_t index = Writer.Index(Layout.BitCount);
                    if (!four)
                        stored += static_cast<char>(index);
                    else if (pixel % 2 == 0)
                        stored += static_cast<char>(index << 4);
                    else
                        stored.back() = static_cast<char>(stored.back() | index);
                }
                if (stored.size() % 2 != 0)
                    stored += '\0';
                data += stored;
            } else {
                const uint32_t first = Writer.Index(Layout.BitCount);
                const uint32_t value = four ? (first << 4) | Writer.Index(4) : first;
                data += Bytes({count, static_cast<int>(value)});
            }
            column += count;
        }
        data += Bytes({0, 0});
    }
    return data + Bytes({0, 1});
}

// A palette with white entries first (indexes 0 and 2 of three), near-white
// and other colours after them.
std::vector<uint32_t> MixedPalette(size_t Size) {
    std::vector<uint32_t> palette{0xFFFFFF, 0xFEFFFF, 0xFFFFFF, 0xFFFFFE, 0x000000, 0xFFFEFF};
    for (uint32_t entry = 6; palette.size() < Size; ++entry)
        palette.push_back(entry % 5 == 0 ? 0xFFFFFF : entry * 0x010305);
    palette.resize(Size);
    return palette;
}

struct TFormat {
    const char* Name;
    uint16_t BitCount;
    uint32_t Compression;
    bool CoreHeader;
    uint32_t InfoBytes;
    std::vector<uint32_t> Palette; // fewer entries than indexes leave some without colour
    std::vector<uint32_t> Masks;
    uint32_t ColourBits; // the bits that are set in white
};

struct TGeometry {
    int32_t Width;
    int32_t Height; // negative: top-down
};

TBmpLayout LayoutOf(const TFormat& Format, const TGeometry& Geometry, uint32_t Seed) {
    TBmpLayout layout;
    layout.Width = Geometry.Width;
    layout.Height = Geometry.Height;
    layout.BitCount = Format.BitCount;
    layout.Compression = Format.Compression;
    layout.CoreHeader = Format.CoreHeader;
    layout.InfoBytes = Format.InfoBytes;
    layout.Palette = Format.Palette;
    layout.Masks = Format.Masks;
    TPixelWriter writer(Seed);
    layout.Pixels = Format.Compression == 1 || Format.Compression == 2
                        ? RunLengthPixels(layout, writer)
                        : UncompressedPixels(layout, Format.ColourBits, writer);
    return layout;
}

class BmpCrossCheck : public testing::TestWithParam<std::tuple<TFormat, TGeometry>> {};

TEST_P(BmpCrossCheck, LivePixelsAreThoseQtDecodesAsNotWhite) {
    const auto& [format, geometry] = GetParam();
    size_t live = 0;
    size_t pixels = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        const TBmpLayout layout = LayoutOf(format, geometry, seed);
        const TPixels expected = DecodeThroughQt(layout);
        EXPECT_EQ(Decode(BuildBmp(layout)), expected) << "seed " << seed;
        live += expected.size();
        pixels += static_cast<size_t>(geometry.Width) * std::abs(geometry.Height);
    }
    EXPECT_GT(live, 0u) << "the pictures hold live pixels";
    EXPECT_LT(live, pixels) << "the pictures hold white pixels";
}

const uint32_t Rgb555 = 0x7FFF;
const uint32_t Rgb565 = 0xFFFF;
const uint32_t Rgb888 = 0xFFFFFF;

std::string CaseName(const testing::TestParamInfo<std::tuple<TFormat, TGeometry>>& Info) {
    const TGeometry& geometry = std::get<1>(Info.param);
    return std::string(std::get<0>(Info.param).Name) + "_" + std::to_string(geometry.Width) + "x" +
           std::to_string(geometry.Height < 0 ? -geometry.Height : geometry.Height) +
           (geometry.Height < 0 ? "TopDown" : "BottomUp");
}

INSTANTIATE_TEST_SUITE_P(
    Variants, BmpCrossCheck,
    testing::Combine(
        testing::Values(
            TFormat{"OneBit", 1, 0, false, 40, {0xFFFFFF, 0x000000}, {}, 0},
            TFormat{"OneBitBlackFirst", 1, 0, false, 40, {0x000000, 0xFFFFFF}, {}, 0},
            TFormat{"OneBitOnlyWhite", 1, 0, false, 40, {0xFFFFFF}, {}, 0},
            TFormat{"FourBits", 4, 0, false, 40, MixedPalette(16), {}, 0},
            TFormat{"FourBitsShortPalette", 4, 0, false, 40, MixedPalette(5), {}, 0},
            TFormat{"EightBits", 8, 0, false, 40, MixedPalette(256), {}, 0},
            TFormat{"EightBitsShortPalette", 8, 0, false, 40, MixedPalette(7), {}, 0},
            TFormat{"RunLengthEight", 8, 1, false, 40, MixedPalette(256), {}, 0},
            TFormat{"RunLengthEightShortPalette", 8, 1, false, 40, MixedPalette(4), {}, 0},
            TFormat{"RunLengthFour", 4, 2, false, 40, MixedPalette(16), {}, 0},
            TFormat{"RunLengthFourShortPalette", 4, 2, false, 40, MixedPalette(3), {}, 0},
            TFormat{"Sixteen555", 16, 0, false, 40, {}, {}, Rgb555},
            TFormat{"SixteenFields555", 16, 3, false, 40, {}, {0x7C00, 0x03E0, 0x001F}, Rgb555},
            TFormat{"SixteenFields565", 16, 3, false, 40, {}, {0xF800, 0x07E0, 0x001F}, Rgb565},
            TFormat{"SixteenFields444", 16, 3, false, 40, {}, {0x0F00, 0x00F0, 0x000F}, 0x0FFF},
            TFormat{"TwentyFour", 24, 0, false, 40, {}, {}, Rgb888},
            TFormat{"ThirtyTwo", 32, 0, false, 40, {}, {}, Rgb888},
            TFormat{
                "ThirtyTwoFields", 32, 3, false, 40, {}, {0xFF0000, 0x00FF00, 0x0000FF}, Rgb888},
            TFormat{"ThirtyTwoFieldsBgr",
                    32,
                    3,
                    false,
                    40,
                    {},
                    {0x000000FF, 0x0000FF00, 0x00FF0000},
                    Rgb888},
            TFormat{"ThirtyTwoFieldsHigh",
                    32,
                    3,
                    false,
                    40,
                    {},
                    {0xFF000000, 0x00FF0000, 0x0000FF00},
                    0xFFFFFF00},
            TFormat{"FourthHeaderFourBits", 4, 0, false, 108, MixedPalette(16), {}, 0},
            TFormat{"FourthHeaderSixteenFields565",
                    16,
                    3,
                    false,
                    108,
                    {},
                    {0xF800, 0x07E0, 0x001F},
                    Rgb565},
            TFormat{"FifthHeaderEightBits", 8, 0, false, 124, MixedPalette(256), {}, 0},
            TFormat{"FifthHeaderRunLengthEight", 8, 1, false, 124, MixedPalette(256), {}, 0},
            TFormat{"FifthHeaderThirtyTwo", 32, 0, false, 124, {}, {}, Rgb888}),
        testing::Values(TGeometry{1, 1}, TGeometry{5, 3}, TGeometry{7, -4}, TGeometry{33, 2},
                        TGeometry{17, -5})),
    CaseName);

// The oldest header stores its size unsigned, so its rows are always
// bottom-up.
INSTANTIATE_TEST_SUITE_P(
    OldHeader, BmpCrossCheck,
    testing::Combine(testing::Values(TFormat{"OneBit", 1, 0, true, 12, {0x000000, 0xFFFFFF}, {}, 0},
                                     TFormat{"FourBits", 4, 0, true, 12, MixedPalette(16), {}, 0},
                                     TFormat{"EightBits", 8, 0, true, 12, MixedPalette(256), {}, 0},
                                     TFormat{"TwentyFour", 24, 0, true, 12, {}, {}, Rgb888}),
                     testing::Values(TGeometry{1, 1}, TGeometry{5, 3}, TGeometry{33, 2})),
    CaseName);

// Run-length pictures written by hand, palette index 0 first; each escape
// code once: end of line, delta, absolute runs with and without padding, end
// of bitmap. Pixels that the codes skip take index 0.
struct TRunLengthCase {
    const char* Name;
    TBmpLayout Layout;
    TPixels Live;
};

const std::vector<uint32_t> WhiteFirst{0xFFFFFF, 0x000000};
const std::vector<uint32_t> BlackFirst{0x000000, 0xFFFFFF};

// 4 x 3: stored row 0 gets indexes 1 1 and ends; row 1 gets 1 0 1 as an
// absolute run (3 bytes and a pad byte), then moves up a row at column 3; row 2
// gets one 1 there; the end of bitmap follows.
const std::string EightBitCodes = Bytes({2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 2, 0, 1, 1, 1, 0, 1});
// 5 x 2: stored row 0 repeats 1 0 for five pixels; row 1 is the absolute run
// 0 1 1 0 1 (3 bytes and a pad byte); the data ends after the last row's end
// of line, which completes the picture.
const std::string FourBitCodes = Bytes({5, 0x10, 0, 0, 0, 5, 0x01, 0x10, 0x10, 0, 0, 0});

class BmpRunLength : public testing::TestWithParam<TRunLengthCase> {};

TEST_P(BmpRunLength, DecodesEveryEscapeCode) {
    EXPECT_EQ(Decode(BuildBmp(GetParam().Layout)), GetParam().Live);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, BmpRunLength,
    testing::Values(TRunLengthCase{"EightBits",
                                   {4, 3, 8, 1, false, WhiteFirst, {}, EightBitCodes},
                                   {{0, 2}, {1, 2}, {0, 1}, {2, 1}, {3, 0}}},
                    TRunLengthCase{"EightBitsTopDown",
                                   {4, -3, 8, 1, false, WhiteFirst, {}, EightBitCodes},
                                   {{0, 0}, {1, 0}, {0, 1}, {2, 1}, {3, 2}}},
                    TRunLengthCase{"EightBitsSkippedPixelsLive",
                                   {4, 3, 8, 1, false, BlackFirst, {}, EightBitCodes},
                                   {{2, 2}, {3, 2}, {1, 1}, {3, 1}, {0, 0}, {1, 0}, {2, 0}}},
                    TRunLengthCase{"EightBitsIndexPastThePalette",
                                   {4, 3, 8, 1, false, {0xFFFFFF}, {}, EightBitCodes},
                                   {{0, 2}, {1, 2}, {0, 1}, {2, 1}, {3, 0}}},
                    TRunLengthCase{"FourBits",
                                   {5, 2, 4, 2, false, WhiteFirst, {}, FourBitCodes},
                                   {{0, 1}, {2, 1}, {4, 1}, {1, 0}, {2, 0}, {4, 0}}},
                    TRunLengthCase{"FourBitsTopDown",
                                   {5, -2, 4, 2, false, WhiteFirst, {}, FourBitCodes},
                                   {{0, 0}, {2, 0}, {4, 0}, {1, 1}, {2, 1}, {4, 1}}}),
    [](const testing::TestParamInfo<TRunLengthCase>& Info) { return Info.param.Name; });

// Damaged run-length data is refused, whatever it would make a decoder read
// or write outside the picture or the data.
struct TDamagedCase {
    const char* Name;
    TBmpLayout Layout;
    const char* Reason;
};

class BmpDamagedRunLength : public testing::TestWithParam<TDamagedCase> {};

TEST_P(BmpDamagedRunLength, IsRefusedWithItsReason) {
    const std::string message = DecodeError(BuildBmp(GetParam().Layout));
    EXPECT_EQ(message.rfind("Bitmap image is not valid: ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().Reason), std::string::npos) << message;
}

TBmpLayout EightBitRle(int32_t Width, int32_t Height, std::string Codes) {
    return {Width, Height, 8, 1, false, WhiteFirst, {}, std::move(Codes)};
}

INSTANTIATE_TEST_SUITE_P(
    Damage, BmpDamagedRunLength,
    testing::Values(
        TDamagedCase{"DeltaAboveThePicture", EightBitRle(4, 3, Bytes({0, 2, 0, 3, 0, 1})),
                     "a move by 0, 3 leaves the picture"},
        TDamagedCase{"DeltaPastTheRightEdge", EightBitRle(4, 3, Bytes({1, 1, 0, 2, 4, 0, 0, 1})),
                     "a move by 4, 0 leaves the picture"},
        TDamagedCase{"DeltaCutOff", EightBitRle(4, 3, Bytes({0, 2, 1})), "ends inside a code"},
        TDamagedCase{"AbsoluteRunPastTheData", EightBitRle(4, 3, Bytes({0, 4, 1, 1})),
                     "an absolute run of 4 pixels goes past the end of the data"},
        TDamagedCase{"AbsoluteRunWithoutItsPadding", EightBitRle(4, 3, Bytes({0, 3, 1, 1, 1})),
                     "an absolute run of 3 pixels goes past the end of the data"},
        TDamagedCase{"AbsoluteRunPastTheRow",
                     EightBitRle(4, 3, Bytes({0, 5, 1, 1, 1, 1, 1, 0, 0, 1})),
                     "a run of 5 pixels from column 0 goes past the end of a row of 4"},
        TDamagedCase{"RepeatPastTheRow", EightBitRle(4, 3, Bytes({3, 1, 2, 1, 0, 1})),
                     "a run of 2 pixels from column 3 goes past the end of a row of 4"},
        TDamagedCase{"FourBitRepeatPastTheRow",
                     {5, 2, 4, 2, false, WhiteFirst, {}, Bytes({6, 0x11, 0, 1})},
                     "a run of 6 pixels from column 0 goes past the end of a row of 5"},
        TDamagedCase{"MissingEnd", EightBitRle(4, 3, Bytes({4, 1, 0, 0, 2, 1})),
                     "the run-length data ends in row 2 of 3, before its end code"},
        TDamagedCase{"NoData", EightBitRle(4, 3, ""),
                     "the run-length data ends in row 1 of 3, before its end code"},
        TDamagedCase{"CutInsideACode", EightBitRle(4, 3, Bytes({4})), "ends inside a code"},
        TDamagedCase{"RunPastTheLastRow", EightBitRle(4, 1, Bytes({4, 1, 0, 0, 1, 1, 0, 1})),
                     "the run-length data goes on past the last row"},
        TDamagedCase{"EndOfLinePastTheLastRow", EightBitRle(4, 1, Bytes({0, 0, 0, 0, 0, 1})),
                     "the run-length data goes on past the last row"}),
    [](const testing::TestParamInfo<TDamagedCase>& Info) { return Info.param.Name; });

// Channels wider than 8 bits: white is every bit of every mask set, whatever
// the bits outside the masks hold; one bit less in any channel is a live cell.
TEST(BmpDecode, WideColourMasksAreWhiteOnlyAtTheirFullValue) {
    const TBmpLayout layout{4,
                            1,
                            32,
                            3,
                            false,
                            {},
                            {0x3FF00000, 0x000FFC00, 0x000003FF},
                            Bytes({0xFF, 0xFF, 0xFF, 0x3F, 0xFE, 0xFF, 0xFF, 0x3F, //
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F})};
    EXPECT_EQ(Decode(BuildBmp(layout)), (TPixels{{1, 0}, {3, 0}}));
}

// Headers of any length from 40 bytes on keep their first 40 bytes in the
// same layout, with the masks after them; the palette follows the header.
TEST(BmpDecode, ReadsHeadersOfEveryLengthFromFortyBytes) {
    for (const uint32_t infoBytes : {40u, 52u, 56u, 64u, 108u, 124u}) {
        TBmpLayout palette{3, 1, 8, 0, false, WhiteFirst, {}, Bytes({1, 0, 1, 0})};
        palette.InfoBytes = infoBytes;
        EXPECT_EQ(Decode(BuildBmp(palette)), (TPixels{{0, 0}, {2, 0}})) << infoBytes;
        TBmpLayout fields{
            2, 1, 16, 3, false, {}, {0xF800, 0x07E0, 0x001F}, Bytes({0, 0, 0xFF, 0xFF})};
        fields.InfoBytes = infoBytes;
        EXPECT_EQ(Decode(BuildBmp(fields)), (TPixels{{0, 0}})) << infoBytes;
    }
}

// A header that claims the whole palette its bit count can index (colour
// count 0) but stores pixels after two entries: the pixel data is not read as
// colours, and the indexes past those two are live.
TEST(BmpDecode, PaletteEndsWhereThePixelDataStarts) {
    std::string bytes = BuildBmp({4, 1, 4, 0, false, WhiteFirst, {}, Bytes({0x01, 0x50, 0, 0})});
    for (size_t offset = 46; offset < 50; ++offset)
        bytes[offset] = '\0';
    EXPECT_EQ(Decode(bytes), (TPixels{{1, 0}, {2, 0}}));
}

TEST(BmpDecode, RefusesAPaletteOfMoreThan256Colours) {
    const TBmpLayout layout{
        1, 1, 8, 0, false, std::vector<uint32_t>(257, 0xFFFFFF), {}, Bytes({0, 0, 0, 0})};
    EXPECT_NE(DecodeError(BuildBmp(layout))
                  .find("Bitmap image is not valid: its palette claims 257 colours, more than 256"),
              std::string::npos);
}

} // namespace
