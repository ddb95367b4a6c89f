#include "PatternDetect.h"

#include "ForeignFileRefusal.h"
#include "PatternFormatTable.h"

TPatternFormat DetectPatternFormat(std::string_view Data, TPatternFormat Hint) {
    // No two formats' signs can both show, so the table's order does not matter.
    for (const TPatternFormatEntry& entry : PatternFormatTable())
        if (entry.Shows && entry.Shows(Data))
            return entry.Format;
    return Hint;
}

TParsedPattern ParsePatternData(std::string_view Data, TPatternFormat Format) {
    RefuseForeignFile(Data);
    return PatternFormatEntry(Format).Read(Data);
}

void CentredPlacement(const TParsedPattern& Parsed, const TGridShape& RunsOn, int32_t& X,
                      int32_t& Y) {
    // bgolly reads a file that names no grid where it lies, and then takes
    // the grid of the rule it is told to run.
    if (!Parsed.Notes.Rule.Grid().Bounded() && RunsOn.Bounded()) {
        X = Parsed.X;
        Y = Parsed.Y;
        return;
    }
    if (!Parsed.Notes.Rule.Grid().Bounded() || !Parsed.HeaderBox) {
        CentreOffset(Parsed.Cells, X, Y);
        return;
    }
    const TPatternBox& box = *Parsed.HeaderBox;
    X = static_cast<int32_t>(-(box.Left + (box.Right - box.Left + 1) / 2));
    Y = static_cast<int32_t>(-(box.Top + (box.Bottom - box.Top + 1) / 2));
}
