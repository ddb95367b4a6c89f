#include "LifePattern.h"

#include "LifeRule.h"
#include "PatternIo.h"
#include "PatternText.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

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
void ReadRuleLine(std::string_view Line, TLifeRule& Rule) {
    if (StartsWith(Line, "#R"))
        Rule = ReadPatternRule(Trim(Line.substr(2)));
}

TQuorvanError BadLine(size_t Index, std::string_view Line, const char* Expected) {
    return TQuorvanError(LinePrefix(Index) + QuoteText(Line) + " is not " + Expected);
}

// Calls Line(index, line) for each line of Data after the first, trimmed, as
// they come: a list of a big file's lines would take more memory than its
// cells.
template <typename TLine> void ForEachLineAfterTheFirst(std::string_view Data, TLine&& Line) {
    size_t start = NextLineStart(Data, LineEndAt(Data, 0));
    for (size_t index = 1; start < Data.size(); ++index) {
        const size_t end = LineEndAt(Data, start);
        Line(index, Trim(Data.substr(start, end - start)));
        start = NextLineStart(Data, end);
    }
}

void ReadLife105(std::string_view Data, TPatternCells& Cells, TLifeRule& Rule) {
    int64_t left = 0;
    int64_t row = 0;
    ForEachLineAfterTheFirst(Data, [&](size_t Index, std::string_view Line) {
        if (StartsWith(Line, "#P")) {
            // A bare "#P" is the block at 0 0, as the peers read it.
            if (Trim(Line.substr(2)).empty()) {
                left = 0;
                row = 0;
            } else if (!ReadPair(Line.substr(2), left, row))
                throw BadLine(Index, Line, "a block position #P x y");
            return;
        }
        if (StartsWith(Line, "#")) {
            ReadRuleLine(Line, Rule);
            return;
        }
        size_t runStart = 0;
        for (size_t column = 0; column < Line.size(); ++column) {
            if (Line[column] != '*' && Line[column] != '.')
                throw TQuorvanError(LinePrefix(Index) + "unexpected character " +
                                    DescribeChar(Line[column]));
            if (Line[column] == '.')
                runStart = column + 1;
            else if (column + 1 == Line.size() || Line[column + 1] != '*')
                Cells.AddRun(left + static_cast<int64_t>(runStart), row,
                             static_cast<int64_t>(column + 1 - runStart), 1);
        }
        ++row;
    });
}

// Cells come in any order: gathered as (y, x) and sorted, so that the runs
// arrive row by row, neighbours joined and repeats once, taking a fraction of
// the memory one run per line would.
void ReadLife106(std::string_view Data, TPatternCells& Cells, TLifeRule& Rule) {
    std::vector<std::pair<int32_t, int32_t>> positions;
    ForEachLineAfterTheFirst(Data, [&](size_t Index, std::string_view Line) {
        if (Line.empty())
            return;
        if (StartsWith(Line, "#")) {
            ReadRuleLine(Line, Rule);
            return;
        }
        int64_t x = 0;
        int64_t y = 0;
        if (!ReadPair(Line, x, y))
            throw BadLine(Index, Line, "a cell position x y");
        positions.emplace_back(static_cast<int32_t>(y), static_cast<int32_t>(x));
    });
    std::sort(positions.begin(), positions.end());
    for (size_t first = 0; first < positions.size();) {
        const auto [y, x] = positions[first];
        size_t last = first;
        int64_t length = 1;
        while (last + 1 < positions.size() && positions[last + 1].first == y &&
               int64_t{positions[last + 1].second} <= int64_t{x} + length) {
            ++last;
            length = int64_t{positions[last].second} - x + 1;
        }
        Cells.AddRun(x, y, length, 1);
        first = last + 1;
    }
}

} // namespace

TPatternCells ParseLife(std::string_view Data, TLifeRule* Rule) {
    const std::string_view first = Trim(Data.substr(0, LineEndAt(Data, 0)));
    TPatternCells cells;
    TLifeRule rule;
    if (first == "#Life 1.05")
        ReadLife105(Data, cells, rule);
    else if (first == "#Life 1.06")
        ReadLife106(Data, cells, rule);
    else
        throw TQuorvanError("the first line is not \"#Life 1.05\" or \"#Life 1.06\"");
    if (Rule != nullptr)
        *Rule = rule;
    return cells;
}

void LoadFromLifeFile(TLifeCells& Target, const std::string& FileName) {
    ReadingFile(FileName, [&] { ReplaceCells(Target, ParseLife(ReadWholeFile(FileName)), 0, 0); });
}
