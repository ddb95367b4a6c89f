#include "PatternDetect.h"

#include "BitmapPattern.h"
#include "CellsPattern.h"
#include "Common.h"
#include "LifePattern.h"
#include "MacrocellPattern.h"
#include "PatternText.h"
#include "RlePattern.h"
#include "TextPattern.h"

#include <utility>

namespace {

// The smallest bitmap: file header and core header.
constexpr size_t SmallestBitmap = 26;
// Plaintext is told from a text grid by its first lines only.
constexpr size_t CellsLinesLooked = 64;

// The first line that is not blank, and with SkipHash not a "#" line either.
std::string_view FirstLine(std::string_view Data, bool SkipHash) {
    for (size_t start = 0; start < Data.size();) {
        const size_t end = LineEndAt(Data, start);
        const std::string_view line = Data.substr(start, end - start);
        if (!Trim(line).empty() && !(SkipHash && StartsWith(line, "#")))
            return line;
        start = NextLineStart(Data, end);
    }
    return {};
}

bool LooksLikeCells(std::string_view Data) {
    if (!StartsWith(Data, "!"))
        return false;
    size_t looked = 0;
    for (size_t start = 0; start < Data.size() && looked < CellsLinesLooked; ++looked) {
        const size_t end = LineEndAt(Data, start);
        const std::string_view line = Data.substr(start, end - start);
        if (!StartsWith(line, "!") && Trim(line).find_first_not_of(".O*") != std::string_view::npos)
            return false;
        start = NextLineStart(Data, end);
    }
    return true;
}

TParsedPattern Positioned(TPatternCells&& Cells, int32_t X, int32_t Y) {
    return {std::move(Cells), false, X, Y, {}, std::nullopt, {}};
}

TParsedPattern ReadRle(std::string_view Data) {
    TRlePattern rle = ParseRle(Data);
    return {std::move(rle.Cells), !rle.HasPosition,    rle.X, rle.Y, std::move(rle.Warnings),
            rle.HeaderBox,        std::move(rle.Notes)};
}

TParsedPattern ReadBitmap(std::string_view Data) {
    int32_t width = 0;
    int32_t height = 0;
    TPatternCells cells = ParseBitmap(Data, width, height);
    // Centred by the picture's size, not by its live cells.
    return Positioned(std::move(cells), -(width / 2), -(height / 2));
}

} // namespace

const char* PatternFormatName(TPatternFormat Format) {
    switch (Format) {
    case pfText:
        return "a text grid";
    case pfBitmap:
        return "a bitmap";
    case pfRle:
        return "RLE";
    case pfCells:
        return "plaintext";
    case pfLife:
        return "Life 1.05/1.06";
    case pfMacrocell:
        return "macrocell";
    }
    return "";
}

TPatternFormat DetectPatternFormat(std::string_view Data, TPatternFormat Hint) {
    if (StartsWith(Data, "BM") && Data.size() >= SmallestBitmap)
        return pfBitmap;
    const std::string_view first = Trim(FirstLine(Data, false));
    if (StartsWith(first, "[M2]"))
        return pfMacrocell;
    if (first == "#Life 1.05" || first == "#Life 1.06")
        return pfLife;
    if (IsRleHeaderLine(FirstLine(Data, true)))
        return pfRle;
    if (LooksLikeCells(Data))
        return pfCells;
    return Hint;
}

TParsedPattern ParsePatternData(std::string_view Data, TPatternFormat Format) {
    switch (Format) {
    case pfBitmap:
        return ReadBitmap(Data);
    case pfRle:
        return ReadRle(Data);
    case pfCells: {
        TPatternNotes notes;
        TPatternCells cells = ParseCells(Data, notes);
        return {std::move(cells), true, 0, 0, {}, std::nullopt, std::move(notes)};
    }
    case pfLife: {
        TLifeRule rule;
        TParsedPattern parsed = Positioned(ParseLife(Data, &rule), 0, 0);
        parsed.Notes.Rule = rule;
        return parsed;
    }
    case pfMacrocell:
        return ParseMacrocell(Data);
    case pfText:
        break;
    }
    return Positioned(ParseTextPattern(Data), 0, 0);
}
