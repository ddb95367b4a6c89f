#include "PatternFormatTable.h"

#include "BitmapPattern.h"
#include "CellsPattern.h"
#include "Common.h"
#include "HashLifeConvert.h"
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

bool ShowsBitmap(std::string_view Data) {
    return StartsWith(Data, "BM") && Data.size() >= SmallestBitmap;
}

bool ShowsMacrocell(std::string_view Data) {
    return StartsWith(Trim(FirstLine(Data, false)), "[M2]");
}

bool ShowsLife(std::string_view Data) {
    const std::string_view first = Trim(FirstLine(Data, false));
    return first == "#Life 1.05" || first == "#Life 1.06";
}

// A Life file's first line names it even where an RLE header follows.
bool ShowsRle(std::string_view Data) {
    return !ShowsLife(Data) && IsRleHeaderLine(FirstLine(Data, true));
}

bool ShowsCells(std::string_view Data) {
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

TParsedPattern ReadCells(std::string_view Data) {
    TPatternNotes notes;
    TPatternCells cells = ParseCells(Data, notes);
    return {std::move(cells), true, 0, 0, {}, std::nullopt, std::move(notes)};
}

TParsedPattern ReadText(std::string_view Data) {
    return Positioned(ParseTextPattern(Data), 0, 0);
}

TParsedPattern ReadBitmap(std::string_view Data) {
    int32_t width = 0;
    int32_t height = 0;
    TPatternCells cells = ParseBitmap(Data, width, height);
    // Centred by the picture's size, not by its live cells.
    return Positioned(std::move(cells), -(width / 2), -(height / 2));
}

TParsedPattern ReadLife(std::string_view Data) {
    TLifeRule rule;
    TParsedPattern parsed = Positioned(ParseLife(Data, &rule), 0, 0);
    parsed.Notes.Rule = rule;
    return parsed;
}

std::string WriteRle(TLifeCells& Cells, const TPatternNotes& Notes) {
    return FormatRle(Cells, Notes);
}

std::string WriteCells(TLifeCells& Cells, const TPatternNotes& Notes) {
    return FormatCells(Cells, Notes);
}

// The text grid has no place for notes.
std::string WriteText(TLifeCells& Cells, const TPatternNotes&) {
    return FormatTextPattern(Cells);
}

std::string WriteMacrocell(TLifeCells& Cells, const TPatternNotes& Notes) {
    // Straight from the tree where HashLife holds the pattern.
    if (auto* universe = dynamic_cast<THashLifeUniverse*>(&Cells))
        return FormatMacrocell(*universe, Notes);
    THashLifeUniverse universe;
    CellsToUniverse(Cells, universe);
    return FormatMacrocell(universe, Notes);
}

const std::vector<TPatternFormatEntry>& Table() {
    static const std::vector<TPatternFormatEntry> table{
        {.Format = pfRle,
         .Name = "RLE",
         .Title = "RLE",
         .Extensions = {".rle"},
         .LifeCompatible = false,
         .CommentMark = '#',
         .HoldsRule = true,
         .MimeType = "application/x-life-rle",
         .Shows = ShowsRle,
         .Read = ReadRle,
         .Option = "rle",
         .Write = WriteRle},
        {.Format = pfCells,
         .Name = "plaintext",
         .Title = "Plaintext",
         .Extensions = {".cells"},
         .LifeCompatible = false,
         .CommentMark = '!',
         .HoldsRule = false,
         .MimeType = "application/x-life-cells",
         .Shows = ShowsCells,
         .Read = ReadCells,
         .Option = "cells",
         .Write = WriteCells},
        {.Format = pfText,
         .Name = "a text grid",
         .Title = "Text grid",
         .Extensions = {".txt"},
         .LifeCompatible = true,
         .CommentMark = 0,
         .HoldsRule = false,
         .MimeType = "",
         .Shows = nullptr,
         .Read = ReadText,
         .Option = "txt",
         .Write = WriteText},
        {.Format = pfBitmap,
         .Name = "a bitmap",
         .Title = "Bitmap",
         .Extensions = {".bmp"},
         .LifeCompatible = true,
         .CommentMark = 0,
         .HoldsRule = false,
         .MimeType = "",
         .Shows = ShowsBitmap,
         .Read = ReadBitmap,
         .Option = "",
         .Write = nullptr},
        {.Format = pfLife,
         .Name = "Life 1.05/1.06",
         .Title = "Life 1.05/1.06",
         .Extensions = {".lif", ".life"},
         .LifeCompatible = false,
         .CommentMark = '#',
         .HoldsRule = true,
         .MimeType = "application/x-life-lif",
         .Shows = ShowsLife,
         .Read = ReadLife,
         .Option = "",
         .Write = nullptr},
        {.Format = pfMacrocell,
         .Name = "macrocell",
         .Title = "Macrocell",
         .Extensions = {".mc"},
         .LifeCompatible = false,
         .CommentMark = '#',
         .HoldsRule = true,
         .MimeType = "application/x-life-macrocell",
         .Shows = ShowsMacrocell,
         .Read = ParseMacrocell,
         .Option = "mc",
         .Write = WriteMacrocell},
    };
    return table;
}

// "a, b or c" of the writable formats' Part.
template <typename TPart> std::string WritableList(TPart Part) {
    std::vector<std::string> parts;
    for (const TPatternFormatEntry& entry : Table())
        if (entry.Write)
            parts.push_back(Part(entry));
    std::string text;
    for (size_t index = 0; index < parts.size(); ++index) {
        if (index > 0)
            text += index + 1 == parts.size() ? " or " : ", ";
        text += parts[index];
    }
    return text;
}

} // namespace

std::span<const TPatternFormatEntry> PatternFormatTable() {
    return Table();
}

const TPatternFormatEntry& PatternFormatEntry(TPatternFormat Format) {
    for (const TPatternFormatEntry& entry : Table())
        if (entry.Format == Format)
            return entry;
    throw TQuorvanError("unknown pattern format");
}

const char* PatternFormatName(TPatternFormat Format) {
    return PatternFormatEntry(Format).Name;
}

std::string WritableNamesText() {
    return WritableList([](const TPatternFormatEntry& entry) { return std::string(entry.Name); });
}

std::string WritableExtensionsText() {
    return WritableList([](const TPatternFormatEntry& entry) { return entry.Extensions.front(); });
}

std::string WritableOptionsText() {
    return WritableList([](const TPatternFormatEntry& entry) { return std::string(entry.Option); });
}
