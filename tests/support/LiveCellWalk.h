// Walks the live cells of a field straight from its stored blocks, so that
// tests can compare a field with the cells they expect without going through
// the operations under test.
#pragma once

#include "InfField.h"

#include <cstdint>

// Calls Visit(x, y) for every live cell, in 64-bit coordinates, block by block.
template <typename TVisit> void ForEachLiveCell(const TInfiniteLifeField& Field, TVisit&& Visit) {
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
            const TLifeBlock& block = *line.MassBlocks[blockIndex];
            for (int row = 0; row < BlockSize; ++row)
                for (int column = 0; column < BlockSize; ++column)
                    if (block.Bits[row * BlockRowBytes + column / 8] & (0x80 >> (column % 8)))
                        Visit(int64_t{block.Key} * BlockSize + column,
                              int64_t{line.Key} * BlockSize + row);
        }
    }
}
