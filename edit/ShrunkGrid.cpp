#include "ShrunkGrid.h"

#include <algorithm>

namespace {

// Whether any of the bits From .. To (both included, most significant first)
// of Bits is set.
bool AnyBitSet(const uint8_t* Bits, int64_t From, int64_t To) {
    const int64_t firstByte = From >> 3;
    const int64_t lastByte = To >> 3;
    const auto head = static_cast<uint8_t>(0xffu >> (From & 7));
    const auto tail = static_cast<uint8_t>(0xffu << (7 - (To & 7)));
    if (firstByte == lastByte)
        return (Bits[firstByte] & head & tail) != 0;
    if ((Bits[firstByte] & head) != 0 || (Bits[lastByte] & tail) != 0)
        return true;
    return std::any_of(Bits + firstByte + 1, Bits + lastByte,
                       [](uint8_t Byte) { return Byte != 0; });
}

} // namespace

void LitSquares(const TCellGrid& Grid, const TSquareRow& Row, std::vector<uint8_t>& Lit,
                std::vector<uint8_t>& Scratch) {
    Lit.assign(static_cast<size_t>(std::max(Row.Count, 0)), 0);
    const int64_t side = int64_t{1} << Row.Shrink;
    // The grid's rows and columns inside the asked squares.
    const int64_t firstRow = std::max<int64_t>(0, Row.SquareRow * side - Row.Y);
    const int64_t lastRow =
        std::min<int64_t>(Grid.Height() - 1, (Row.SquareRow + 1) * side - 1 - Row.Y);
    const int64_t firstColumn = std::max<int64_t>(0, Row.FirstSquare * side - Row.X);
    const int64_t lastColumn =
        std::min<int64_t>(Grid.Width() - 1, (Row.FirstSquare + Row.Count) * side - 1 - Row.X);
    if (firstRow > lastRow || firstColumn > lastColumn)
        return;
    // The rows ORed into one, over the bytes of the asked columns only.
    const int64_t firstByte = firstColumn >> 3;
    const int64_t endByte = (lastColumn >> 3) + 1;
    Scratch.assign(static_cast<size_t>(Grid.RowBytes()), 0);
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        const uint8_t* bits = Grid.Row(static_cast<int32_t>(y));
        for (int64_t index = firstByte; index < endByte; ++index)
            Scratch[static_cast<size_t>(index)] |= bits[index];
    }
    // Each square's columns, cut to the grid.
    const int64_t firstSquare = (firstColumn + Row.X) >> Row.Shrink;
    const int64_t lastSquare = (lastColumn + Row.X) >> Row.Shrink;
    for (int64_t square = firstSquare; square <= lastSquare; ++square) {
        const int64_t from = std::max(firstColumn, square * side - Row.X);
        const int64_t to = std::min(lastColumn, (square + 1) * side - 1 - Row.X);
        Lit[static_cast<size_t>(square - Row.FirstSquare)] =
            AnyBitSet(Scratch.data(), from, to) ? 1 : 0;
    }
}
