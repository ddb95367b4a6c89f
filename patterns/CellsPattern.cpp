#include "CellsPattern.h"

#include "GridPattern.h"
#include "PatternIo.h"
#include "PatternText.h"

#include <utility>

TPatternCells ParseCells(std::string_view Data, TPatternNotes& Notes) {
    TPatternCells cells;
    int64_t row = 0;
    // Line by line as they come: a list of a big file's lines would take
    // more memory than its cells.
    size_t index = 0;
    for (size_t start = 0; start < Data.size(); ++index) {
        const size_t end = LineEndAt(Data, start);
        const std::string_view line = Data.substr(start, end - start);
        start = NextLineStart(Data, end);
        if (!line.empty() && line[0] == '!') {
            AddLabelledNote(NoteText(line.substr(1)), Notes);
            continue;
        }
        // Trailing blanks are common in hand-made files and mean nothing.
        const std::string_view cellsText = line.substr(0, line.find_last_not_of(" \t") + 1);
        int64_t runStart = 0;
        for (size_t column = 0; column < cellsText.size(); ++column) {
            const char character = cellsText[column];
            const bool live = character == 'O' || character == '*';
            if (!live && character != '.')
                throw TQuorvanError(LinePrefix(index) + "unexpected character " +
                                    DescribeChar(character));
            const bool runEnds = !live || column + 1 == cellsText.size() ||
                                 (cellsText[column + 1] != 'O' && cellsText[column + 1] != '*');
            if (live && runEnds)
                cells.AddRun(runStart, row, static_cast<int64_t>(column) + 1 - runStart, 1);
            if (runEnds)
                runStart = static_cast<int64_t>(column) + 1;
        }
        ++row;
    }
    return cells;
}

TPatternCells ParseCells(std::string_view Data) {
    TPatternNotes notes;
    return ParseCells(Data, notes);
}

void LoadFromCellsFile(TLifeCells& Target, const std::string& FileName) {
    ReadingFile(FileName, [&] {
        TPatternCells cells = ParseCells(ReadWholeFile(FileName));
        int32_t x = 0;
        int32_t y = 0;
        CentreOffset(cells, x, y);
        ReplaceCells(Target, std::move(cells), x, y);
    });
}

std::string FormatCells(const TLifeCells& Cells, const TPatternNotes& Notes) {
    std::string preamble = Notes.Name.empty() ? "!Name:\n" : "!Name: " + Notes.Name + "\n";
    TPatternNotes rest = Notes;
    rest.Name.clear();
    // The reader takes one blank after "!" for the marker's, so a note that
    // starts with blanks gets one more.
    for (const std::string& line : LabelledNotes(rest))
        preamble += (StartsWith(line, " ") || StartsWith(line, "\t") ? "! " : "!") + line + "\n";
    return FormatGrid(Cells, preamble, 'O', '.', "\n");
}
