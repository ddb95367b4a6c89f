#include "RlePattern.h"

#include "GridPattern.h"
#include "LifeRule.h"
#include "PatternIo.h"
#include "PatternText.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

namespace {

constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
constexpr size_t MaxLineLength = 70;

// "#R x y" and "#P x y" give the top-left corner, "#r rule" the rule; the
// other "#" lines (#C, #N, #O ...) are comments.
void ReadHashLine(std::string_view Line, size_t Index, TRlePattern& Pattern) {
    if (StartsWith(Line, "#r")) {
        RequireConwayRule(Trim(Line.substr(2)));
        return;
    }
    if (!StartsWith(Line, "#R") && !StartsWith(Line, "#P"))
        return;
    const std::string_view numbers = Trim(Line.substr(2));
    const size_t gap = numbers.find_first_of(" \t");
    const auto x = ParseWholeNumber(numbers.substr(0, gap), Int32Min, Int32Max);
    const auto y = gap == std::string_view::npos
                       ? std::nullopt
                       : ParseWholeNumber(numbers.substr(gap), Int32Min, Int32Max);
    if (!x || !y)
        throw TQuorvanError(LinePrefix(Index) + "the position line " + QuoteText(Line) +
                            " is not of the form #R x y");
    Pattern.HasPosition = true;
    Pattern.X = static_cast<int32_t>(*x);
    Pattern.Y = static_cast<int32_t>(*y);
}

bool IsHeader(std::string_view Line) {
    const std::string_view text = Trim(Line);
    return !text.empty() && (text[0] == 'x' || text[0] == 'X') &&
           Trim(text.substr(1)).substr(0, 1) == "=";
}

// "x = W, y = H[, rule = R]": the size must be sound; only the rule matters
// for reading, as the runs themselves say where the cells are.
void ReadHeader(std::string_view Line, size_t Index) {
    bool seenX = false;
    bool seenY = false;
    const auto badHeader = [&] {
        return TQuorvanError(LinePrefix(Index) + "the header " + QuoteText(Line) +
                             " is not of the form x = W, y = H, rule = B3/S23");
    };
    std::string_view rest = Line;
    while (!rest.empty()) {
        const size_t comma = std::min(rest.find(','), rest.size());
        const std::string_view item = rest.substr(0, comma);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            throw badHeader();
        std::string key(Trim(item.substr(0, equals)));
        for (char& character : key)
            character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        const std::string_view value = Trim(item.substr(equals + 1));
        if (key == "x" || key == "y") {
            if (!ParseWholeNumber(value, 0, Int32Max))
                throw badHeader();
            (key == "x" ? seenX : seenY) = true;
        } else if (key == "rule") {
            RequireConwayRule(value);
        }
    }
    if (!seenX || !seenY)
        throw badHeader();
}

// Reads the runs, which may span many lines, up to "!".
class TRunReader {
public:
    explicit TRunReader(TPatternCells& Cells) : FCells(Cells) {}
    // False once "!" has been read.
    bool ReadLine(std::string_view Line, size_t Index);

private:
    void Advance(int64_t& Coordinate, int64_t Count, size_t Index);

    TPatternCells& FCells;
    int64_t FX = 0;
    int64_t FY = 0;
    int64_t FCount = 0; // 0: no count read yet
};

bool TRunReader::ReadLine(std::string_view Line, size_t Index) {
    for (const char character : Line) {
        const auto byte = static_cast<unsigned char>(character);
        if (character >= '0' && character <= '9') {
            FCount = FCount * 10 + (character - '0');
            if (FCount > Int32Max)
                throw TQuorvanError(LinePrefix(Index) + "a run count is too large");
            continue;
        }
        if (character == ' ' || character == '\t')
            continue;
        if (character == '!')
            return false;
        // 'o' first: it is most runs, and isalpha is a call.
        if (character != 'o' && character != '$' && character != 'b' && character != '.' &&
            std::isalpha(byte) == 0)
            throw TQuorvanError(LinePrefix(Index) + "unexpected character " +
                                DescribeChar(character));
        const int64_t count = FCount == 0 ? 1 : FCount;
        FCount = 0;
        if (character == '$') {
            FX = 0;
            Advance(FY, count, Index);
            continue;
        }
        if (character != 'b' && character != '.')
            FCells.AddRun(FX, FY, count, 1);
        Advance(FX, count, Index);
    }
    return true;
}

void TRunReader::Advance(int64_t& Coordinate, int64_t Count, size_t Index) {
    Coordinate += Count;
    // One past the last coordinate is still a place to stand.
    if (Coordinate > Int32Max + 1)
        throw TQuorvanError(LinePrefix(Index) +
                            "the pattern reaches beyond the board's 32-bit coordinates");
}

// Joins tokens into lines of at most MaxLineLength characters.
class TLineWrapper {
public:
    void Add(const std::string& Token) {
        if (!FLine.empty() && FLine.size() + Token.size() > MaxLineLength) {
            FText += FLine + "\n";
            FLine.clear();
        }
        FLine += Token;
    }
    std::string Finish() { return FText + FLine + "\n"; }

private:
    std::string FText;
    std::string FLine;
};

std::string RunToken(int64_t Count, char Tag) {
    return Count == 1 ? std::string(1, Tag) : std::to_string(Count) + Tag;
}

// Every live run is one letter other than "b", so counting the ASCII letters
// gives room for nearly all runs at once. The cap (twice the runs of a
// 4096 x 4096 soup, 128 MB of address space, touched only as runs arrive)
// keeps a file of letters that are not runs from asking for more.
size_t LiveRunBound(std::string_view Data) {
    constexpr size_t MaxReserved = size_t{1} << 23;
    const size_t letters =
        static_cast<size_t>(std::count_if(Data.begin(), Data.end(), [](char Character) {
            const char lower = static_cast<char>(Character | 0x20);
            return lower >= 'a' && lower <= 'z' && Character != 'b';
        }));
    return std::min(letters, MaxReserved);
}

} // namespace

TRlePattern ParseRle(std::string_view Data) {
    TRlePattern pattern{{}, false, 0, 0};
    pattern.Cells.Reserve(LiveRunBound(Data));
    TRunReader runs(pattern.Cells);
    bool inRuns = false;
    const std::vector<std::string_view> lines = SplitLines(Data);
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (StartsWith(line, "#")) {
            if (!inRuns)
                ReadHashLine(line, index, pattern);
            continue;
        }
        if (!inRuns && IsHeader(line)) {
            ReadHeader(line, index);
            inRuns = true;
            continue;
        }
        inRuns = true;
        if (!runs.ReadLine(line, index))
            break;
    }
    return pattern;
}

void LoadFromRleFile(TInfiniteLifeField& Field, const std::string& FileName) {
    Field.ClearField();
    ReadingFile(FileName, [&] {
        TRlePattern pattern = ParseRle(ReadWholeFile(FileName));
        int32_t x = pattern.X;
        int32_t y = pattern.Y;
        if (!pattern.HasPosition)
            CentreOffset(pattern.Cells, x, y);
        PlaceCells(Field, std::move(pattern.Cells), x, y);
    });
}

std::string FormatRle(const TInfiniteLifeField& Field, int64_t Generation) {
    const std::string comment = "#C Generation " + std::to_string(Generation) + "\n";
    TLifeRect box{};
    if (!Field.GetBoundingBox(box))
        return comment + "x = 0, y = 0, rule = B3/S23\n!\n";
    RequireWritableBox(box);
    const int64_t width = int64_t{box.Right} - box.Left + 1;
    const int64_t height = int64_t{box.Bottom} - box.Top + 1;
    std::string text = comment + "#R " + std::to_string(box.Left) + " " + std::to_string(box.Top) +
                       "\nx = " + std::to_string(width) + ", y = " + std::to_string(height) +
                       ", rule = B3/S23\n";
    TLineWrapper lines;
    int64_t row = box.Top;
    int64_t column = box.Left;
    const TPatternCells cells = LiveCellsOf(Field);
    for (const TCellRun& run : cells.Runs()) {
        if (run.Y > row) {
            lines.Add(RunToken(run.Y - row, '$'));
            row = run.Y;
            column = box.Left;
        }
        if (run.X > column)
            lines.Add(RunToken(run.X - column, 'b'));
        lines.Add(RunToken(run.Length, 'o'));
        column = int64_t{run.X} + run.Length;
    }
    lines.Add("!");
    return text + lines.Finish();
}
