#include "TextPattern.h"

#include "GridPattern.h"
#include "PatternIo.h"

#include <array>

namespace {

constexpr char CarriageReturn = 13;
constexpr char LineFeed = 10;
constexpr char EndOfData = 26;

enum TCharClass : uint8_t { ccDead = 0, ccLive = 1, ccIgnored = 2 };

constexpr std::array<TCharClass, 256> MakeCharTable() {
    std::array<TCharClass, 256> table{};
    table.fill(ccIgnored);
    table[' '] = ccDead;
    table['.'] = ccDead;
    table['*'] = ccLive;
    return table;
}
constexpr std::array<TCharClass, 256> CharTable = MakeCharTable();

// Collects the placing characters of one line into runs of one value.
class TRowRuns {
public:
    TRowRuns(TPatternCells& Cells, int64_t Row) : FCells(Cells), FRow(Row) {}
    void Add(uint8_t Value) {
        if (FLength > 0 && Value != FValue)
            Flush();
        FValue = Value;
        ++FLength;
    }
    void Flush() {
        FCells.AddRun(FColumn, FRow, FLength, FValue);
        FColumn += FLength;
        FLength = 0;
    }

private:
    TPatternCells& FCells;
    int64_t FRow;
    int64_t FColumn = 0;
    int64_t FLength = 0;
    uint8_t FValue = 0;
};

} // namespace

TPatternCells ParseTextPattern(std::string_view Data) {
    const size_t end = std::min(Data.find(EndOfData), Data.size());
    TPatternCells cells;
    int64_t row = 0;
    size_t position = 0;
    while (position < end) {
        TRowRuns runs(cells, row);
        for (; position < end && Data[position] != CarriageReturn && Data[position] != LineFeed;
             ++position) {
            const TCharClass charClass = CharTable[static_cast<uint8_t>(Data[position])];
            if (charClass != ccIgnored)
                runs.Add(charClass);
        }
        runs.Flush();
        // CR, LF or CR LF: one line end.
        if (position < end && Data[position++] == CarriageReturn && position < end &&
            Data[position] == LineFeed)
            ++position;
        ++row;
    }
    return cells;
}

void LoadFromTextFile(TLifeCells& Target, const std::string& FileName, int32_t X, int32_t Y) {
    ReadingFile(FileName,
                [&] { ReplaceCells(Target, ParseTextPattern(ReadWholeFile(FileName)), X, Y); });
}

std::string FormatTextPattern(const TLifeCells& Cells) {
    return FormatGrid(Cells, "", '*', '.', "\r\n");
}
