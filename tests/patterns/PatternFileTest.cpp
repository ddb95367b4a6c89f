#include "PatternFile.h"

#include "PatternTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(PatternFormat, ChosenByTheLastExtensionInAnyCase) {
    const std::pair<const char*, TPatternFormat> cases[] = {
        {"glider.bmp", pfBitmap}, {"GLIDER.BMP", pfBitmap},   {"a/b.Bmp", pfBitmap},
        {"gun.rle", pfRle},       {"gun.RLE", pfRle},         {"x.cells", pfCells},
        {"x.CELLS", pfCells},     {"x.lif", pfLife},          {"x.LIFE", pfLife},
        {"glider.txt", pfText},   {"glider.BMP.TXT", pfText}, {"pictures.bmp/glider", pfText},
        {"glider", pfText},       {"notes.doc", pfText},      {".rle/x", pfText}};
    for (const auto& [name, format] : cases)
        EXPECT_EQ(PatternFormatOf(name), format) << name;
    EXPECT_EQ(PatternExtension("a.b/c.BMP.TXT"), ".TXT");
    EXPECT_EQ(PatternExtension("a.bmp/c"), "");
}

TEST(LoadPatternFile, TextFromTheOriginBitmapCentred) {
    TTempFolder folder;
    TInfiniteLifeField field;
    // The same bytes read as text: the name decides, not the content.
    LoadPatternFile(field, folder.Write("pattern.dat", "**\r*"));
    EXPECT_EQ(LiveCells(field), (TCellSet{{0, 0}, {1, 0}, {0, 1}}));
    LoadPatternFile(field, folder.Write("pattern.RLE", "x = 2, y = 2\n2o$o!"));
    EXPECT_EQ(LiveCells(field), (TCellSet{{-1, -1}, {0, -1}, {-1, 0}}));
    EXPECT_THROW(LoadPatternFile(field, folder.Write("pattern.bmp", "**\r*")), TQuorvanError);
    EXPECT_EQ(field.LineCount(), 0);
}

TEST(SavePatternFile, WritesEachFormatAndReadsItBack) {
    TTempFolder folder;
    TInfiniteLifeField field;
    const TCellSet cells{{0, 0}, {1, 0}, {2, 0}, {2, -1}, {1, -2}};
    for (const auto& [x, y] : cells)
        field.SetCell(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
    for (const char* name : {"out.rle", "out.cells", "out.txt", "OUT.RLE"}) {
        ASSERT_TRUE(CanSavePatternAs(name));
        SavePatternFile(field, folder.Path(name), 12);
        TInfiniteLifeField readBack;
        LoadPatternFile(readBack, folder.Path(name));
        // Only RLE keeps the position; the others keep the shape.
        EXPECT_EQ(Normalised(LiveCells(readBack)), Normalised(cells)) << name;
        if (PatternFormatOf(name) == pfRle) {
            EXPECT_EQ(LiveCells(readBack), cells) << name;
        }
    }
    EXPECT_EQ(ReadBack(folder.Path("out.rle")).rfind("#C Generation 12\n#R 0 -2\n", 0), 0u);
}

TEST(SavePatternFile, RefusesOtherExtensionsAndUnwritablePlaces) {
    TTempFolder folder;
    TInfiniteLifeField field;
    field.SetCell(0, 0, 1);
    EXPECT_FALSE(CanSavePatternAs("out.bmp"));
    EXPECT_FALSE(CanSavePatternAs("out"));
    try {
        SavePatternFile(field, folder.Path("out.bmp"), 0);
        FAIL() << "no error";
    } catch (const TQuorvanError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot write pattern file \"" + folder.Path("out.bmp") +
                      "\": patterns are saved as .rle, .cells or .txt, not as \".bmp\"");
    }
    const std::string inMissingFolder = folder.Path("no/such/folder/out.rle");
    try {
        SavePatternFile(field, inMissingFolder, 0);
        FAIL() << "no error";
    } catch (const TQuorvanError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write pattern file \"" + inMissingFolder +
                                                 "\": No such file or directory");
    }
}

TEST(LoadPatternFile, FolderIsAnError) {
    TTempFolder folder;
    TInfiniteLifeField field;
    EXPECT_THROW(LoadPatternFile(field, folder.Path("")), TQuorvanError);
}

} // namespace
