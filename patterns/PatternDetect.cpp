#include "PatternDetect.h"

#include "ForeignFileRefusal.h"
#include "PatternFormatTable.h"

#include <algorithm>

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

uint64_t CellsBeyondGrid(const TPatternCells& Cells, int32_t X, int32_t Y, const TGridShape& Grid) {
    if (!Grid.Bounded())
        return 0;
    uint64_t beyond = 0;
    for (const TCellRun& run : Cells.Runs()) {
        if (run.Value == 0)
            continue;
        const int64_t row = int64_t{run.Y} + Y;
        const int64_t left = int64_t{run.X} + X;
        const int64_t right = left + run.Length - 1;
        int64_t inside = run.Length;
        if (Grid.Height() != 0 && (row < Grid.Top() || row > Grid.Bottom()))
            inside = 0;
        else if (Grid.Width() != 0)
            inside = std::max<int64_t>(0, std::min(right, Grid.Right()) -
                                              std::max(left, Grid.Left()) + 1);
        beyond += static_cast<uint64_t>(run.Length - inside);
    }
    return beyond;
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
