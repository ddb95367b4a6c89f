#include "BitmapPattern.h"

#include "BmpBuilder.h"
#include "PatternFile.h"
#include "PatternTestSupport.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TCellSet LoadBitmap(const std::string& Bytes, int32_t X = 0, int32_t Y = 0, bool Centre = false) {
    TTempFolder folder;
    TBlockUniverse field;
    LoadFromBitmapFile(field, folder.Write("picture.bmp", Bytes), X, Y, Centre);
    return LiveCells(field);
}

std::string LoadError(const std::string& Bytes) {
    TTempFolder folder;
    TBlockUniverse field;
    field.SetCell(3, 3, 1);
    const std::string path = folder.Write("bad.bmp", Bytes);
    try {
        LoadFromBitmapFile(field, path, 0, 0, true);
    } catch (const TQuorvanError& error) {
        EXPECT_EQ(LiveCells(field), (TCellSet{{3, 3}})) << "a failed read changes nothing";
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("Cannot read pattern file \"" + path + "\": ", 0), 0u) << message;
        return message;
    }
    return "no error";
}

// Saves Image as a BMP through Qt and checks the bit depth Qt chose.
std::string SaveThroughQt(const QImage& Image, int ExpectedBitCount) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Image.save(&buffer, "BMP"));
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]), ExpectedBitCount);
    return bytes.toStdString();
}

QImage Filled(int Width, int Height, QImage::Format Format, QRgb Colour) {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Colour);
    if (Format == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(Format, Qt::ThresholdDither);
}

// An 8-bit picture: more than 16 palette colours make Qt write 8 bits, not 4.
QImage WithLargePalette(const QImage& Image) {
    QImage indexed = Image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QList<QRgb> palette = indexed.colorTable();
    while (palette.size() < 256)
        palette.append(qRgb(10, 20, static_cast<int>(palette.size())));
    indexed.setColorTable(palette);
    return indexed;
}

struct TQtDepth {
    const char* Name;
    QImage::Format Format;
    bool LargePalette;
    int BitCount;
};

class BitmapDepth : public testing::TestWithParam<TQtDepth> {
protected:
    std::string Save(const QImage& Image) const {
        const QImage converted =
            GetParam().LargePalette
                ? WithLargePalette(Image)
                : (Image.format() == GetParam().Format
                       ? Image
                       : Image.convertToFormat(GetParam().Format, Qt::ThresholdDither));
        return SaveThroughQt(converted, GetParam().BitCount);
    }
};

TEST_P(BitmapDepth, CentresFiveByThree) {
    TCellSet expected;
    for (int x = -2; x <= 2; ++x)
        for (int y = -1; y <= 1; ++y)
            expected.emplace(x, y);
    EXPECT_EQ(LoadBitmap(Save(Filled(5, 3, QImage::Format_RGB32, qRgb(0, 0, 0))), 0, 0, true),
              expected);
}

TEST_P(BitmapDepth, CentresFourByFourOnTheRightOfTheMiddle) {
    TCellSet expected;
    for (int x = -2; x <= 1; ++x)
        for (int y = -2; y <= 1; ++y)
            expected.emplace(x, y);
    EXPECT_EQ(LoadBitmap(Save(Filled(4, 4, QImage::Format_RGB32, qRgb(0, 0, 0))), 0, 0, true),
              expected);
}

TEST_P(BitmapDepth, OnlyWhiteIsEmpty) {
    QImage image = Filled(4, 2, QImage::Format_RGB32, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    image.setPixel(3, 1, qRgb(0, 0, 0));
    EXPECT_EQ(LoadBitmap(Save(image), 10, 20), (TCellSet{{11, 20}, {13, 21}}));
    EXPECT_EQ(LoadBitmap(Save(Filled(6, 6, QImage::Format_RGB32, qRgb(255, 255, 255)))),
              TCellSet{});
}

INSTANTIATE_TEST_SUITE_P(
    Depths, BitmapDepth,
    testing::Values(TQtDepth{"OneBit", QImage::Format_Mono, false, 1},
                    TQtDepth{"FourBits", QImage::Format_Indexed8, false, 4},
                    TQtDepth{"EightBits", QImage::Format_Indexed8, true, 8},
                    TQtDepth{"TwentyFourBits", QImage::Format_RGB32, false, 24}),
    [](const testing::TestParamInfo<TQtDepth>& Info) { return Info.param.Name; });

TEST(BitmapReader, NearWhiteIsALiveCell) {
    QImage image = Filled(3, 1, QImage::Format_RGB32, qRgb(255, 255, 255));
    image.setPixel(0, 0, qRgb(254, 255, 255));
    image.setPixel(2, 0, qRgb(255, 255, 254));
    EXPECT_EQ(LoadBitmap(SaveThroughQt(image, 24)), (TCellSet{{0, 0}, {2, 0}}));
    EXPECT_EQ(LoadBitmap(SaveThroughQt(image.convertToFormat(QImage::Format_Indexed8), 4)),
              (TCellSet{{0, 0}, {2, 0}}));
}

// A 3 x 2 picture, live pixels at (0, 0) and (2, 1), in the variants QImage
// reads but does not write. Rows are stored bottom-up unless the height is
// negative.
struct THandMade {
    const char* Name;
    TBmpLayout Layout;
};

const std::vector<uint32_t> WhiteBlack{0xFFFFFF, 0x000000};

class BitmapVariant : public testing::TestWithParam<THandMade> {};

TEST_P(BitmapVariant, ReadsTheLivePixels) {
    EXPECT_EQ(LoadBitmap(BuildBmp(GetParam().Layout)), (TCellSet{{0, 0}, {2, 1}}));
}

INSTANTIATE_TEST_SUITE_P(
    Variants, BitmapVariant,
    testing::Values(
        THandMade{"TwentyFourBits",
                  {3, 2, 24, 0, false, {}, {}, Bytes({255, 255, 255, 255, 255, 255,
                                                      0,   0,   0,   0,   0,   0, //
                                                      0,   0,   0,   255, 255, 255,
                                                      255, 255, 255, 0,   0,   0})}},
        THandMade{"TopDown", {3, -2, 24, 0, false, {}, {}, Bytes({0,   0,   0,   255, 255, 255,
                                                                  255, 255, 255, 0,   0,   0, //
                                                                  255, 255, 255, 255, 255, 255,
                                                                  0,   0,   0,   0,   0,   0})}},
        THandMade{"OldHeader", {3, 2, 24, 0, true, {}, {}, Bytes({255, 255, 255, 255, 255, 255,
                                                                  0,   0,   0,   0,   0,   0, //
                                                                  0,   0,   0,   255, 255, 255,
                                                                  255, 255, 255, 0,   0,   0})}},
        THandMade{"ThirtyTwoBits",
                  {3, 2, 32, 0, false, {}, {}, Bytes({255, 255, 255, 0,   255, 255,
                                                      255, 0,   0,   0,   0,   0, //
                                                      0,   0,   0,   0,   255, 255,
                                                      255, 0,   255, 255, 255, 0})}},
        THandMade{"SixteenBits555",
                  {3,
                   2,
                   16,
                   0,
                   false,
                   {},
                   {},
                   Bytes({0xFF, 0x7F, 0xFF, 0x7F, 0, 0, 0, 0, //
                          0, 0, 0xFF, 0x7F, 0xFF, 0x7F, 0, 0})}},
        THandMade{"SixteenBits565",
                  {3,
                   2,
                   16,
                   3,
                   false,
                   {},
                   {0xF800, 0x07E0, 0x001F},
                   Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, //
                          0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0})}},
        THandMade{"EightBits",
                  {3, 2, 8, 0, false, WhiteBlack, {}, Bytes({0, 0, 1, 0, 1, 0, 0, 0})}},
        THandMade{"FourBits",
                  {3, 2, 4, 0, false, WhiteBlack, {}, Bytes({0x00, 0x10, 0, 0, 0x10, 0, 0, 0})}},
        THandMade{"OneBit",
                  {3, 2, 1, 0, false, WhiteBlack, {}, Bytes({0x20, 0, 0, 0, 0x80, 0, 0, 0})}},
        THandMade{
            "RunLengthEight",
            {3, 2, 8, 1, false, WhiteBlack, {}, Bytes({2, 0, 1, 1, 0, 0, 1, 1, 2, 0, 0, 0, 0, 1})}},
        THandMade{"RunLengthFour",
                  {3,
                   2,
                   4,
                   2,
                   false,
                   WhiteBlack,
                   {},
                   Bytes({2, 0x00, 1, 0x10, 0, 0, 1, 0x10, 2, 0x00, 0, 0, 0, 1})}}),
    [](const testing::TestParamInfo<THandMade>& Info) { return Info.param.Name; });

// Decoders widen 5 bits of white to 248, not 255: white is every channel at
// its fullest, and one step below it is a live cell.
TEST(BitmapReader, SixteenBitWhiteIsEveryChannelAtItsFullest) {
    const TBmpLayout nearWhite{3,     1,  16, 0,
                               false, {}, {}, Bytes({0xFF, 0x7F, 0xFE, 0x7F, 0xFF, 0x7B, 0, 0})};
    EXPECT_EQ(LoadBitmap(BuildBmp(nearWhite)), (TCellSet{{1, 0}, {2, 0}}));
    const TBmpLayout noGreen{1, 1, 16, 3, false, {}, {0xF800, 0, 0x001F}, Bytes({0, 0, 0, 0})};
    EXPECT_NE(LoadError(BuildBmp(noGreen)).find("colour masks"), std::string::npos);
}

std::string TwentyFourBitBmp(int32_t Width, int32_t Height) {
    const size_t rowBytes = (static_cast<size_t>(Width) * 3 + 3) / 4 * 4;
    return BuildBmp({Width,
                     Height,
                     24,
                     0,
                     false,
                     {},
                     {},
                     std::string(rowBytes * static_cast<size_t>(Height), '\0')});
}

TEST(BitmapReader, RefusesATruncatedFile) {
    const std::string whole = TwentyFourBitBmp(40, 30);
    EXPECT_NE(LoadError(whole.substr(0, whole.size() / 2))
                  .find("Bitmap image is not valid: the header claims 40 x 30 pixels"),
              std::string::npos);
    EXPECT_NE(LoadError(whole.substr(0, 20)).find("Bitmap image is not valid"), std::string::npos);
}

TEST(BitmapReader, RefusesAHeaderClaimingMorePixelsThanTheFileHolds) {
    std::string lying = TwentyFourBitBmp(4, 4);
    // Width and height 100000 in a file of a few dozen bytes.
    for (const size_t offset : {18u, 22u}) {
        lying[offset] = static_cast<char>(0xA0);
        lying[offset + 1] = static_cast<char>(0x86);
        lying[offset + 2] = 0x01;
    }
    EXPECT_NE(LoadError(lying).find("claims 100000 x 100000 pixels"), std::string::npos);
}

TEST(BitmapReader, RefusesAPictureLargerThanTheField) {
    // Compressed, so that the size alone is the reason.
    const std::string wide =
        BuildBmp({1035521, 1, 8, 1, false, WhiteBlack, {}, Bytes({0, 0, 0, 1})});
    EXPECT_NE(LoadError(wide).find("the picture of 1035521 x 1 pixels is larger than the field "
                                   "can hold (at most 1035520 x 1035520)"),
              std::string::npos);
    // Past what any picture of a pattern is, a few bytes claiming a row for
    // each of two billion rows among them, refused for every engine.
    const std::pair<int32_t, int32_t> sizes[] = {{1048577, 1}, {1, 1048577}, {1, 2147483647}};
    for (const auto& [width, height] : sizes) {
        const std::string huge =
            BuildBmp({width, height, 8, 1, false, {0x000000}, {}, Bytes({0, 0, 0, 1})});
        int32_t parsedWidth = 0;
        int32_t parsedHeight = 0;
        try {
            ParseBitmap(huge, parsedWidth, parsedHeight);
            ADD_FAILURE() << "no error for " << width << " x " << height;
        } catch (const TQuorvanError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is larger than Quorvan reads (at most 1048576 x 1048576)");
        }
    }
}

TEST(BitmapReader, RefusesFilesThatAreNoBitmap) {
    EXPECT_NE(LoadError("*.*\r\n.*.\r\n").find("Bitmap image is not valid"), std::string::npos);
    EXPECT_NE(LoadError("").find("Bitmap image is not valid"), std::string::npos);
    TBmpLayout jpeg{3, 2, 24, 4, false, {}, {}, std::string(24, '\0')};
    EXPECT_NE(LoadError(BuildBmp(jpeg)).find("not a known variant"), std::string::npos);
}

// The pixels are decoded row by row into runs, never into a whole picture, so
// a huge picture a few bytes describe costs only its runs.
TEST(BitmapReader, CompressedPictureTooLargeForAWholeImageIsDecodedAsRuns) {
    // 30000 x 30000 pixels described by one end-of-bitmap code: every pixel
    // is skipped and takes index 0.
    const std::string huge = BuildBmp({30000, 30000, 8, 1, false, WhiteBlack, {}, Bytes({0, 1})});
    EXPECT_EQ(LoadBitmap(huge), TCellSet{});
    const std::string black = BuildBmp({30000, 30000, 8, 1, false, {0x000000}, {}, Bytes({0, 1})});
    int32_t width = 0;
    int32_t height = 0;
    const TPatternCells cells = ParseBitmap(black, width, height);
    EXPECT_EQ(width, 30000);
    EXPECT_EQ(height, 30000);
    EXPECT_EQ(cells.LiveCount(), int64_t{30000} * 30000);
    EXPECT_EQ(cells.Runs().size(), 30000u) << "one run per row";
}

// A bitmap goes from its pixels into the field without its runs being listed:
// a checkerboard loads within a budget that its runs alone (8 bytes for every
// two pixels) would exceed, and a picture is refused by the blocks it needs.
TEST(BitmapReader, ACheckerboardIsPlacedStraightFromItsPixels) {
    constexpr int32_t Side = 1024;
    std::string pixels;
    for (int32_t row = 0; row < Side; ++row)
        pixels += std::string(Side / 8, row % 2 == 0 ? '\x55' : '\xAA');
    TTempFolder folder;
    const std::string board =
        folder.Write("board.bmp", BuildBmp({Side, Side, 1, 0, false, WhiteBlack, {}, pixels}));
    const int64_t megabyte = int64_t{1} << 20;
    const TLoadedPattern loaded = ReadPatternFile(board, BlockTarget(), megabyte);
    ASSERT_TRUE(loaded.Bitmap);
    EXPECT_TRUE(loaded.Placement.Cells.Runs().empty());
    TBlockUniverse field;
    field.SetCell(5000, 5000, 1);
    PlaceLoadedPattern(field, loaded);
    EXPECT_EQ(field.Population(), uint64_t{Side} * Side / 2);
    TCellArea box{};
    ASSERT_TRUE(field.BoundingBox(box));
    EXPECT_EQ(box.Left, -Side / 2);
    EXPECT_EQ(box.Top, -Side / 2);
    EXPECT_EQ(box.Right, Side / 2 - 1);
    EXPECT_EQ(box.Bottom, Side / 2 - 1);
    // The first eight cells of row Y, the first in the top bit.
    const auto eightOf = [&field](int64_t Y) {
        uint8_t eight = 0;
        for (int64_t cell = 0; cell < 8; ++cell)
            eight = static_cast<uint8_t>(eight << 1 | (field.Cell(-Side / 2 + cell, Y) ? 1 : 0));
        return eight;
    };
    // Rows are stored from the bottom up: the top row is the last one stored.
    EXPECT_EQ(eightOf(-Side / 2), 0xAA);
    EXPECT_EQ(eightOf(Side / 2 - 1), 0x55);

    const std::string black = folder.Write(
        "black.bmp",
        BuildBmp({4096, 4096, 1, 0, false, WhiteBlack, {}, std::string(4096 * 512, '\xFF')}));
    try {
        ReadPatternFile(black, BlockTarget(), megabyte);
        ADD_FAILURE() << "no error";
    } catch (const TQuorvanError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read pattern file \"" + black +
                      "\": the pattern needs at least 512 blocks of 128 x 128 cells, about 2 "
                      "MB, more than the memory budget of 1 MB");
    }
}

} // namespace
