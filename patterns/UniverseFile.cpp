#include "UniverseFile.h"

#include "Common.h"
#include "HashLifeBuilder.h"
#include "HashLifeConvert.h"
#include "MacrocellPattern.h"
#include "PatternDetect.h"
#include "PatternFile.h"
#include "PatternGzip.h"
#include "PatternIo.h"

namespace {

// A pattern too tall or too wide for the block field, read again without the
// field's floor and placed into HashLife through the universe interface.
void ReadIntoUniverse(const std::string& Data, const std::string& FileName, int64_t MemoryBudget,
                      THashLifeUniverse& Universe, std::vector<std::string>& Warnings,
                      TPatternNotes& Notes) {
    ReadingFile(FileName, [&] {
        const TRunMemoryLimit runLimit(MemoryBudget);
        const TReadingForHashLife forHashLife;
        TParsedPattern parsed = ParsePatternData(Data, CheckedPatternFormat(Data, FileName));
        int32_t x = parsed.X;
        int32_t y = parsed.Y;
        if (parsed.Centred)
            CentredPlacement(parsed, x, y);
        RequireWithinBoard(parsed.Cells, x, y);
        THashLifeBuilder builder;
        for (const TCellRun& run : parsed.Cells.Runs())
            builder.AddRun(int64_t{x} + run.X, int64_t{y} + run.Y, run.Length);
        builder.BuildInto(Universe);
        Notes = std::move(parsed.Notes);
        Universe.SetGeneration(Notes.Generation);
        Warnings.insert(Warnings.end(), parsed.Warnings.begin(), parsed.Warnings.end());
        if (Notes.Shortened)
            Warnings.push_back(ShortenedNotesWarning());
    });
}

} // namespace

bool LoadPatternAnywhere(TInfiniteLifeField& Field, THashLifeUniverse& Universe,
                         const std::string& FileName, int64_t MemoryBudget,
                         std::vector<std::string>& Warnings, TPatternNotes& Notes) {
    std::string data;
    bool macrocell = false;
    ReadingFile(FileName, [&] {
        data = ReadPatternBytes(FileName);
        macrocell = CheckedPatternFormat(data, FileName) == pfMacrocell;
        // A damaged file throws before the universe takes the new pattern.
        if (macrocell) {
            Notes = ReadMacrocell(data, Universe);
            Universe.SetGeneration(Notes.Generation);
        }
    });
    if (macrocell) {
        if (Notes.Shortened)
            Warnings.push_back(ShortenedNotesWarning());
        return true;
    }
    try {
        // A copy: the text is read again where the field cannot hold the pattern.
        TLoadedPattern pattern = ReadPatternData(data, FileName, MemoryBudget);
        PlaceLoadedPattern(Field, pattern);
        Notes = std::move(pattern.Notes);
        Warnings.insert(Warnings.end(), pattern.Warnings.begin(), pattern.Warnings.end());
        return false;
    } catch (const TFieldLimitError&) {
    }
    ReadIntoUniverse(data, FileName, MemoryBudget, Universe, Warnings, Notes);
    return true;
}
