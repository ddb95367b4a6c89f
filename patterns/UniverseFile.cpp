#include "UniverseFile.h"

#include "Common.h"
#include "HashLifeConvert.h"
#include "MacrocellPattern.h"
#include "PatternDetect.h"
#include "PatternFile.h"
#include "PatternGzip.h"
#include "PatternIo.h"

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
    TLoadedPattern pattern = ReadPatternData(std::move(data), FileName, MemoryBudget);
    PlaceLoadedPattern(Field, pattern);
    Notes = std::move(pattern.Notes);
    Warnings.insert(Warnings.end(), pattern.Warnings.begin(), pattern.Warnings.end());
    return false;
}
