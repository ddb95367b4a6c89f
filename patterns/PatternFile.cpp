#include "PatternFile.h"

#include "PatternContent.h"
#include "PatternDetect.h"
#include "PatternFormatTable.h"
#include "PatternGzip.h"
#include "PatternIo.h"

#include <cctype>
#include <string_view>
#include <utility>

namespace {

std::string Lower(std::string Text) {
    for (char& character : Text)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return Text;
}

// The name without a ".gz" at its end.
std::string InnerName(const std::string& FileName) {
    return IsGzipName(FileName) ? FileName.substr(0, FileName.size() - 3) : FileName;
}

using TArrived = std::function<void(std::string_view Bytes, size_t From)>;

// Refuses data that shows from its first bytes that it is no text, as it
// arrives: what comes after would only fill the memory up to the size cap.
void RefuseBinaryNoise(std::string_view Bytes, size_t From) {
    // The first bytes tell; later ones are not looked at, which keeps big
    // text files from being scanned twice.
    if (From == 0 && ShowsBinaryNoise(Bytes))
        throw TQuorvanError("it is not a pattern file: it holds binary data (NUL bytes)");
}

} // namespace

bool IsGzipName(const std::string& FileName) {
    return Lower(PatternExtension(FileName)) == ".gz";
}

std::string PatternNameOfFile(const std::string& FileName) {
    if (FileName == StandardStreamName)
        return {};
    std::string name = FileName.substr(FileName.rfind('/') + 1);
    name = name.substr(0, name.find('.', 1));
    return name;
}

std::string PatternExtension(const std::string& FileName) {
    const size_t dot = FileName.rfind('.');
    const size_t slash = FileName.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return FileName.substr(dot);
}

std::optional<TPatternFormat> PatternFormatNamed(const std::string& FileName) {
    const std::string extension = Lower(PatternExtension(InnerName(FileName)));
    for (const TPatternFormatEntry& entry : PatternFormatTable())
        for (const std::string& named : entry.Extensions)
            if (extension == named)
                return entry.Format;
    return std::nullopt;
}

TPatternFormat PatternFormatOf(const std::string& FileName) {
    return PatternFormatNamed(FileName).value_or(pfText);
}

std::string ReadPatternBytes(const std::string& FileName, const TKeepWaiting& KeepWaiting) {
    // A name that promises a bitmap gets the bitmap reader's word on its bytes.
    const bool text = PatternFormatOf(FileName) != pfBitmap;
    TReadWatch watch;
    watch.KeepWaiting = KeepWaiting;
    if (text)
        watch.Arrived = RefuseBinaryNoise;
    std::string data = ReadWholeFile(FileName, watch);
    if (IsGzipData(data))
        data = GunzipData(data, MaxPatternBytes, text ? RefuseBinaryNoise : TArrived(nullptr));
    // Pattern collections come as ZIP archives, whose bytes the text grid,
    // which ignores what is not a cell, would read as an empty pattern.
    if (std::string_view(data).substr(0, 4) == std::string_view("PK\x03\x04", 4))
        throw TQuorvanError("the file is a ZIP archive; unpack it and open a pattern in it");
    // Editors on some systems put a byte order mark before the text.
    const std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (std::string_view(data).substr(0, byteOrderMark.size()) == byteOrderMark)
        data.erase(0, byteOrderMark.size());
    return data;
}

TPatternFormat CheckedPatternFormat(std::string_view Data, const std::string& FileName) {
    const TPatternFormat format = DetectPatternFormat(Data, PatternFormatOf(FileName));
    RequirePatternContent(Data, format);
    return format;
}

TLoadedPattern ReadPatternFile(const std::string& FileName, const TLifeCells& Target,
                               int64_t MemoryBudget, const TKeepWaiting& KeepWaiting) {
    std::string data;
    ReadingFile(FileName, [&] { data = ReadPatternBytes(FileName, KeepWaiting); });
    return ReadPatternData(std::move(data), FileName, Target, MemoryBudget);
}

TLoadedPattern ReadPatternData(std::string Data, const std::string& FileName,
                               const TLifeCells& Target, int64_t MemoryBudget,
                               const std::optional<TLifeRule>& RunsUnder) {
    TLoadedPattern loaded{{{}, 0, 0}, std::nullopt, pfText, {}, {}};
    ReadingFile(FileName, [&] {
        const TRunMemoryLimit runLimit(MemoryBudget);
        loaded.Format = CheckedPatternFormat(Data, FileName);
        if (loaded.Format == pfBitmap) {
            // A picture the engine's storage cannot take pixel by pixel is
            // read as runs, which another engine behind it may take.
            try {
                loaded.Bitmap = CheckBitmapPlacement(std::move(Data), Target, MemoryBudget);
                return;
            } catch (const TRoomLimitError&) {
            }
        }
        const TReadingFor reading(Target, MemoryBudget);
        TParsedPattern parsed = ParsePatternData(Data, loaded.Format);
        // The text is not needed any more; a big pattern's runs are.
        std::string().swap(Data);
        int32_t x = parsed.X;
        int32_t y = parsed.Y;
        const TLifeRule& runsUnder = RunsUnder ? *RunsUnder : parsed.Notes.Rule;
        if (parsed.Centred)
            CentredPlacement(parsed, runsUnder.Grid(), x, y);
        RequireWithinBoard(parsed.Cells, x, y);
        const uint64_t beyond = CellsBeyondGrid(parsed.Cells, x, y, runsUnder.Grid());
        loaded.Placement = CheckPlacement(std::move(parsed.Cells), x, y, Target, MemoryBudget);
        loaded.Warnings = std::move(parsed.Warnings);
        if (beyond > 0)
            loaded.Warnings.push_back(std::to_string(beyond) + " live cell" +
                                      (beyond == 1 ? " lies" : "s lie") +
                                      " beyond the edge of the grid of " + runsUnder.Name() +
                                      " and " + (beyond == 1 ? "is" : "are") + " left out");
        loaded.Notes = std::move(parsed.Notes);
        if (loaded.Notes.Shortened)
            loaded.Warnings.push_back(ShortenedNotesWarning());
    });
    return loaded;
}

void PlaceLoadedPattern(TLifeCells& Target, const TLoadedPattern& Pattern) {
    Target.Clear();
    if (Pattern.Bitmap)
        PlaceBitmap(Target, *Pattern.Bitmap);
    else
        PlaceChecked(Target, Pattern.Placement);
}

std::vector<std::string> LoadPatternFile(TLifeCells& Target, const std::string& FileName,
                                         int64_t MemoryBudget) {
    TLoadedPattern pattern = ReadPatternFile(FileName, Target, MemoryBudget);
    PlaceLoadedPattern(Target, pattern);
    return std::move(pattern.Warnings);
}

bool IsWritablePatternFormat(TPatternFormat Format) {
    return PatternFormatEntry(Format).Write != nullptr;
}

bool CanSavePatternAs(const std::string& FileName) {
    const std::optional<TPatternFormat> format = PatternFormatNamed(FileName);
    return format && IsWritablePatternFormat(*format);
}

void SavePatternFile(TLifeCells& Cells, const std::string& FileName, const TPatternNotes& Notes,
                     std::optional<TPatternFormat> Format) {
    WritingFile(FileName, [&] {
        const bool byName = !Format;
        if (byName)
            Format = PatternFormatNamed(FileName);
        if (!Format || (byName && !IsWritablePatternFormat(*Format)))
            throw TQuorvanError("patterns are saved as " + WritableExtensionsText() +
                                ", not as \"" + PatternExtension(FileName) + "\"");
        const TPatternFormatEntry& entry = PatternFormatEntry(*Format);
        if (!entry.Write)
            throw TQuorvanError(std::string("patterns are saved as ") + WritableNamesText() + " (" +
                                WritableExtensionsText() + "), not as " + entry.Name);
        TPatternNotes notes = Notes;
        if (*Format == pfCells && notes.Name.empty())
            notes.Name = PatternNameOfFile(FileName);
        const std::string content = entry.Write(Cells, notes);
        WriteWholeFile(FileName, IsGzipName(FileName) ? GzipData(content) : content);
    });
}

std::optional<std::string> RuleLossWarning(TPatternFormat Format, const TLifeRule& Rule) {
    if (Rule.IsConway() || PatternFormatEntry(Format).HoldsRule)
        return std::nullopt;
    return "the format has no place for the rule " + Rule.Name() +
           ": the file reads as Conway's Life (B3/S23)";
}
