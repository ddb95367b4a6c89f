#include "RowReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

uint64_t LoadBigEndian(const uint8_t* Bytes) {
    uint64_t word = 0;
    for (int32_t index = 0; index < 8; ++index)
        word = (word << 8) | Bytes[index];
    return word;
}

void StoreBigEndian(uint8_t* Bytes, uint64_t Word) {
    for (int32_t index = 7; index >= 0; --index, Word >>= 8)
        Bytes[index] = static_cast<uint8_t>(Word);
}

} // namespace

TRowReader::TRowReader(const TInfiniteLifeField& Field, int32_t NCells)
    : FField(Field), FBytes((std::max(NCells, 0) + 7) / 8),
      FGathered(static_cast<size_t>(FBytes) + BlockRowBytes + 1),
      FRow(static_cast<size_t>(FBytes) + 1) {}

const TLifeLine* TRowReader::FindLine(int32_t Key) const {
    int32_t low = 0;
    int32_t high = FField.LineCount();
    while (low < high) {
        const int32_t middle = (low + high) / 2;
        if (FField.Line(static_cast<int16_t>(middle)).Key < Key)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < FField.LineCount() && FField.Line(static_cast<int16_t>(low)).Key == Key)
        return &FField.Line(static_cast<int16_t>(low));
    return nullptr;
}

// Copies the block rows from block FirstKey on, each block's 16 bytes or
// zeros where a block is missing, until FGathered is full.
void TRowReader::Gather(const TLifeLine& Line, int64_t FirstKey, int32_t RowInBlock) {
    TLifeBlock* const* blocks = Line.MassBlocks;
    const TLifeBlock* const* slot =
        std::lower_bound(blocks, blocks + Line.BlockCount, FirstKey,
                         [](const TLifeBlock* Block, int64_t Key) { return Block->Key < Key; });
    const TLifeBlock* const* end = blocks + Line.BlockCount;
    const size_t rowOffset = static_cast<size_t>(RowInBlock) * BlockRowBytes;
    int64_t key = FirstKey;
    for (size_t offset = 0; offset < FGathered.size(); offset += BlockRowBytes, ++key) {
        const size_t count = std::min<size_t>(BlockRowBytes, FGathered.size() - offset);
        if (slot != end && (*slot)->Key == key) {
            std::memcpy(&FGathered[offset], (*slot)->Bits + rowOffset, count);
            ++slot;
        } else {
            std::memset(&FGathered[offset], 0, count);
        }
    }
}

// Hot path: one search for the line, one for the first block, then straight copies.
const uint8_t* TRowReader::Read(int64_t X, int64_t Y) {
    const bool onBoard =
        Y >= std::numeric_limits<int32_t>::min() && Y <= std::numeric_limits<int32_t>::max();
    const int32_t rowKey = onBoard ? TInfiniteLifeField::BlockKeyOf(static_cast<int32_t>(Y)) : 0;
    const TLifeLine* line = onBoard ? FindLine(rowKey) : nullptr;
    if (line == nullptr || line->BlockCount == 0) {
        std::fill(FRow.begin(), FRow.end(), 0);
        return FRow.data();
    }
    const int64_t columnKey = X >> 7; // rounds towards minus infinity
    const int32_t rowInBlock = static_cast<int32_t>(Y - int64_t{rowKey} * 128);
    const int32_t column = static_cast<int32_t>(X - columnKey * 128);
    const int32_t shift = column % 8;
    const int32_t byteOffset = column / 8;

    Gather(*line, columnKey, rowInBlock);
    const uint8_t* source = FGathered.data() + byteOffset;
    if (shift == 0) {
        std::memcpy(FRow.data(), source, static_cast<size_t>(FBytes));
    } else {
        // Eight bytes at a time as one big-endian word, then the rest bytewise.
        int32_t index = 0;
        for (; index + 8 <= FBytes; index += 8) {
            const uint64_t word = LoadBigEndian(source + index);
            const uint64_t shifted = (word << shift) | (source[index + 8] >> (8 - shift));
            StoreBigEndian(FRow.data() + index, shifted);
        }
        for (; index < FBytes; ++index)
            FRow[index] =
                static_cast<uint8_t>((source[index] << shift) | (source[index + 1] >> (8 - shift)));
    }
    return FRow.data();
}
