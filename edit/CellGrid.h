// A dense rectangle of cells, eight to a byte in the field's bit order (the
// leftmost cell in the top bit), as the selection, the clipboard and the
// floating paste hold them; and the quarter turns and mirror images of one.
// Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Most cells a grid may hold (128 MB of bits): larger selections are refused.
constexpr int64_t MaxGridCells = int64_t{1} << 30;

class TCellGrid {
public:
    TCellGrid() = default;
    // Width x Height dead cells; TQuorvanError beyond MaxGridCells or for a
    // negative size.
    TCellGrid(int64_t Width, int64_t Height);

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    int32_t RowBytes() const { return FRowBytes; }
    // Row Y's bytes; the bits past Width are 0 and stay so.
    uint8_t* Row(int32_t Y) { return FBits.data() + static_cast<size_t>(Y) * FRowBytes; }
    const uint8_t* Row(int32_t Y) const {
        return FBits.data() + static_cast<size_t>(Y) * FRowBytes;
    }
    bool Cell(int32_t X, int32_t Y) const { return (Row(Y)[X >> 3] & (0x80u >> (X & 7))) != 0; }
    void SetCell(int32_t X, int32_t Y, bool Live);
    // Clears the bits past Width in every row, after rows were written whole.
    void ClearPastWidth();
    int64_t LiveCount() const;
    bool operator==(const TCellGrid&) const = default;

private:
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int32_t FRowBytes = 0;
    std::vector<uint8_t> FBits;
};

// The grid turned a quarter clockwise: its left column becomes the top row.
TCellGrid RotateClockwise(const TCellGrid& Grid);
// The grid turned a quarter anticlockwise: its top row becomes the left column.
TCellGrid RotateAnticlockwise(const TCellGrid& Grid);
// Left and right exchanged.
TCellGrid FlipHorizontally(const TCellGrid& Grid);
// Top and bottom exchanged.
TCellGrid FlipVertically(const TCellGrid& Grid);
