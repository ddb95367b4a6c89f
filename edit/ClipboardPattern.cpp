#include "ClipboardPattern.h"

#include "CellsPattern.h"
#include "Common.h"
#include "LifePattern.h"
#include "PatternText.h"
#include "RlePattern.h"
#include "TextPattern.h"

#include <string>

namespace {

constexpr size_t RleLineLength = 70;

// Appends RLE items, breaking lines before they grow past 70 characters.
class TRleLines {
public:
    explicit TRleLines(std::string& Out) : FOut(Out) {}
    void Add(int64_t Count, char Tag) {
        const std::string item = (Count > 1 ? std::to_string(Count) : std::string()) + Tag;
        if (FLength + item.size() > RleLineLength) {
            FOut += '\n';
            FLength = 0;
        }
        FOut += item;
        FLength += item.size();
    }

private:
    std::string& FOut;
    size_t FLength = 0;
};

bool RowHasLive(const TCellGrid& Grid, int32_t Y) {
    const uint8_t* row = Grid.Row(Y);
    for (int32_t index = 0; index < Grid.RowBytes(); ++index)
        if (row[index] != 0)
            return true;
    return false;
}

// The runs of one row, its trailing dead cells left out.
void AddRowRuns(const TCellGrid& Grid, int32_t Y, TRleLines& Lines) {
    int32_t x = 0;
    while (x < Grid.Width()) {
        const bool live = Grid.Cell(x, Y);
        int32_t end = x + 1;
        while (end < Grid.Width() && Grid.Cell(end, Y) == live)
            ++end;
        if (live || end < Grid.Width())
            Lines.Add(end - x, live ? 'o' : 'b');
        x = end;
    }
}

std::string_view FirstContentLine(std::string_view Text, char Comment) {
    for (std::string_view line : SplitLines(Text)) {
        const std::string_view trimmed = Trim(line);
        if (!trimmed.empty() && trimmed[0] != Comment)
            return trimmed;
    }
    return {};
}

bool IsRleHeader(std::string_view Line) {
    if (Line.empty() || (Line[0] != 'x' && Line[0] != 'X'))
        return false;
    const std::string_view rest = Trim(Line.substr(1));
    return !rest.empty() && rest[0] == '=';
}

// Only the characters of a drawn grid: '.', 'O', '*' and blanks.
bool IsGridText(std::string_view Text, bool& HasBlankCells) {
    bool any = false;
    HasBlankCells = false;
    for (std::string_view line : SplitLines(Text)) {
        if (!line.empty() && line[0] == '!')
            continue;
        const std::string_view cells = line.substr(0, line.find_last_not_of(" \t") + 1);
        for (char character : cells) {
            if (character == ' ')
                HasBlankCells = true;
            else if (character != '.' && character != 'O' && character != '*')
                return false;
            any = true;
        }
    }
    return any;
}

// The text grid's lines end at CR: line ends of any kind become CR LF.
std::string WithCrLf(std::string_view Text) {
    std::string out;
    for (std::string_view line : SplitLines(Text)) {
        out += line;
        out += "\r\n";
    }
    return out;
}

const char* FormatName(TClipboardFormat Format) {
    switch (Format) {
    case cfRle:
        return "RLE";
    case cfCells:
        return "plaintext";
    case cfLife:
        return "Life 1.05/1.06";
    case cfTextGrid:
        break;
    }
    return "text grid";
}

} // namespace

std::string GridToRle(const TCellGrid& Grid) {
    std::string out = "x = " + std::to_string(Grid.Width()) +
                      ", y = " + std::to_string(Grid.Height()) + ", rule = B3/S23\n";
    TRleLines lines(out);
    // Dead rows at the top count as row ends; those at the bottom the header covers.
    int64_t lastLive = -1;
    for (int32_t y = 0; y < Grid.Height(); ++y) {
        if (!RowHasLive(Grid, y))
            continue;
        const int64_t rowEnds = lastLive < 0 ? y : y - lastLive;
        if (rowEnds > 0)
            lines.Add(rowEnds, '$');
        AddRowRuns(Grid, y, lines);
        lastLive = y;
    }
    lines.Add(1, '!');
    out += '\n';
    return out;
}

TClipboardFormat ClipboardFormatOf(std::string_view Text) {
    if (Text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw TQuorvanError("The clipboard holds no text.");
    const std::string_view first = FirstContentLine(Text, '\0');
    if (StartsWith(first, "#Life 1.05") || StartsWith(first, "#Life 1.06"))
        return cfLife;
    if (IsRleHeader(FirstContentLine(Text, '#')))
        return cfRle;
    bool blankCells = false;
    if (IsGridText(Text, blankCells))
        return blankCells ? cfTextGrid : cfCells;
    throw TQuorvanError("The clipboard holds no pattern: " + QuoteText(Text) +
                        " is neither RLE, plaintext, Life 1.05/1.06 nor a text grid.");
}

TPatternCells ParseClipboardPattern(std::string_view Text) {
    const TClipboardFormat format = ClipboardFormatOf(Text);
    try {
        switch (format) {
        case cfRle:
            return std::move(ParseRle(Text).Cells);
        case cfCells:
            return ParseCells(Text);
        case cfLife:
            return ParseLife(Text);
        case cfTextGrid:
            break;
        }
        return ParseTextPattern(WithCrLf(Text));
    } catch (const TQuorvanError& error) {
        throw TQuorvanError(std::string("The clipboard's ") + FormatName(format) +
                            " pattern cannot be read: " + error.what());
    }
}

void LoadClipboardPattern(TInfiniteLifeField& Field, std::string_view Text) {
    const TClipboardFormat format = ClipboardFormatOf(Text);
    TPatternCells cells = ParseClipboardPattern(Text);
    int32_t x = 0;
    int32_t y = 0;
    if (format == cfRle) {
        const TRlePattern rle = ParseRle(Text);
        if (rle.HasPosition) {
            x = rle.X;
            y = rle.Y;
        } else {
            CentreOffset(cells, x, y);
        }
    } else if (format == cfCells) {
        CentreOffset(cells, x, y);
    }
    Field.ClearField();
    PlaceCells(Field, std::move(cells), x, y);
}

TCellGrid GridOfCells(const TPatternCells& Cells) {
    TPatternBox box;
    if (!Cells.LiveBox(box))
        return {};
    TCellGrid grid(box.Right - box.Left + 1, box.Bottom - box.Top + 1);
    for (const TCellRun& run : Cells.Runs()) {
        if (run.Value == 0)
            continue;
        const int64_t x = run.X - box.Left;
        for (int64_t index = 0; index < run.Length; ++index)
            grid.SetCell(static_cast<int32_t>(x + index), static_cast<int32_t>(run.Y - box.Top),
                         true);
    }
    return grid;
}
