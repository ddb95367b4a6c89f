// The formats table: one row per format, extensions that name their row,
// content signs that tell each format from every other, and the desktop
// files' MIME types, which are kept by hand, agreeing with the table.
#include "PatternFormatTable.h"

#include "PatternDetect.h"
#include "PatternFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

std::string Upper(std::string Text) {
    for (char& character : Text)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return Text;
}

std::string FileText(const std::string& Path) {
    std::ifstream file(Path);
    EXPECT_TRUE(file) << Path;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(PatternFormatTable, OneRowPerFormatWithExtensionsThatNameIt) {
    std::set<std::string> extensions;
    for (int format = pfText; format <= pfMacrocell; ++format) {
        const auto rows =
            std::count_if(PatternFormatTable().begin(), PatternFormatTable().end(),
                          [&](const TPatternFormatEntry& entry) { return entry.Format == format; });
        EXPECT_EQ(rows, 1) << format;
    }
    for (const TPatternFormatEntry& entry : PatternFormatTable()) {
        EXPECT_EQ(PatternFormatEntry(entry.Format).Title, entry.Title);
        ASSERT_FALSE(entry.Extensions.empty()) << entry.Title;
        ASSERT_NE(entry.Read, nullptr) << entry.Title;
        // A format is written exactly where quorvan-cli has a value for it.
        EXPECT_EQ(entry.Write != nullptr, std::string(entry.Option) != "") << entry.Title;
        for (const std::string& extension : entry.Extensions) {
            EXPECT_TRUE(extensions.insert(extension).second) << extension;
            for (const std::string& name :
                 {"a" + extension, "b/a" + Upper(extension), "a" + extension + ".gz"})
                EXPECT_EQ(PatternFormatNamed(name), entry.Format) << name;
            EXPECT_EQ(CanSavePatternAs("a" + extension), entry.Write != nullptr) << extension;
        }
    }
}

// Each sample shows its format to that format's sign and to no other, so
// that the order in which detection asks does not matter.
TEST(PatternFormatTable, EachSignTellsItsFormatAlone) {
    const std::pair<std::string, TPatternFormat> samples[] = {
        {"x = 3, y = 3\nbo$2bo$3o!\n", pfRle},
        {"#N Glider\n\n#C made by hand\nx=3,y=3\nbo$2bo$3o!\n", pfRle},
        {"!Name: Glider\n.O.\n..O\nOOO\n", pfCells},
        {"#Life 1.06\n0 0\n1 1\n", pfLife},
        {"#Life 1.05\n#P 0 0\n.*\n", pfLife},
        // The first line names a Life file, whatever follows.
        {"#Life 1.06\nx = 1, y = 1\no!\n", pfLife},
        {"[M2] (a glider)\n#R B3/S23\n.*$..*$***$\n", pfMacrocell},
        {"\n[M2]\n#C x = 3, y = 3\n", pfMacrocell},
        {"BM" + std::string(24, '\0'), pfBitmap},
        {"BM\nx = 3, y = 3\nbo$2bo$3o!\n", pfBitmap},
    };
    for (const auto& [data, format] : samples) {
        std::vector<TPatternFormat> shown;
        for (const TPatternFormatEntry& entry : PatternFormatTable())
            if (entry.Shows && entry.Shows(data))
                shown.push_back(entry.Format);
        EXPECT_EQ(shown, std::vector<TPatternFormat>{format}) << data;
        EXPECT_EQ(DetectPatternFormat(data, pfText), format) << data;
    }
    // A format told by its name alone has no sign; text shows no other sign.
    EXPECT_EQ(PatternFormatEntry(pfText).Shows, nullptr);
    EXPECT_EQ(DetectPatternFormat("*.*\n.**\n", pfCells), pfCells);
}

TEST(PatternFormatTable, WritableListsForMessages) {
    EXPECT_EQ(WritableNamesText(), "RLE, plaintext, a text grid or macrocell");
    EXPECT_EQ(WritableExtensionsText(), ".rle, .cells, .txt or .mc");
    EXPECT_EQ(WritableOptionsText(), "rle, cells, txt or mc");
}

// The desktop entry and the shared MIME info name the table's types, each
// with the globs of the format's extensions.
TEST(PatternFormatTable, DesktopFilesNameTheTablesMimeTypes) {
    const std::string desktop = FileText(QUORVAN_DESKTOP_DIR "/org.quorvan.Quorvan.desktop");
    const std::string mime = FileText(QUORVAN_DESKTOP_DIR "/org.quorvan.Quorvan.mime.xml");

    std::string expectedList;
    std::map<std::string, std::set<std::string>> expectedGlobs;
    for (const TPatternFormatEntry& entry : PatternFormatTable()) {
        if (std::string(entry.MimeType).empty())
            continue;
        expectedList += std::string(entry.MimeType) + ";";
        for (const std::string& extension : entry.Extensions)
            expectedGlobs[entry.MimeType].insert("*" + extension);
    }
    std::smatch list;
    ASSERT_TRUE(std::regex_search(desktop, list, std::regex("\nMimeType=([^\n]*)")));
    EXPECT_EQ(list[1].str(), expectedList);

    std::map<std::string, std::set<std::string>> globs;
    const std::regex type("<mime-type type=\"([^\"]+)\">([\\s\\S]*?)</mime-type>");
    const std::regex glob("<glob pattern=\"([^\"]+)\"");
    for (auto found = std::sregex_iterator(mime.begin(), mime.end(), type);
         found != std::sregex_iterator(); ++found) {
        const std::string body = (*found)[2].str();
        std::set<std::string>& typeGlobs = globs[(*found)[1].str()];
        for (auto pattern = std::sregex_iterator(body.begin(), body.end(), glob);
             pattern != std::sregex_iterator(); ++pattern)
            typeGlobs.insert((*pattern)[1].str());
    }
    EXPECT_EQ(globs, expectedGlobs);
}

// The manual pages are prose, kept by hand: each names every extension of
// the table, and quorvan-cli's page every --format value.
TEST(PatternFormatTable, ManualPagesNameEveryFormat) {
    for (const char* page : {"quorvan", "quorvan-cli"}) {
        const std::string text =
            FileText(QUORVAN_DESKTOP_DIR "/man/" + std::string(page) + ".1.in");
        for (const TPatternFormatEntry& entry : PatternFormatTable())
            for (const std::string& extension : entry.Extensions)
                EXPECT_TRUE(
                    std::regex_search(text, std::regex("[ (\"]\\" + extension + "[ ,)\"\n]")))
                    << page << " " << extension;
    }
    const std::string cli = FileText(QUORVAN_DESKTOP_DIR "/man/quorvan-cli.1.in");
    const size_t format = cli.find("\\-\\-format \" \\fIF\\fR");
    ASSERT_NE(format, std::string::npos);
    const std::string values = cli.substr(format, cli.find(".TP", format) - format);
    for (const TPatternFormatEntry& entry : PatternFormatTable()) {
        if (entry.Write) {
            EXPECT_TRUE(std::regex_search(
                values, std::regex(std::string("[ \"]") + entry.Option + "[ \".]")))
                << entry.Option;
        }
    }
}

} // namespace
