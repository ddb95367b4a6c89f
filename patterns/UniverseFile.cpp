#include "UniverseFile.h"

#include "Common.h"
#include "MacrocellPattern.h"
#include "PatternDetect.h"
#include "PatternFile.h"
#include "PatternIo.h"

#include <utility>

void LoadPatternAnywhere(TEngineRun& Run, const std::string& FileName, int64_t MemoryBudget,
                         std::vector<std::string>& Warnings, TPatternNotes& Notes,
                         const std::optional<TLifeRule>& RunsUnder) {
    std::string data;
    bool macrocell = false;
    ReadingFile(FileName, [&] {
        data = ReadPatternBytes(FileName);
        macrocell = CheckedPatternFormat(data, FileName) == pfMacrocell;
        // A damaged file throws before the universe takes the new pattern.
        if (macrocell) {
            Notes = ReadMacrocell(data, Run.Universe());
            Run.Universe().SetGeneration(Notes.Generation);
        }
    });
    if (macrocell) {
        Run.LoadedIntoUniverse();
        if (Notes.Shortened)
            Warnings.push_back(ShortenedNotesWarning());
        return;
    }
    TLoadedPattern pattern =
        ReadPatternData(std::move(data), FileName, Run, MemoryBudget, RunsUnder);
    PlaceLoadedPattern(Run, pattern);
    Notes = std::move(pattern.Notes);
    Warnings.insert(Warnings.end(), pattern.Warnings.begin(), pattern.Warnings.end());
}
