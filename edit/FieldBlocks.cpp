#include "FieldBlocks.h"

#include <algorithm>
#include <cstring>

namespace {

// The first line whose key is not below Key.
int16_t FirstLineFrom(const TInfiniteLifeField& Field, int32_t Key) {
    int16_t low = 0;
    int16_t high = Field.LineCount();
    while (low < high) {
        const int16_t middle = static_cast<int16_t>((low + high) / 2);
        if (Field.Line(middle).Key < Key)
            low = static_cast<int16_t>(middle + 1);
        else
            high = middle;
    }
    return low;
}

int16_t FirstBlockFrom(const TLifeLine& Line, int32_t Key) {
    const TLifeBlock* const* first = Line.MassBlocks;
    const TLifeBlock* const* last = Line.MassBlocks + Line.BlockCount;
    const auto found =
        std::lower_bound(first, last, Key, [](const TLifeBlock* Block, int32_t Wanted) {
            return Block->Key < Wanted;
        });
    return static_cast<int16_t>(found - first);
}

} // namespace

void ForEachBlockIn(const TInfiniteLifeField& Field, const TBlockRect& Rect,
                    const std::function<void(TBlockKey, const TLifeBlock&)>& Visit) {
    for (int16_t lineIndex = FirstLineFrom(Field, Rect.Top);
         lineIndex < Field.LineCount() && Field.Line(lineIndex).Key <= Rect.Bottom; ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int16_t blockIndex = FirstBlockFrom(line, Rect.Left);
             blockIndex < line.BlockCount && line.MassBlocks[blockIndex]->Key <= Rect.Right;
             ++blockIndex)
            Visit({line.MassBlocks[blockIndex]->Key, line.Key}, *line.MassBlocks[blockIndex]);
    }
}

TBlockBits ReadBlockBits(const TInfiniteLifeField& Field, TBlockKey Key) {
    TBlockBits bits;
    ForEachBlockIn(Field, {Key.X, Key.Y, Key.X, Key.Y}, [&](TBlockKey, const TLifeBlock& Block) {
        if (Block.Population > 0)
            bits.assign(Block.Bits, Block.Bits + BlockBitsBytes);
    });
    return bits;
}

void WriteBlockBits(TInfiniteLifeField& Field, TBlockKey Key, const TBlockBits& Bits) {
    static const uint8_t deadRow[BlockRowBytes] = {};
    const int32_t left = Key.X * BlockSize;
    const int32_t top = Key.Y * BlockSize;
    for (int32_t row = 0; row < BlockSize; ++row) {
        const uint8_t* cells = Bits.empty() ? deadRow : Bits.data() + row * BlockRowBytes;
        Field.WriteRowSpan(cells, left, top + row, BlockSize);
    }
}

void TFieldSnapshot::Take(const TInfiniteLifeField& Field) {
    FBlocks.clear();
    ForEachBlockIn(Field, WholeBoard, [&](TBlockKey Key, const TLifeBlock& Block) {
        if (Block.Population > 0)
            FBlocks.emplace_back(Key, TBlockBits(Block.Bits, Block.Bits + BlockBitsBytes));
    });
}

void TFieldSnapshot::Restore(TInfiniteLifeField& Field) const {
    Field.ClearField();
    for (const auto& [key, bits] : FBlocks)
        WriteBlockBits(Field, key, bits);
}

int64_t TFieldSnapshot::MemoryBytes() const {
    return static_cast<int64_t>(FBlocks.capacity() * sizeof(FBlocks[0]) +
                                FBlocks.size() * BlockBitsBytes);
}
