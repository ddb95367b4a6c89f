// Reads cell rows of a field for drawing: the same bits as ReadRowSpan, but
// for any width and found through the sorted storage in one search per row,
// so that redrawing a whole view every generation stays cheap.
#pragma once

#include "InfField.h"

#include <cstdint>
#include <vector>

class TRowReader {
public:
    // Rows of NCells cells (NCells >= 0); every cell of the row is exact.
    TRowReader(const TInfiniteLifeField& Field, int32_t NCells);

    // Row Y from column X on, cell (X, Y) in bit 7 of byte 0; (NCells + 7) / 8 bytes.
    // 64-bit, so that a view reaching past the board's edge reads dead cells
    // there instead of wrapping around to the other edge.
    const uint8_t* Read(int64_t X, int64_t Y);

private:
    const TLifeLine* FindLine(int32_t Key) const;
    void Gather(const TLifeLine& Line, int64_t FirstKey, int32_t RowInBlock);

    const TInfiniteLifeField& FField;
    int32_t FBytes;
    std::vector<uint8_t> FGathered; // the block bytes from the byte boundary at or left of X
    std::vector<uint8_t> FRow;
};
