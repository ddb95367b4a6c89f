#include "life_kernel.h"

#include <cstdlib>
#include <cstring>

uint8_t BitCount[256];
uint32_t TripleSum[1024];
uint16_t RuleTable[4][256];

namespace {

bool TablesBuilt = false;
bool ReleaseRegistered = false;

// The shifted copies of the rows above, at and below the row being computed.
// Outside the bytes a generation writes they hold zeros.
uint8_t RowBuffers[3][KernelMaxWidth + 1];

void FillBitCount() {
    for (int value = 0; value < 256; ++value) {
        int bits = 0;
        for (int bit = 0; bit < 8; ++bit)
            bits += (value >> bit) & 1;
        BitCount[value] = static_cast<uint8_t>(bits);
    }
}

void FillRuleTables() {
    for (int index = 0; index < 256; ++index) {
        const int low = index & 15;
        const int high = index >> 4;
        int entry = 0;
        if (low == 3)
            entry |= 0x001;
        if (high == 3)
            entry |= 0x002;
        if (low == 4)
            entry |= 0x100;
        if (high == 4)
            entry |= 0x200;
        for (int table = 0; table < 4; ++table)
            RuleTable[table][index] = static_cast<uint16_t>(entry << (2 * table));
    }
}

void FillTripleSum() {
    for (uint32_t index = 0; index < 1024; ++index) {
        uint32_t packed = 0;
        for (uint32_t field = 0; field < 8; ++field) {
            const uint32_t count = ((index >> field) & 1) + ((index >> (field + 1)) & 1) +
                                   ((index >> (field + 2)) & 1);
            packed |= count << (4 * field);
        }
        TripleSum[index] = packed;
    }
}

// Writes bytes Left .. Left + Span of the shifted row from row bytes
// Left .. Left + Span - 1; the row's other bytes are known to be zero.
void WriteShiftedRow(uint8_t* Shifted, const uint8_t* Row, int16_t Left, int16_t Span) {
    uint32_t previous = 0;
    for (int16_t byte = Left; byte < Left + Span; ++byte) {
        Shifted[byte] = static_cast<uint8_t>((previous << 1) | (Row[byte] >> 7));
        previous = Row[byte];
    }
    Shifted[Left + Span] = static_cast<uint8_t>(previous << 1);
}

int16_t Min3(int16_t A, int16_t B, int16_t C) {
    const int16_t smaller = A < B ? A : B;
    return smaller < C ? smaller : C;
}

} // namespace

void BuildKernelTables() {
    if (TablesBuilt)
        return;
    FillBitCount();
    FillRuleTables();
    FillTripleSum();
    TablesBuilt = true;
    if (!ReleaseRegistered) {
        std::atexit(ReleaseKernelTables);
        ReleaseRegistered = true;
    }
}

void ReleaseKernelTables() {
    TablesBuilt = false;
    std::memset(RowBuffers, 0, sizeof RowBuffers);
}

bool KernelTablesBuilt() {
    return TablesBuilt;
}

void TrimRowBounds(const uint8_t* Plane, TRowBound* Bounds, int16_t R, int16_t W) {
    for (int16_t rowIndex = 0; rowIndex < R; ++rowIndex) {
        TRowBound& bound = Bounds[rowIndex];
        if (bound.Left >= W)
            continue;
        const uint8_t* row = Plane + rowIndex * W;
        int16_t left = bound.Left;
        while (left < W && row[left] == 0)
            ++left;
        bound.Left = left;
        if (left >= W) {
            bound.Right = W;
            continue;
        }
        // Byte Left is live, so the downward scan stops at it at the latest.
        int16_t last = static_cast<int16_t>(W - bound.Right - 1);
        while (last > left && row[last] == 0)
            --last;
        bound.Right = static_cast<int16_t>(W - 1 - last);
    }
}

// Hot path: called for every row of every plane in every generation.
void NextGeneration(uint8_t* Plane, TRowBound* Bounds, int16_t R, int16_t W) {
    uint8_t* above = RowBuffers[0];
    uint8_t* at = RowBuffers[1];
    uint8_t* below = RowBuffers[2];
    std::memset(RowBuffers, 0, sizeof RowBuffers);

    int16_t leftPrev = W, rightPrev = W, spanPrev = 0;
    int16_t leftHere = Bounds[0].Left, rightHere = Bounds[0].Right;
    int16_t spanHere = static_cast<int16_t>(W - leftHere - rightHere);
    if (spanHere > 0)
        WriteShiftedRow(below, Plane, leftHere, spanHere);
    else
        spanHere = 0;
    Bounds[R] = TRowBound{W, W};

    for (int16_t rowIndex = 0; rowIndex < R; ++rowIndex) {
        uint8_t* const freed = above;
        above = at;
        at = below;
        below = freed;

        // Row i + 1 is shifted before row i is overwritten; rows i - 1 and i
        // are read from the buffers only, so the update in place is safe.
        const int16_t leftNext = Bounds[rowIndex + 1].Left;
        const int16_t rightNext = Bounds[rowIndex + 1].Right;
        int16_t spanNext = static_cast<int16_t>(W - leftNext - rightNext);
        if (spanNext > 0)
            WriteShiftedRow(below, Plane + (rowIndex + 1) * W, leftNext, spanNext);
        else
            spanNext = 0;

        int16_t low = Min3(leftPrev, leftHere, leftNext);
        int16_t high = Min3(rightPrev, rightHere, rightNext);
        if (low < W) {
            // One byte more on each side holds the cells born next to the live bytes.
            if (low > 0)
                --low;
            if (high > 0)
                --high;
            RowKernel(above, at, below, Plane + rowIndex * W, low,
                      static_cast<int16_t>(W - low - high));
        }
        Bounds[rowIndex] = TRowBound{low, high};

        if (spanPrev > 0)
            std::memset(above + leftPrev, 0, static_cast<size_t>(spanPrev + 1));
        leftPrev = leftHere;
        rightPrev = rightHere;
        spanPrev = spanHere;
        leftHere = leftNext;
        rightHere = rightNext;
        spanHere = spanNext;
    }
}

// Hot path: eight cells per iteration through three sums and four rule lookups.
void RowKernel(const uint8_t* A, const uint8_t* B, const uint8_t* C, uint8_t* Dst, int16_t Start,
               int16_t Count) {
    const int16_t end = static_cast<int16_t>(Start + Count);
    for (int16_t byte = Start; byte < end; ++byte) {
        const uint32_t windowA = ((A[byte] & 3u) << 8) | A[byte + 1];
        const uint32_t windowB = ((B[byte] & 3u) << 8) | B[byte + 1];
        const uint32_t windowC = ((C[byte] & 3u) << 8) | C[byte + 1];
        // Each 4-bit field is at most 9, so the fields never carry into each other.
        const uint32_t sum = TripleSum[windowA] + TripleSum[windowB] + TripleSum[windowC];
        const uint32_t result = RuleTable[0][sum & 0xFF] | RuleTable[1][(sum >> 8) & 0xFF] |
                                RuleTable[2][(sum >> 16) & 0xFF] | RuleTable[3][sum >> 24];
        const uint32_t centre = ((B[byte] & 1u) << 7) | (B[byte + 1] >> 1);
        Dst[byte] = static_cast<uint8_t>((result & 0xFF) | ((result >> 8) & centre));
    }
}

int16_t CountPlane(const uint8_t* P) {
    int32_t total = 0;
    for (int row = 0; row < 128; ++row) {
        const uint8_t* bytes = P + row * 18;
        for (int byte = 0; byte < 16; ++byte)
            total += BitCount[bytes[byte]];
    }
    return static_cast<int16_t>(total);
}
