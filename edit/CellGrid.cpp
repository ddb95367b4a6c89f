/*
 * Stores a bit grid row by row in whole bytes, and turns or mirrors it bytewise rather than cell
 * by cell. Both quarter turns mirror the grid along its diagonal and then flip the result, so they
 * share the flip code. The padding bits that end a row must stay 0, because the live count and the
 * comparison of grids take in whole bytes.
 */
#include "CellGrid.h"

#include "Common.h"

#include <bit>
#include <cstring>
#include <string>

TCellGrid::TCellGrid(int64_t Width, int64_t Height) {
    if (Width < 0 || Height < 0 || Width * Height > MaxGridCells ||
        (Width > 0 && Height > 0 && (Width > INT32_MAX || Height > INT32_MAX)))
        throw TQuorvanError("The area of " + std::to_string(Width) + " x " +
                            std::to_string(Height) + " cells is too large: at most " +
                            std::to_string(MaxGridCells) + " cells at once");
    FWidth = static_cast<int32_t>(Width);
    FHeight = static_cast<int32_t>(Height);
    // Width 10 gives 2 bytes a row; the last 6 bits are padding.
    FRowBytes = static_cast<int32_t>((Width + 7) / 8);
    FBits.assign(static_cast<size_t>(FRowBytes) * static_cast<size_t>(FHeight), 0);
}

void TCellGrid::SetCell(int32_t X, int32_t Y, bool Live) {
    // X and Y must lie inside the grid; nothing checks them here. X = 10 is byte 1, mask 0x20.
    uint8_t& byte = Row(Y)[X >> 3];
    const auto mask = static_cast<uint8_t>(0x80u >> (X & 7));
    byte = static_cast<uint8_t>(Live ? byte | mask : byte & ~mask);
}

void TCellGrid::ClearPastWidth() {
    if (FWidth % 8 == 0)
        return;
    // Width 10 keeps the top two bits (0xC0). Multiples of 8 have left above: a shift by 8 would
    // wipe a byte full of cells.
    const auto keep = static_cast<uint8_t>(0xffu << (8 - FWidth % 8));
    for (int32_t y = 0; y < FHeight; ++y)
        Row(y)[FRowBytes - 1] &= keep;
}

int64_t TCellGrid::LiveCount() const {
    int64_t count = 0;
    for (uint8_t byte : FBits)
        count += std::popcount(byte);
    return count;
}

namespace {

// The 8 x 8 bits of Rows (one byte each, Stride apart) transposed: bit k of
// row r goes to bit r of row k, counting bits from the top.
void Transpose8(const uint8_t* Rows, size_t Stride, uint8_t (&Out)[8]) {
    // Row 0 ends up in the top byte. The steps exchange single bits, then 2 x 2 and 4 x 4 blocks
    // across the diagonal: 0x40 in row 0 becomes 0x80 in row 1 at the first step.
    uint64_t value = 0;
    for (int row = 0; row < 8; ++row)
        value = (value << 8) | Rows[row * Stride];
    // The three exchange steps of the classic 8 x 8 bit transpose.
    uint64_t swap = (value ^ (value >> 7)) & 0x00AA00AA00AA00AAull;
    value ^= swap ^ (swap << 7);
    swap = (value ^ (value >> 14)) & 0x0000CCCC0000CCCCull;
    value ^= swap ^ (swap << 14);
    swap = (value ^ (value >> 28)) & 0x00000000F0F0F0F0ull;
    value ^= swap ^ (swap << 28);
    for (int row = 7; row >= 0; --row) {
        Out[row] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// The grid mirrored along its main diagonal (cell (x, y) to (y, x)), eight
// by eight cells at a time: a quarter turn is this and a flip.
TCellGrid Transposed(const TCellGrid& Grid) {
    TCellGrid result(Grid.Height(), Grid.Width());
    if (Grid.RowBytes() == 0)
        return result;
    const int32_t paddedHeight = (Grid.Height() + 7) / 8 * 8;
    std::vector<uint8_t> tile(static_cast<size_t>(Grid.RowBytes()) * 8);
    for (int32_t top = 0; top < paddedHeight; top += 8) {
        // Eight source rows, the missing ones below the grid dead.
        std::memset(tile.data(), 0, tile.size());
        // With 10 rows the second tile gets rows 8 and 9; the cleared rest keeps rows of the first
        // tile from showing up again.
        for (int32_t row = 0; row < 8 && top + row < Grid.Height(); ++row)
            std::memcpy(tile.data() + static_cast<size_t>(row) * Grid.RowBytes(),
                        Grid.Row(top + row), static_cast<size_t>(Grid.RowBytes()));
        for (int32_t byte = 0; byte < Grid.RowBytes(); ++byte) {
            uint8_t out[8];
            Transpose8(tile.data() + byte, static_cast<size_t>(Grid.RowBytes()), out);
            // Each source column becomes a result row, so padding columns must be skipped: the
            // result has no row for them.
            for (int32_t bit = 0; bit < 8 && byte * 8 + bit < Grid.Width(); ++bit)
                result.Row(byte * 8 + bit)[top / 8] = out[bit];
        }
    }
    result.ClearPastWidth();
    return result;
}

uint8_t ReverseBits(uint8_t Byte) {
    // Swaps nibbles, then pairs, then neighbours: 0x01 becomes 0x10, 0x40 and 0x80.
    Byte = static_cast<uint8_t>((Byte & 0xF0u) >> 4 | (Byte & 0x0Fu) << 4);
    Byte = static_cast<uint8_t>((Byte & 0xCCu) >> 2 | (Byte & 0x33u) << 2);
    return static_cast<uint8_t>((Byte & 0xAAu) >> 1 | (Byte & 0x55u) << 1);
}

} // namespace

TCellGrid FlipHorizontally(const TCellGrid& Grid) {
    TCellGrid result(Grid.Width(), Grid.Height());
    const int32_t bytes = Grid.RowBytes();
    // Reversing the padded row leaves the padding at the left: shift it out.
    const int32_t shift = bytes * 8 - Grid.Width();
    for (int32_t y = 0; y < Grid.Height(); ++y) {
        const uint8_t* source = Grid.Row(y);
        uint8_t* target = result.Row(y);
        for (int32_t index = 0; index < bytes; ++index)
            target[index] = ReverseBits(source[bytes - 1 - index]);
        if (shift == 0)
            continue;
        // Going left to right, the next byte is still unshifted when its top bits are borrowed. At
        // width 10 the shift is 6: cell 0, reversed to bit 15, lands on 9. Zeros enter at the
        // right, so the padding stays clear.
        for (int32_t index = 0; index < bytes; ++index) {
            const uint32_t next = index + 1 < bytes ? target[index + 1] : 0u;
            target[index] =
                static_cast<uint8_t>((uint32_t{target[index]} << shift) | (next >> (8 - shift)));
        }
    }
    return result;
}

TCellGrid FlipVertically(const TCellGrid& Grid) {
    TCellGrid result(Grid.Width(), Grid.Height());
    if (Grid.RowBytes() == 0)
        return result;
    for (int32_t y = 0; y < Grid.Height(); ++y)
        std::memcpy(result.Row(Grid.Height() - 1 - y), Grid.Row(y),
                    static_cast<size_t>(Grid.RowBytes()));
    return result;
}

TCellGrid RotateClockwise(const TCellGrid& Grid) {
    // Cell (x, y) goes to (y, x), then to (Height - 1 - y, x): the top left corner ends at the top
    // right.
    return FlipHorizontally(Transposed(Grid));
}

TCellGrid RotateAnticlockwise(const TCellGrid& Grid) {
    // Here (x, y) ends at (y, Width - 1 - x), the top left corner at the bottom left.
    return FlipVertically(Transposed(Grid));
}
