#include "UniverseFile.h"

#include "Common.h"
#include "HashLifeConvert.h"
#include "MacrocellPattern.h"
#include "PatternDetect.h"
#include "PatternFile.h"
#include "PatternGzip.h"
#include "PatternIo.h"

#include <cctype>

namespace {

bool IsGzipName(const std::string& FileName) {
    std::string extension = PatternExtension(FileName);
    for (char& character : extension)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return extension == ".gz";
}

} // namespace

bool LoadPatternAnywhere(TInfiniteLifeField& Field, THashLifeUniverse& Universe,
                         const std::string& FileName, int64_t MemoryBudget,
                         std::vector<std::string>& Warnings) {
    std::string data;
    bool macrocell = false;
    ReadingFile(FileName, [&] {
        data = ReadPatternBytes(FileName);
        macrocell = CheckedPatternFormat(data, FileName) == pfMacrocell;
        // A damaged file throws before the universe takes the new pattern.
        if (macrocell)
            Universe.SetGeneration(ReadMacrocell(data, Universe));
    });
    if (macrocell)
        return true;
    TLoadedPattern pattern = ReadPatternData(std::move(data), FileName, MemoryBudget);
    PlaceLoadedPattern(Field, pattern);
    Warnings.insert(Warnings.end(), pattern.Warnings.begin(), pattern.Warnings.end());
    return false;
}

void SaveUniverseFile(THashLifeUniverse& Universe, const std::string& FileName, int64_t Generation,
                      std::optional<TPatternFormat> Format) {
    const std::optional<TPatternFormat> format = Format ? Format : PatternFormatNamed(FileName);
    if (format != pfMacrocell) {
        TInfiniteLifeField field;
        WritingFile(FileName, [&] {
            if (!UniverseFitsBoard(Universe))
                throw TQuorvanError("the pattern has left the block field's 32-bit board; save "
                                    "it as a macrocell file (.mc)");
            UniverseToField(Universe, field);
        });
        SavePatternFile(field, FileName, Generation, Format);
        return;
    }
    WritingFile(FileName, [&] {
        const std::string content = FormatMacrocell(Universe, Generation);
        WriteWholeFile(FileName, IsGzipName(FileName) ? GzipData(content) : content);
    });
}
