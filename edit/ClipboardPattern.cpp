/*
 * Converts between cell grids and pattern text in both directions. Writing walks the rows of a
 * grid, skips dead ones and feeds runs through one line breaker that all items share. Reading
 * first settles the format, then parses with it, and the parsed pattern either goes onto a board
 * or is cut out as a grid. Text that is refused raises TQuorvanError before the board is touched.
 */
#include "ClipboardPattern.h"

#include "Common.h"
#include "PatternDetect.h"
#include "PatternText.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t RleLineLength = 70;

// Appends RLE items, breaking lines before they grow past 70 characters.
class TRleLines {
public:
    explicit TRleLines(std::string& Out) : FOut(Out) {}
    void Add(int64_t Count, char Tag) {
        // A count of 1 is left out: three live cells give "3o", a single one "o".
        const std::string item = (Count > 1 ? std::to_string(Count) : std::string()) + Tag;
        // The test comes before the item is appended, so a count is never parted from its tag.
        // With 68 characters on the line, "12b" would make 71 and starts a new line; with 67 it
        // still fits.
        if (FLength + item.size() > RleLineLength) {
            FOut += '\n';
            FLength = 0;
        }
        FOut += item;
        FLength += item.size();
    }

private:
    std::string& FOut;
    // Starting at 0 is right only if the string handed over is empty or ends in a line break, as
    // the RLE header does.
    size_t FLength = 0;
};

// Testing whole bytes is enough because the grid keeps the bits past Width at 0.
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
        // A dead run that reaches the right edge is dropped. In a row of five, ".OO.." gives
        // "b2o": the last run ends at 5, which is Width.
        if (live || end < Grid.Width())
            Lines.Add(end - x, live ? 'o' : 'b');
        x = end;
    }
}

// Only the characters of a drawn grid: ".", "O", "*" and blanks, and "!"
// comment lines; HasLetterO tells plaintext rows from a text grid's.
bool IsGridText(std::string_view Text, bool& HasLetterO) {
    bool any = false;
    HasLetterO = false;
    for (std::string_view line : SplitLines(Text)) {
        // Comment lines may hold any character and don't count as content, so text made of them
        // alone is no grid.
        if (!line.empty() && line[0] == '!')
            continue;
        for (char character : line) {
            if (character == 'O')
                HasLetterO = true;
            else if (character != '.' && character != '*' && character != ' ' && character != '\t')
                return false;
            any = any || character != ' ';
        }
    }
    return any;
}

// The cells inside Box as a grid whose top-left cell is Box's.
TCellGrid GridOfCellsIn(const TPatternCells& Cells, const TPatternBox& Box) {
    TCellGrid grid(Box.Right - Box.Left + 1, Box.Bottom - Box.Top + 1);
    for (const TCellRun& run : Cells.Runs()) {
        // Dead runs need no work, as the new grid starts out dead.
        if (run.Value == 0 || run.Y < Box.Top || run.Y > Box.Bottom)
            continue;
        const int64_t first = std::max<int64_t>(run.X, Box.Left);
        // The run's end is summed in 64 bits, so a run near the 32-bit limit doesn't wrap before
        // it is clipped to the box.
        const int64_t last = std::min<int64_t>(int64_t{run.X} + run.Length - 1, Box.Right);
        for (int64_t x = first; x <= last; ++x)
            grid.SetCell(static_cast<int32_t>(x - Box.Left), static_cast<int32_t>(run.Y - Box.Top),
                         true);
    }
    return grid;
}

} // namespace

std::string GridToRle(const TCellGrid& Grid, const TLifeRule& Rule) {
    std::string out = "x = " + std::to_string(Grid.Width()) +
                      ", y = " + std::to_string(Grid.Height()) + ", rule = " + Rule.Name() + "\n";
    TRleLines lines(out);
    // Dead rows at the top count as row ends; those at the bottom the header covers.
    int64_t lastLive = -1;
    for (int32_t y = 0; y < Grid.Height(); ++y) {
        if (!RowHasLive(Grid, y))
            continue;
        // One count ends the previous live row and skips the dead ones after it. With rows 2 and 5
        // live, the first gets "2$" and the second 5 - 2 = "3$"; a live row 0 gets none.
        const int64_t rowEnds = lastLive < 0 ? y : y - lastLive;
        if (rowEnds > 0)
            lines.Add(rowEnds, '$');
        AddRowRuns(Grid, y, lines);
        lastLive = y;
    }
    // The end mark goes through the line breaker too, so it counts towards the line limit. A grid
    // without live cells has it as its only item.
    lines.Add(1, '!');
    out += '\n';
    return out;
}

TPatternFormat ClipboardFormatOf(std::string_view Text) {
    if (Text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw TQuorvanError("The clipboard holds no text.");
    const TPatternFormat format = DetectPatternFormat(Text, pfText);
    // A pfText answer is not taken as proof; the characters must still show a grid.
    if (format != pfText)
        return format;
    bool letterO = false;
    if (IsGridText(Text, letterO))
        return letterO ? pfCells : pfText;
    throw TQuorvanError("The clipboard holds no pattern: " + QuoteText(Text) +
                        " is neither RLE, plaintext, Life 1.05/1.06 nor a text grid.");
}

TParsedPattern ParseClipboardPattern(std::string_view Text) {
    // Called outside the try block, so its own messages reach the user without the prefix added
    // below.
    const TPatternFormat format = ClipboardFormatOf(Text);
    try {
        return ParsePatternData(Text, format);
    } catch (const TQuorvanError& error) {
        throw TQuorvanError(std::string("The clipboard holds ") + PatternFormatName(format) +
                            " that cannot be read: " + error.what());
    }
}

void LoadClipboardPattern(TLifeCells& Field, std::string_view Text) {
    const TParsedPattern pattern = ParseClipboardPattern(Text);
    int32_t x = pattern.X;
    int32_t y = pattern.Y;
    if (pattern.Centred)
        CentreOffset(pattern.Cells, x, y);
    TPatternBox box{};
    // If RunBox reports no box there is nothing to check, and the board simply ends up cleared.
    const TCellArea board = Field.Board();
    // The text's coordinates are 32-bit, so the sums stay within 64 bits.
    if (pattern.Cells.RunBox(box) && (x + box.Left < board.Left || x + box.Right > board.Right ||
                                      y + box.Top < board.Top || y + box.Bottom > board.Bottom))
        throw TQuorvanError("The clipboard's pattern would reach beyond the edge of the board.");
    Field.Clear();
    PlaceRuns(Field, pattern.Cells, x, y);
}

TCellGrid GridOfCells(const TPatternCells& Cells) {
    TPatternBox box;
    if (!Cells.LiveBox(box))
        return {};
    return GridOfCellsIn(Cells, box);
}

TCellGrid PasteGridOf(const TParsedPattern& Pattern) {
    const std::optional<TPatternBox>& header = Pattern.HeaderBox;
    // A header box counts only when it spans at least one cell each way.
    const bool named = header && header->Right >= header->Left && header->Bottom >= header->Top;
    TPatternBox box{};
    if (!Pattern.Cells.LiveBox(box))
        return named ? TCellGrid(header->Right + 1 - header->Left, header->Bottom + 1 - header->Top)
                     : TCellGrid();
    // The box is the union of both: a header covering columns 0 to 9 and a live cell in column 11
    // give columns 0 to 11, a grid 12 wide.
    if (named)
        box = {std::min(box.Left, header->Left), std::min(box.Top, header->Top),
               std::max(box.Right, header->Right), std::max(box.Bottom, header->Bottom)};
    return GridOfCellsIn(Pattern.Cells, box);
}
