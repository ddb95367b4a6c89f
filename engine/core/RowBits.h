// A row of cells as bits, eight to a byte, the leftmost cell in the top bit
// of the first byte: how the view draws cell rows and the editor's grids
// hold them, filled from the runs the interface visits. Standard library only.
#pragma once

#include <cstdint>
#include <cstring>

// Sets the cells From .. From + Length - 1 (From >= 0, Length >= 1) of Row.
// Hot path of drawing: a run costs a few byte operations however it lies.
inline void SetBitRun(uint8_t* Row, int64_t From, int64_t Length) {
    const int64_t last = From + Length - 1;
    const int64_t firstByte = From >> 3;
    const int64_t lastByte = last >> 3;
    const auto head = static_cast<uint8_t>(0xFFu >> (From & 7));
    const auto tail = static_cast<uint8_t>(0xFFu << (7 - (last & 7)));
    if (firstByte == lastByte) {
        Row[firstByte] |= static_cast<uint8_t>(head & tail);
        return;
    }
    Row[firstByte] |= head;
    std::memset(Row + firstByte + 1, 0xFF, static_cast<size_t>(lastByte - firstByte - 1));
    Row[lastByte] |= tail;
}
