/*
 * Reads both Life formats into a list of cell runs. ParseLife splits the text into lines, picks
 * the reader by the exact first line and hands it an empty TPatternCells to fill. Both readers
 * start at the second line, pass "#" lines to ReadRuleLine and stop with an exception at the first
 * line they cannot read. LoadFromLifeFile places the result at offset (0, 0), so the file's own
 * coordinates become the field's.
 */
#include "LifePattern.h"

#include "LifeRule.h"
#include "PatternIo.h"
#include "PatternText.h"

#include <limits>

namespace {

constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// "x y" with both numbers within 32 bits.
bool ReadPair(std::string_view Text, int64_t& X, int64_t& Y) {
    Text = Trim(Text);
    // The text is trimmed first, so the gap found is the one between the numbers and not a leading
    // space. X and Y are set only when both numbers are good.
    const size_t gap = Text.find_first_of(" \t");
    if (gap == std::string_view::npos)
        return false;
    const auto x = ParseWholeNumber(Text.substr(0, gap), Int32Min, Int32Max);
    const auto y = ParseWholeNumber(Text.substr(gap), Int32Min, Int32Max);
    if (!x || !y)
        return false;
    X = *x;
    Y = *y;
    return true;
}

// "#N" (Conway's rule), "#D" descriptions and other comments say nothing
// about the cells; "#R" names the rule as survival/birth.
void ReadRuleLine(std::string_view Line) {
    if (StartsWith(Line, "#R"))
        RequireConwayRule(Trim(Line.substr(2)));
}

TQuorvanError BadLine(size_t Index, std::string_view Line, const char* Expected) {
    return TQuorvanError(LinePrefix(Index) + QuoteText(Line) + " is not " + Expected);
}

void ReadLife105(const std::vector<std::string_view>& Lines, TPatternCells& Cells) {
    int64_t left = 0;
    int64_t row = 0;
    for (size_t index = 1; index < Lines.size(); ++index) {
        const std::string_view line = Trim(Lines[index]);
        // Tested before the general "#" case, which would otherwise swallow the block position as
        // a comment.
        if (StartsWith(line, "#P")) {
            // A bare "#P" is the block at 0 0, as the peers read it.
            if (Trim(line.substr(2)).empty()) {
                left = 0;
                row = 0;
            } else if (!ReadPair(line.substr(2), left, row))
                throw BadLine(index, line, "a block position #P x y");
            continue;
        }
        if (StartsWith(line, "#")) {
            ReadRuleLine(line);
            continue;
        }
        // After "#P -2 3" the line ".*" gives a live cell at (-1, 3). The sum is made in 64 bits,
        // so a block near the 32-bit edge does not overflow here.
        for (size_t column = 0; column < line.size(); ++column) {
            if (line[column] == '*')
                Cells.AddRun(left + static_cast<int64_t>(column), row, 1, 1);
            else if (line[column] != '.')
                throw TQuorvanError(LinePrefix(index) + "unexpected character " +
                                    DescribeChar(line[column]));
        }
        // A blank line gets here too and counts as an empty row of the block.
        ++row;
    }
}

void ReadLife106(const std::vector<std::string_view>& Lines, TPatternCells& Cells) {
    for (size_t index = 1; index < Lines.size(); ++index) {
        const std::string_view line = Trim(Lines[index]);
        if (line.empty())
            continue;
        if (StartsWith(line, "#")) {
            ReadRuleLine(line);
            continue;
        }
        int64_t x = 0;
        int64_t y = 0;
        if (!ReadPair(line, x, y))
            throw BadLine(index, line, "a cell position x y");
        Cells.AddRun(x, y, 1, 1);
    }
}

} // namespace

TPatternCells ParseLife(std::string_view Data) {
    const std::vector<std::string_view> lines = SplitLines(Data);
    const std::string_view first = lines.empty() ? std::string_view() : Trim(lines[0]);
    TPatternCells cells;
    if (first == "#Life 1.05")
        ReadLife105(lines, cells);
    else if (first == "#Life 1.06")
        ReadLife106(lines, cells);
    else
        throw TQuorvanError("the first line is not \"#Life 1.05\" or \"#Life 1.06\"");
    return cells;
}

void LoadFromLifeFile(TInfiniteLifeField& Field, const std::string& FileName) {
    // The file is read and parsed before ReplaceCells is entered, so a malformed file raises its
    // error while Field still has its old cells.
    ReadingFile(FileName, [&] { ReplaceCells(Field, ParseLife(ReadWholeFile(FileName)), 0, 0); });
}
