// Whatever the readers accept can be stepped: a small pattern advanced four
// generations in one pass equals four passes of one, and its population
// matches its cells.
#include "BlockUniverse.h"
#include "FuzzSupport.h"
#include "PatternDetect.h"
#include "life_kernel.h"

#include <cstdint>

namespace {

int64_t CountedCells(const TInfiniteLifeField& Field) {
    int64_t cells = 0;
    for (int16_t line = 0; line < Field.LineCount(); ++line)
        for (int16_t block = 0; block < Field.Line(line).BlockCount; ++block)
            for (const uint8_t byte : Field.Line(line).MassBlocks[block]->Bits)
                cells += __builtin_popcount(byte);
    return cells;
}

bool SameCells(const TInfiniteLifeField& A, const TInfiniteLifeField& B) {
    TLifeRect boxA{};
    TLifeRect boxB{};
    const bool liveA = A.GetBoundingBox(boxA);
    if (liveA != B.GetBoundingBox(boxB))
        return false;
    if (!liveA)
        return true;
    if (boxA.Left != boxB.Left || boxA.Top != boxB.Top || boxA.Right != boxB.Right ||
        boxA.Bottom != boxB.Bottom)
        return false;
    const int64_t width = int64_t{boxA.Right} - boxA.Left + 1;
    std::string rowA(static_cast<size_t>((width + 7) / 8), '\0');
    std::string rowB(rowA.size(), '\0');
    for (int64_t y = boxA.Top; y <= boxA.Bottom; ++y) {
        A.ReadRowSpan(reinterpret_cast<uint8_t*>(rowA.data()), boxA.Left, static_cast<int32_t>(y),
                      static_cast<int16_t>(width));
        B.ReadRowSpan(reinterpret_cast<uint8_t*>(rowB.data()), boxA.Left, static_cast<int32_t>(y),
                      static_cast<int16_t>(width));
        if (rowA != rowB)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    BuildKernelTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    constexpr int64_t MostCells = 4096;
    constexpr int64_t MostSide = 1024;
    try {
        const std::string_view data = AsText(Data, Size);
        const TParsedPattern pattern = ParsePatternData(data, DetectPatternFormat(data, pfText));
        TPatternBox box{};
        if (CellsWritten(pattern.Cells) > MostCells || !pattern.Cells.LiveBox(box) ||
            box.Right - box.Left >= MostSide || box.Bottom - box.Top >= MostSide)
            return 0;
        TBlockUniverse placed;
        PlaceCells(placed, pattern.Cells, -static_cast<int32_t>(box.Left),
                   -static_cast<int32_t>(box.Top));
        const TInfiniteLifeField& start = placed.Field();
        TInfiniteLifeField inOnePass;
        inOnePass.CalcGenerations(start, 4);
        TInfiniteLifeField single[2];
        single[0].CalcGenerations(start, 1);
        for (int generation = 1; generation < 4; ++generation)
            single[generation % 2].CalcGenerations(single[(generation + 1) % 2], 1);
        const TInfiniteLifeField& inSteps = single[1];
        Require(SameCells(inOnePass, inSteps), "four generations in one pass and in four");
        Require(inOnePass.CountFishes() == CountedCells(inOnePass), "population of the result");
    } catch (const TQuorvanError&) {
    }
    return 0;
}
