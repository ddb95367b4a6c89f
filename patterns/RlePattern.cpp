#include "RlePattern.h"

#include "GridPattern.h"
#include "LifeRule.h"
#include "PatternIo.h"
#include "PatternText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
constexpr size_t MaxLineLength = 70;

void SetPosition(TRlePattern& Pattern, int64_t X, int64_t Y) {
    Pattern.HasPosition = true;
    Pattern.X = static_cast<int32_t>(X);
    Pattern.Y = static_cast<int32_t>(Y);
}

// The value of "Key=value" in an extended line; nothing without the key.
std::optional<std::string_view> ExtendedValue(std::string_view Line, std::string_view Key) {
    for (size_t start = Line.find(Key); start != std::string_view::npos;
         start = Line.find(Key, start + 1)) {
        if (start > 0 && Line[start - 1] != ' ' && Line[start - 1] != '\t')
            continue;
        const std::string_view value = Line.substr(start + Key.size());
        return value.substr(0, value.find_first_of(" \t"));
    }
    return std::nullopt;
}

// "#CXRLE Pos=x,y Gen=g": the peers' way to give the top-left corner and the
// generation the pattern has reached.
void ReadExtendedLine(std::string_view Line, size_t Index, TRlePattern& Pattern) {
    if (const auto generation = ExtendedValue(Line, "Gen=")) {
        const auto number = ParseWholeNumber(*generation, 0, Int64Max);
        if (!number)
            throw TQuorvanError(LinePrefix(Index) + "the generation " + QuoteText(*generation) +
                                " is not a whole number from 0 to " + std::to_string(Int64Max));
        Pattern.Notes.Generation = *number;
    }
    const auto position = ExtendedValue(Line, "Pos=");
    if (!position)
        return;
    const size_t comma = position->find(',');
    const auto x = ParseWholeNumber(position->substr(0, comma), Int32Min, Int32Max);
    const auto y = comma == std::string_view::npos
                       ? std::nullopt
                       : ParseWholeNumber(position->substr(comma + 1), Int32Min, Int32Max);
    if (!x || !y)
        throw TQuorvanError(LinePrefix(Index) + "the position " + QuoteText(Line) +
                            " is not of the form #CXRLE Pos=x,y");
    SetPosition(Pattern, *x, *y);
}

// "#N" the name, "#O" the author, "#C" and "#c" comments; true when Line is one.
bool ReadNoteLine(std::string_view Line, TPatternNotes& Notes) {
    if (Line.size() < 2)
        return false;
    switch (Line[1]) {
    case 'N':
        SetNote(Notes.Name, NoteText(Line.substr(2)), Notes);
        return true;
    case 'O':
        SetNote(Notes.Author, NoteText(Line.substr(2)), Notes);
        return true;
    case 'C':
    case 'c':
        AddComment(NoteText(Line.substr(2)), Notes);
        return true;
    default:
        return false;
    }
}

// "#R x y" and "#P x y" give the top-left corner, "#r rule" the rule, the
// note lines the notes; other "#" lines mean nothing to Quorvan.
void ReadHashLine(std::string_view Line, size_t Index, TRlePattern& Pattern) {
    if (StartsWith(Line, "#CXRLE")) {
        ReadExtendedLine(Line, Index, Pattern);
        return;
    }
    if (StartsWith(Line, "#r")) {
        Pattern.Notes.Rule = ReadPatternRule(Trim(Line.substr(2)));
        return;
    }
    if (ReadNoteLine(Line, Pattern.Notes) || (!StartsWith(Line, "#R") && !StartsWith(Line, "#P")))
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
    SetPosition(Pattern, *x, *y);
}

// The size a header gives; the runs themselves say where the cells are, so
// it serves to notice cells beyond it and to name the box a paste covers.
struct THeaderSize {
    int64_t Width;
    int64_t Height;
};

// "x = W, y = H[, rule = R]": the size must be sound and the rule one Quorvan runs.
THeaderSize ReadHeader(std::string_view Line, size_t Index, TLifeRule& Rule) {
    THeaderSize size{0, 0};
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
        std::string_view value = Trim(item.substr(equals + 1));
        if (key == "rule") {
            // The rule is last and may hold commas itself ("B3/S23:T100,100").
            value = Trim(Line.substr(static_cast<size_t>(item.data() - Line.data()) + equals + 1));
            rest = {};
        }
        if (key == "x" || key == "y") {
            const auto number = ParseWholeNumber(value, 0, Int32Max);
            if (!number)
                throw badHeader();
            (key == "x" ? seenX : seenY) = true;
            (key == "x" ? size.Width : size.Height) = *number;
        } else if (key == "rule") {
            try {
                Rule = ReadPatternRule(value);
            } catch (const TQuorvanError& error) {
                throw TQuorvanError(LinePrefix(Index) + error.what());
            }
        }
    }
    if (!seenX || !seenY)
        throw badHeader();
    return size;
}

// The length of a run whose count is this one character: 1 to 9 for a digit
// ("0" counts as none), 1 for no digit at all.
constexpr std::array<uint8_t, 256> MakeShortCounts() {
    std::array<uint8_t, 256> counts{};
    counts.fill(1);
    for (int digit = 1; digit <= 9; ++digit)
        counts['0' + digit] = static_cast<uint8_t>(digit);
    return counts;
}
constexpr std::array<uint8_t, 256> ShortCount = MakeShortCounts();

// Reads the runs, which may span many lines, up to "!" in one pass over the
// text: this is where a big pattern spends its reading time. It keeps no line
// count; an error works its line out from the position.
class TRunReader {
public:
    TRunReader(std::string_view Data, TPatternCells& Cells) : FData(Data), FCells(Cells) {}
    // From Start, which begins a line, to "!" or the end of Data; true when
    // the "!" was there.
    bool Read(size_t Start);
    // Whether reading stopped at a character that is no RLE.
    bool StrangeCharacter() const { return FStrangeCharacter; }

private:
    size_t ReadShortRuns(size_t Position, int64_t& X, int64_t Y);
    size_t SkipCommentLine(size_t Position) const;
    void Advance(int64_t& Coordinate, int64_t Count, size_t Position) const;
    [[noreturn]] void Fail(size_t Position, const std::string& Reason) const;
    [[noreturn]] void FailCharacter(size_t Position, char Character);

    std::string_view FData;
    TPatternCells& FCells;
    bool FStrangeCharacter = false;
};

bool TRunReader::Read(size_t Start) {
    int64_t x = 0;
    int64_t y = 0;
    int64_t pending = 0; // 0: no count read yet
    for (size_t position = Start; position < FData.size(); ++position) {
        if (pending == 0) {
            position = ReadShortRuns(position, x, y);
            if (position == FData.size())
                return false;
        }
        const char character = FData[position];
        if (character >= '0' && character <= '9') {
            pending = pending * 10 + (character - '0');
            if (pending > Int32Max)
                Fail(position, "a run count is too large");
            continue;
        }
        const int64_t count = pending == 0 ? 1 : pending;
        switch (character) {
        case 'o':
        case 'A': // state 1 in the peers' many-state letters
            break;
        case 'b':
        case '.':
            pending = 0;
            Advance(x, count, position);
            continue;
        case '$':
            pending = 0;
            x = 0;
            Advance(y, count, position);
            continue;
        case ' ':
        case '\t':
        case '\r':
        case '\n':
            continue;
        case '!':
            return true;
        case '#':
            // A "#" line among the runs is a comment; a count before it goes on after it.
            if (position == 0 || FData[position - 1] == '\r' || FData[position - 1] == '\n') {
                position = SkipCommentLine(position);
                continue;
            }
            FailCharacter(position, character);
        default:
            // Any other letter too: a text file named .rle is no pattern.
            FailCharacter(position, character);
        }
        pending = 0;
        FCells.AddRun(x, y, count, 1);
        Advance(x, count, position);
    }
    return false;
}

// Most runs of a big pattern are "o" or "b" with one digit or none before
// them. Reads such runs from Position on, choosing between the digit and no
// digit without a branch: in a random pattern that branch is a coin toss the
// processor keeps guessing wrong (this took a fifth off reading a soup).
// Returns where the first other token starts, or the end.
size_t TRunReader::ReadShortRuns(size_t Position, int64_t& X, int64_t Y) {
    const char* text = FData.data();
    while (Position + 1 < FData.size()) {
        const auto first = static_cast<unsigned char>(text[Position]);
        const bool counted = first - unsigned{'0'} < 10;
        const char tag = text[Position + counted];
        if (tag != 'o' && tag != 'b')
            break;
        const int64_t count = ShortCount[first];
        if (tag == 'o')
            FCells.AddRun(X, Y, count, 1);
        Advance(X, count, Position + counted);
        Position += 1 + counted;
    }
    return Position;
}

// The last position of the comment line at Position, so that the loop goes
// on with its line end.
size_t TRunReader::SkipCommentLine(size_t Position) const {
    return LineEndAt(FData, Position) - 1;
}

void TRunReader::Advance(int64_t& Coordinate, int64_t Count, size_t Position) const {
    Coordinate += Count;
    // One past the last coordinate is still a place to stand.
    if (Coordinate > Int32Max + 1)
        Fail(Position, "the pattern reaches beyond the board's 32-bit coordinates");
}

void TRunReader::FailCharacter(size_t Position, char Character) {
    FStrangeCharacter = true;
    Fail(Position, "unexpected character " + DescribeChar(Character));
}

void TRunReader::Fail(size_t Position, const std::string& Reason) const {
    throw TQuorvanError(LinePrefix(LineIndexAt(FData, Position)) + Reason);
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

// Every live run takes at least one letter and nearly always a "b" or "$"
// besides, so half the file's bytes give room for nearly all runs at once
// (a file of "oooo" grows the array once more). The cap (twice the runs of a
// 4096 x 4096 soup, touched only as runs arrive) keeps a big file of other
// text from asking for more address space.
size_t LiveRunBound(std::string_view Data) {
    constexpr size_t MaxReserved = size_t{1} << 23;
    return std::min(Data.size() / 2 + 1, MaxReserved);
}

// The blank and "#" lines and the header before the runs; returns where the
// runs start, and Size what the header gives (nothing without a header).
size_t ReadPrologue(std::string_view Data, TRlePattern& Pattern, std::optional<THeaderSize>& Size) {
    size_t start = 0;
    for (size_t index = 0; start < Data.size(); ++index) {
        const size_t end = LineEndAt(Data, start);
        const std::string_view line = Data.substr(start, end - start);
        if (StartsWith(line, "#")) {
            ReadHashLine(line, index, Pattern);
        } else if (IsRleHeaderLine(line)) {
            Size = ReadHeader(line, index, Pattern.Notes.Rule);
            return NextLineStart(Data, end);
        } else if (!Trim(line).empty()) {
            return start;
        }
        start = NextLineStart(Data, end);
    }
    return start;
}

void WarnBeyondHeader(const std::optional<THeaderSize>& Size, TRlePattern& Pattern) {
    TPatternBox box{};
    if (!Size || !Pattern.Cells.LiveBox(box))
        return;
    if (box.Right >= Size->Width || box.Bottom >= Size->Height)
        Pattern.Warnings.push_back(
            "the cells reach beyond the size the header gives (x = " + std::to_string(Size->Width) +
            ", y = " + std::to_string(Size->Height) + ")");
}

// The "#" lines before the header: the notes, then where the pattern lies
// (Box null: an empty field) and its generation.
std::string RlePrologue(const TPatternNotes& Notes, const TCellArea* Box) {
    std::string text;
    if (!Notes.Name.empty())
        text += "#N " + Notes.Name + "\n";
    if (!Notes.Author.empty())
        text += "#O " + Notes.Author + "\n";
    for (const std::string& comment : Notes.Comments)
        text += comment.empty() ? "#C\n" : "#C " + comment + "\n";
    const std::string generation =
        Notes.Generation != 0 ? "Gen=" + std::to_string(Notes.Generation) : "";
    if (Box == nullptr)
        return generation.empty() ? text : text + "#CXRLE " + generation + "\n";
    const std::string left = std::to_string(Box->Left);
    const std::string top = std::to_string(Box->Top);
    return text + "#CXRLE Pos=" + left + "," + top + (generation.empty() ? "" : " " + generation) +
           "\n#R " + left + " " + top + "\n";
}

} // namespace

bool IsRleHeaderLine(std::string_view Line) {
    const std::string_view text = Trim(Line);
    return !text.empty() && (text[0] == 'x' || text[0] == 'X') &&
           Trim(text.substr(1)).substr(0, 1) == "=";
}

TRlePattern ParseRle(std::string_view Data) {
    TRlePattern pattern{{}, false, 0, 0, {}, std::nullopt, {}};
    pattern.Cells.Reserve(LiveRunBound(Data));
    std::optional<THeaderSize> size;
    const size_t start = ReadPrologue(Data, pattern, size);
    bool ended = false;
    TRunReader reader(Data, pattern.Cells);
    try {
        ended = reader.Read(start);
    } catch (const TQuorvanError& error) {
        // Then the file is most likely no RLE at all: say what was looked for.
        if (size || !reader.StrangeCharacter())
            throw;
        throw TQuorvanError(std::string("no RLE header line \"x = W, y = H\" came first; ") +
                            error.what());
    }
    if (!ended)
        pattern.Warnings.push_back("the pattern ends without \"!\": the file may be cut short");
    WarnBeyondHeader(size, pattern);
    if (size)
        pattern.HeaderBox = TPatternBox{0, 0, size->Width - 1, size->Height - 1};
    return pattern;
}

void LoadFromRleFile(TLifeCells& Target, const std::string& FileName) {
    ReadingFile(FileName, [&] {
        TRlePattern pattern = ParseRle(ReadWholeFile(FileName));
        int32_t x = pattern.X;
        int32_t y = pattern.Y;
        if (!pattern.HasPosition)
            CentreOffset(pattern.Cells, x, y);
        RequireWithinBoard(pattern.Cells, x, y);
        ReplaceCells(Target, std::move(pattern.Cells), x, y);
    });
}

std::string FormatRle(const TLifeCells& Cells, const TPatternNotes& Notes) {
    TCellArea box{};
    if (!Cells.BoundingBox(box))
        return RlePrologue(Notes, nullptr) + "x = 0, y = 0, rule = " + Notes.Rule.Name() + "\n!\n";
    RequireWritableBox(box);
    RequireBoxOnBoard(box);
    RequireReadableCount(Cells);
    const int64_t width = box.Right - box.Left + 1;
    const int64_t height = box.Bottom - box.Top + 1;
    std::string text = RlePrologue(Notes, &box) + "x = " + std::to_string(width) +
                       ", y = " + std::to_string(height) + ", rule = " + Notes.Rule.Name() + "\n";
    TLineWrapper lines;
    int64_t row = box.Top;
    int64_t column = box.Left;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        if (Y > row) {
            lines.Add(RunToken(Y - row, '$'));
            row = Y;
            column = box.Left;
        }
        if (X > column)
            lines.Add(RunToken(X - column, 'b'));
        lines.Add(RunToken(Length, 'o'));
        column = X + Length;
    });
    lines.Add("!");
    return text + lines.Finish();
}
