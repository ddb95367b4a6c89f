#include "PatternDetect.h"

#include "PatternFormatTable.h"

TPatternFormat DetectPatternFormat(std::string_view Data, TPatternFormat Hint) {
    // No two formats' signs can both show, so the table's order does not matter.
    for (const TPatternFormatEntry& entry : PatternFormatTable())
        if (entry.Shows && entry.Shows(Data))
            return entry.Format;
    return Hint;
}

TParsedPattern ParsePatternData(std::string_view Data, TPatternFormat Format) {
    return PatternFormatEntry(Format).Read(Data);
}
