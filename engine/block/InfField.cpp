#include "InfField.h"

#include "RuleCircuit.h"

#include "BlockIdentity.h"
#include "LifeFastKernel.h"
#include "life_kernel.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr int16_t GrowthSlots = 10;

int32_t SlotBytes(int16_t Slots) {
    return static_cast<int32_t>(Slots * sizeof(void*));
}

// First coordinate of the block with this key plus Offset; cannot leave the
// 32-bit range for a valid key, written unsigned to say so.
int32_t CellOf(int32_t Key, int32_t Offset) {
    return static_cast<int32_t>(static_cast<uint32_t>(Key) * 128u + static_cast<uint32_t>(Offset));
}

// Index of the first key >= Key among Keys(0 .. Count - 1), and whether it equals Key.
template <typename TEntry>
bool FindSorted(TEntry* const* Entries, int16_t Count, int32_t Key, int16_t& Index) {
    int16_t low = 0;
    int16_t high = Count;
    while (low < high) {
        const int16_t middle = static_cast<int16_t>(low + (high - low) / 2);
        if (Entries[middle]->Key < Key)
            low = static_cast<int16_t>(middle + 1);
        else
            high = middle;
    }
    Index = low;
    return low < Count && Entries[low]->Key == Key;
}

// First and last row of a block holding a live cell; the block must have one.
int32_t FirstLiveRow(const TLifeBlock& Block) {
    for (int32_t row = 0; row < BlockSize; ++row)
        for (int32_t byte = 0; byte < BlockRowBytes; ++byte)
            if (Block.Bits[row * BlockRowBytes + byte] != 0)
                return row;
    return BlockSize - 1;
}

int32_t LastLiveRow(const TLifeBlock& Block) {
    for (int32_t row = BlockSize - 1; row >= 0; --row)
        for (int32_t byte = 0; byte < BlockRowBytes; ++byte)
            if (Block.Bits[row * BlockRowBytes + byte] != 0)
                return row;
    return 0;
}

// The 16 bytes of all rows or-ed together: which columns hold a live cell.
void LiveColumns(const TLifeBlock& Block, uint8_t (&Columns)[BlockRowBytes]) {
    std::memset(Columns, 0, sizeof Columns);
    for (int32_t row = 0; row < BlockSize; ++row)
        for (int32_t byte = 0; byte < BlockRowBytes; ++byte)
            Columns[byte] |= Block.Bits[row * BlockRowBytes + byte];
}

int32_t FirstLiveColumn(const TLifeBlock& Block) {
    uint8_t columns[BlockRowBytes];
    LiveColumns(Block, columns);
    for (int32_t byte = 0; byte < BlockRowBytes; ++byte)
        if (columns[byte] != 0)
            return byte * 8 + std::countl_zero(columns[byte]);
    return BlockSize - 1;
}

int32_t LastLiveColumn(const TLifeBlock& Block) {
    uint8_t columns[BlockRowBytes];
    LiveColumns(Block, columns);
    for (int32_t byte = BlockRowBytes - 1; byte >= 0; --byte)
        if (columns[byte] != 0)
            return byte * 8 + 7 - std::countr_zero(columns[byte]);
    return 0;
}

const TLifeBlock* FirstLiveBlock(const TLifeLine& Line) {
    for (int16_t index = 0; index < Line.BlockCount; ++index)
        if (Line.MassBlocks[index]->Population > 0)
            return Line.MassBlocks[index];
    return nullptr;
}

const TLifeBlock* LastLiveBlock(const TLifeLine& Line) {
    for (int16_t index = static_cast<int16_t>(Line.BlockCount - 1); index >= 0; --index)
        if (Line.MassBlocks[index]->Population > 0)
            return Line.MassBlocks[index];
    return nullptr;
}

void WidenRange(TRowRange& Range, int32_t Row) {
    Range.Top = static_cast<int16_t>(MinLong(Range.Top, Row));
    Range.Bottom = static_cast<int16_t>(MaxLong(Range.Bottom, Row));
}

// Row ranges that take in a live cell at (Column, Row) of the block.
void WidenRows(TLifeBlock& Block, int32_t Row, int32_t Column) {
    WidenRange(Block.LiveRows, Row);
    if (Column < 8)
        WidenRange(Block.LeftEdgeRows, Row);
    if (Column >= BlockSize - 8)
        WidenRange(Block.RightEdgeRows, Row);
}

} // namespace

int32_t TInfiniteLifeField::FieldCount = 0;
uint8_t* TInfiniteLifeField::WorkPlane = nullptr;
TRowBound* TInfiniteLifeField::RowBounds = nullptr;
std::shared_ptr<TStepShared> TInfiniteLifeField::FStepShared;
TInfiniteLifeField::TStepCounts TInfiniteLifeField::FStepCounts{0, 0};

TInfiniteLifeField::TInfiniteLifeField() : FLineCount(0), FLineCapacity(0), MassLines(nullptr) {
    CreateObject();
    try {
        void* lines = nullptr;
        ResizeMem(lines, 0, SlotBytes(GrowthSlots));
        MassLines = static_cast<TLifeLine**>(lines);
        FLineCapacity = GrowthSlots;
    } catch (...) {
        DestroyObject();
        throw;
    }
}

TInfiniteLifeField::TInfiniteLifeField(THidden)
    : FLineCount(0), FLineCapacity(0), MassLines(nullptr), FHidden(true) {
    void* lines = nullptr;
    ResizeMem(lines, 0, SlotBytes(GrowthSlots));
    MassLines = static_cast<TLifeLine**>(lines);
    FLineCapacity = GrowthSlots;
}

TInfiniteLifeField::~TInfiniteLifeField() {
    ClearField();
    void* lines = MassLines;
    ResizeMem(lines, SlotBytes(FLineCapacity), 0);
    MassLines = nullptr;
    FLineCapacity = 0;
    if (!FHidden)
        DestroyObject();
}

void TInfiniteLifeField::CreateObject() {
    if (FieldCount == 0) {
        std::unique_ptr<uint8_t[]> plane(new uint8_t[MaxWordRows * WordPlaneRowBytes]);
        std::unique_ptr<TRowBound[]> bounds(new TRowBound[MaxWordRows + 1]);
        WorkPlane = plane.release();
        RowBounds = bounds.release();
    }
    ++FieldCount;
}

void TInfiniteLifeField::DestroyObject() {
    --FieldCount;
    if (FieldCount < 0)
        throw TQuorvanError("Program error at TInfiniteLifeField.DestroyObject");
    if (FieldCount == 0) {
        delete[] WorkPlane;
        delete[] RowBounds;
        FStepShared.reset();
        WorkPlane = nullptr;
        RowBounds = nullptr;
    }
}

// Frees a line that is in no field, with its block slots (not the blocks).
void TInfiniteLifeField::DeleteLine(TLifeLine* Line) {
    void* slots = Line->MassBlocks;
    ResizeMem(slots, SlotBytes(Line->BlockCapacity), 0);
    delete Line;
}

int32_t TInfiniteLifeField::InstanceCount() {
    return FieldCount;
}

bool TInfiniteLifeField::WorkBuffersAllocated() {
    return WorkPlane != nullptr && RowBounds != nullptr;
}

bool TInfiniteLifeField::FindLine(int32_t Key, int16_t& Index) const {
    return FindSorted(MassLines, FLineCount, Key, Index);
}

bool TInfiniteLifeField::FindBlock(int16_t LineIndex, int32_t Key, int16_t& Index) const {
    const TLifeLine& line = *MassLines[LineIndex];
    return FindSorted(line.MassBlocks, line.BlockCount, Key, Index);
}

void TInfiniteLifeField::InsertIndexAtMassLines(int16_t Index) {
    if (FLineCount >= MassLimit)
        throw TLimitError(
            lkLines, "Error - TInfiniteLifeField.InsertIndexAtMassLines: Lines limit is out.",
            "at most " + std::to_string(MassLimit) + " rows of 128 x 128-cell blocks");
    Changed();
    if (FLineCount >= FLineCapacity) {
        void* lines = MassLines;
        const int16_t capacity = static_cast<int16_t>(FLineCapacity + GrowthSlots);
        ResizeMem(lines, SlotBytes(FLineCapacity), SlotBytes(capacity));
        MassLines = static_cast<TLifeLine**>(lines);
        FLineCapacity = capacity;
    }
    std::memmove(MassLines + Index + 1, MassLines + Index,
                 static_cast<size_t>(FLineCount - Index) * sizeof(TLifeLine*));
    ++FLineCount;
}

void TInfiniteLifeField::DeleteIndexAtMassLines(int16_t Index) {
    if (Index >= FLineCount)
        throw TQuorvanError("TInfiniteLifeField.DeleteIndexAtMassLines");
    Changed();
    --FLineCount;
    std::memmove(MassLines + Index, MassLines + Index + 1,
                 static_cast<size_t>(FLineCount - Index) * sizeof(TLifeLine*));
}

void TInfiniteLifeField::InsertIndexAtMassBlocks(int16_t IndexI, int16_t IndexJ) {
    TLifeLine& line = *MassLines[IndexI];
    if (line.BlockCount >= MassLimit)
        throw TLimitError(
            lkBlocks, "Error - TInfiniteLifeField.InsertIndexAtMassBlocks: Blocks limit is out.",
            "at most " + std::to_string(MassLimit) + " blocks of 128 x 128 cells in one block row");
    Changed();
    if (line.BlockCount >= line.BlockCapacity) {
        void* slots = line.MassBlocks;
        const int16_t capacity = static_cast<int16_t>(line.BlockCapacity + GrowthSlots);
        ResizeMem(slots, SlotBytes(line.BlockCapacity), SlotBytes(capacity));
        line.MassBlocks = static_cast<TLifeBlock**>(slots);
        line.BlockCapacity = capacity;
    }
    // The step appends at the end, where nothing moves.
    if (IndexJ < line.BlockCount)
        std::memmove(line.MassBlocks + IndexJ + 1, line.MassBlocks + IndexJ,
                     static_cast<size_t>(line.BlockCount - IndexJ) * sizeof(TLifeBlock*));
    ++line.BlockCount;
}

void TInfiniteLifeField::DeleteIndexAtMassBlocks(int16_t IndexI, int16_t IndexJ) {
    if (IndexI >= FLineCount)
        throw TQuorvanError("TInfiniteLifeField.DeleteIndexAtMassBlocks - IndexI");
    TLifeLine& line = *MassLines[IndexI];
    if (IndexJ >= line.BlockCount)
        throw TQuorvanError("TInfiniteLifeField.DeleteIndexAtMassBlocks - IndexJ");
    Changed();
    --line.BlockCount;
    std::memmove(line.MassBlocks + IndexJ, line.MassBlocks + IndexJ + 1,
                 static_cast<size_t>(line.BlockCount - IndexJ) * sizeof(TLifeBlock*));
}

// The new line is built first, so a failed allocation or the limit leaves the field unchanged.
void TInfiniteLifeField::InsertLine(int16_t Index, int32_t Key) {
    TLifeLine* line = new TLifeLine{Key, 0, 0, nullptr};
    try {
        void* slots = nullptr;
        ResizeMem(slots, 0, SlotBytes(GrowthSlots));
        line->MassBlocks = static_cast<TLifeBlock**>(slots);
        line->BlockCapacity = GrowthSlots;
        InsertIndexAtMassLines(Index);
    } catch (...) {
        DeleteLine(line);
        throw;
    }
    MassLines[Index] = line;
}

TLifeBlock& TInfiniteLifeField::InsertRawBlock(int16_t LineIndex, int16_t BlockIndex, int32_t Key) {
    TLifeBlock* block = new TLifeBlock;
    block->Key = Key;
    GiveNewIdentities(*block);
    SetAllRows(*block);
    try {
        InsertIndexAtMassBlocks(LineIndex, BlockIndex);
    } catch (...) {
        delete block;
        throw;
    }
    MassLines[LineIndex]->MassBlocks[BlockIndex] = block;
    return *block;
}

void TInfiniteLifeField::InsertBlock(int16_t LineIndex, int16_t BlockIndex, int32_t Key) {
    TLifeBlock& block = InsertRawBlock(LineIndex, BlockIndex, Key);
    block.Population = 0;
    std::memset(block.Bits, 0, sizeof block.Bits);
    block.LiveRows = block.LeftEdgeRows = block.RightEdgeRows = NoRows;
}

void TInfiniteLifeField::InsertBlockOrDropEmptyLine(int16_t LineIndex, int16_t BlockIndex,
                                                    int32_t Key) {
    try {
        InsertBlock(LineIndex, BlockIndex, Key);
    } catch (...) {
        // A line is never stored without a block.
        if (MassLines[LineIndex]->BlockCount == 0)
            DeleteLineByIndex(LineIndex);
        throw;
    }
}

void TInfiniteLifeField::DeleteBlock(int16_t LineIndex, int16_t BlockIndex) {
    delete MassLines[LineIndex]->MassBlocks[BlockIndex];
    DeleteIndexAtMassBlocks(LineIndex, BlockIndex);
}

void TInfiniteLifeField::DeleteLineByIndex(int16_t Index) {
    TLifeLine* line = MassLines[Index];
    if (line->BlockCount != 0)
        throw TQuorvanError("Error - TInfiniteLifeField.DeleteLineByIndex");
    DeleteLine(line);
    DeleteIndexAtMassLines(Index);
}

void TInfiniteLifeField::SetCell(int32_t X, int32_t Y, uint8_t Value) {
    const int32_t rowKey = BlockKeyOf(Y);
    int16_t lineIndex;
    const bool lineFound = FindLine(rowKey, lineIndex);
    if (!lineFound)
        InsertLine(lineIndex, rowKey);

    const int32_t colKey = BlockKeyOf(X);
    int16_t blockIndex;
    if (!FindBlock(lineIndex, colKey, blockIndex)) {
        try {
            InsertBlock(lineIndex, blockIndex, colKey);
        } catch (...) {
            // A line is never stored without a block.
            if (!lineFound)
                DeleteLineByIndex(lineIndex);
            throw;
        }
    }

    TLifeBlock& block = *MassLines[lineIndex]->MassBlocks[blockIndex];
    const int32_t row = Y - CellOf(rowKey, 0);
    const int32_t column = X - CellOf(colKey, 0);
    uint8_t& byte = block.Bits[row * BlockRowBytes + column / 8];
    const uint8_t mask = static_cast<uint8_t>(128u >> (column % 8));
    const int32_t old = (byte & mask) != 0 ? 1 : 0;
    const int32_t live = Value != 0 ? 1 : 0;
    byte = static_cast<uint8_t>(live != 0 ? (byte | mask) : (byte & ~mask));
    block.Population += live - old;
    GiveNewIdentities(block);
    if (live != 0)
        WidenRows(block, row, column);
}

namespace {

// The cells Column .. Column + Count - 1 of a block row within one of its two
// 64-bit halves, read as a big-endian number so that the half's first column
// is the top bit.
uint64_t HalfMask(int32_t Column, int32_t Count, int32_t Half) {
    const int32_t start = Half * 64;
    const int32_t first = MaxLong(Column, start) - start;
    const int32_t end = MinLong(Column + Count, start + 64) - start;
    if (first >= end)
        return 0;
    return (~uint64_t{0} >> first) & (~uint64_t{0} << (64 - end));
}

// Set bits of Value. std::popcount is a library call on the baseline x86-64
// target; this is a few instructions in line, for the write of every run.
int32_t CountBits(uint64_t Value) {
    Value -= (Value >> 1) & 0x5555555555555555u;
    Value = (Value & 0x3333333333333333u) + ((Value >> 2) & 0x3333333333333333u);
    Value = (Value + (Value >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int32_t>((Value * 0x0101010101010101u) >> 56);
}

// Sets or clears Count cells from Column on in one row of Block, a half row
// at a time; returns by how much the block's population changes.
int32_t WriteRowPiece(TLifeBlock& Block, int32_t Row, int32_t Column, int32_t Count, bool Live) {
    int32_t change = 0;
    for (int32_t half = 0; half < 2; ++half) {
        const uint64_t mask = HalfMask(Column, Count, half);
        if (mask == 0)
            continue;
        uint8_t* bytes = Block.Bits + Row * BlockRowBytes + half * 8;
        const uint64_t old = LoadBigEndian64(bytes);
        if (Live) {
            change += CountBits(mask & ~old);
            StoreBigEndian64(old | mask, bytes);
        } else {
            change -= CountBits(mask & old);
            StoreBigEndian64(old & ~mask, bytes);
        }
    }
    return change;
}

} // namespace

bool TInfiniteLifeField::FindRunLine(int32_t Key, int16_t& Index) const {
    if (FRunLine < FLineCount && MassLines[FRunLine]->Key == Key) {
        Index = FRunLine;
        return true;
    }
    return FindLine(Key, Index);
}

bool TInfiniteLifeField::FindRunBlock(int16_t LineIndex, int32_t Key, int16_t& Index) const {
    const TLifeLine& line = *MassLines[LineIndex];
    if (FRunBlock < line.BlockCount && line.MassBlocks[FRunBlock]->Key == Key) {
        Index = FRunBlock;
        return true;
    }
    return FindBlock(LineIndex, Key, Index);
}

// One block per piece of the run: found once, or inserted where SetCell on
// the piece's first cell would insert it, then written whole. The next
// block of the run is the next slot of the line or belongs there, as keys
// increase; past the board's right edge the run goes on at the line's start.
void TInfiniteLifeField::SetCellRun(int32_t X, int32_t Y, int32_t Length, uint8_t Value) {
    if (Length <= 0)
        return;
    const int32_t rowKey = BlockKeyOf(Y);
    int16_t lineIndex;
    if (!FindRunLine(rowKey, lineIndex))
        InsertLine(lineIndex, rowKey);
    const int32_t row = Y - CellOf(rowKey, 0);
    const bool live = Value != 0;

    int32_t colKey = BlockKeyOf(X);
    int32_t column = X - CellOf(colKey, 0);
    int16_t blockIndex;
    bool found = FindRunBlock(lineIndex, colKey, blockIndex);
    int32_t remaining = Length;
    for (;;) {
        if (!found) {
            InsertBlockOrDropEmptyLine(lineIndex, blockIndex, colKey);
        }
        const TLifeLine& line = *MassLines[lineIndex];
        TLifeBlock& block = *line.MassBlocks[blockIndex];
        const int32_t count = MinLong(remaining, BlockSize - column);
        block.Population += WriteRowPiece(block, row, column, count, live);
        GiveNewIdentities(block);
        if (live) {
            WidenRows(block, row, column);
            WidenRows(block, row, column + count - 1);
        }
        remaining -= count;
        if (remaining == 0) {
            FRunLine = lineIndex;
            FRunBlock = blockIndex;
            return;
        }

        column = 0;
        if (colKey == MaxBlockKey) {
            colKey = MinBlockKey;
            blockIndex = 0;
        } else {
            ++colKey;
            ++blockIndex;
        }
        found = blockIndex < line.BlockCount && line.MassBlocks[blockIndex]->Key == colKey;
    }
}

void TInfiniteLifeField::ClearField() {
    FComputed.clear();
    FComputedBefore.clear();
    for (int16_t lineIndex = static_cast<int16_t>(FLineCount - 1); lineIndex >= 0; --lineIndex) {
        for (int16_t blockIndex = static_cast<int16_t>(MassLines[lineIndex]->BlockCount - 1);
             blockIndex >= 0; --blockIndex)
            DeleteBlock(lineIndex, blockIndex);
        DeleteLineByIndex(lineIndex);
    }
}

int32_t TInfiniteLifeField::CountFishes() const {
    const int64_t count = LiveCellCount();
    return count > INT32_MAX ? -1 : static_cast<int32_t>(count);
}

int64_t TInfiniteLifeField::LiveCellCount() const {
    int64_t sum = 0;
    for (int16_t lineIndex = 0; lineIndex < FLineCount; ++lineIndex) {
        const TLifeLine& line = *MassLines[lineIndex];
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex)
            sum += line.MassBlocks[blockIndex]->Population;
    }
    return sum;
}

void TInfiniteLifeField::ReadRowSpan(uint8_t* Buf, int32_t X, int32_t Y, int16_t NCells) const {
    const int32_t byteCount = (NCells + 7) / 8;
    if (byteCount <= 0)
        return;
    std::memset(Buf, 0, static_cast<size_t>(byteCount));
    const int32_t rowKey = BlockKeyOf(Y);
    int16_t lineIndex;
    if (!FindLine(rowKey, lineIndex))
        return;

    int32_t colKey = BlockKeyOf(X);
    const int32_t column = X - CellOf(colKey, 0);
    const int32_t shift = column % 8;
    const int32_t row = Y - CellOf(rowKey, 0);
    int32_t byteOffset = column / 8;
    int32_t remaining = byteCount;
    int32_t destination = 0;
    int32_t chunk = MinLong(BlockRowBytes - byteOffset, remaining);
    while (remaining > 0) {
        int16_t blockIndex;
        if (FindBlock(lineIndex, colKey, blockIndex)) {
            const TLifeBlock& block = *MassLines[lineIndex]->MassBlocks[blockIndex];
            std::memcpy(Buf + destination, block.Bits + row * BlockRowBytes + byteOffset,
                        static_cast<size_t>(chunk));
        }
        remaining -= chunk;
        destination += chunk;
        byteOffset = 0;
        ++colKey;
        chunk = MinLong(BlockRowBytes, remaining);
    }

    if (shift > 0) {
        for (int32_t index = 0; index < byteCount; ++index) {
            const uint32_t next = index + 1 < byteCount ? Buf[index + 1] : 0u;
            Buf[index] = static_cast<uint8_t>((static_cast<uint32_t>(Buf[index]) << shift) |
                                              (next >> (8 - shift)));
        }
    }
}

bool TInfiniteLifeField::GetBoundingBox(TLifeRect& Box) const {
    int16_t firstLine = -1;
    int16_t lastLine = -1;
    int32_t leftKey = INT32_MAX;
    int32_t rightKey = -INT32_MAX;
    for (int16_t lineIndex = 0; lineIndex < FLineCount; ++lineIndex) {
        const TLifeBlock* first = FirstLiveBlock(*MassLines[lineIndex]);
        if (first == nullptr)
            continue;
        if (firstLine < 0)
            firstLine = lineIndex;
        lastLine = lineIndex;
        leftKey = MinLong(leftKey, first->Key);
        rightKey = MaxLong(rightKey, LastLiveBlock(*MassLines[lineIndex])->Key);
    }
    if (firstLine < 0)
        return false;

    int32_t top = BlockSize;
    int32_t bottom = -1;
    const TLifeLine& topLine = *MassLines[firstLine];
    const TLifeLine& bottomLine = *MassLines[lastLine];
    for (int16_t index = 0; index < topLine.BlockCount; ++index)
        if (topLine.MassBlocks[index]->Population > 0)
            top = MinLong(top, FirstLiveRow(*topLine.MassBlocks[index]));
    for (int16_t index = 0; index < bottomLine.BlockCount; ++index)
        if (bottomLine.MassBlocks[index]->Population > 0)
            bottom = MaxLong(bottom, LastLiveRow(*bottomLine.MassBlocks[index]));

    // Only the edge blocks of each line can hold the leftmost or rightmost cell.
    int32_t left = BlockSize;
    int32_t right = -1;
    for (int16_t lineIndex = firstLine; lineIndex <= lastLine; ++lineIndex) {
        const TLifeBlock* first = FirstLiveBlock(*MassLines[lineIndex]);
        if (first == nullptr)
            continue;
        if (first->Key == leftKey)
            left = MinLong(left, FirstLiveColumn(*first));
        const TLifeBlock* last = LastLiveBlock(*MassLines[lineIndex]);
        if (last->Key == rightKey)
            right = MaxLong(right, LastLiveColumn(*last));
    }

    Box.Left = CellOf(leftKey, left);
    Box.Top = CellOf(topLine.Key, top);
    Box.Right = CellOf(rightKey, right);
    Box.Bottom = CellOf(bottomLine.Key, bottom);
    return true;
}

int64_t TInfiniteLifeField::MemoryBytes() const {
    int64_t bytes = SlotBytes(FLineCapacity);
    for (int16_t lineIndex = 0; lineIndex < FLineCount; ++lineIndex) {
        const TLifeLine& line = *MassLines[lineIndex];
        bytes += static_cast<int64_t>(sizeof(TLifeLine)) + SlotBytes(line.BlockCapacity) +
                 static_cast<int64_t>(line.BlockCount) * static_cast<int64_t>(sizeof(TLifeBlock));
    }
    return bytes + static_cast<int64_t>(FComputed.capacity() + FComputedBefore.capacity()) *
                       static_cast<int64_t>(sizeof(TComputedPosition));
}

TLifeBlock& TInfiniteLifeField::MutableBlock(int16_t LineIndex, int16_t BlockIndex) {
    TLifeBlock& block = *MassLines[LineIndex]->MassBlocks[BlockIndex];
    GiveNewIdentities(block);
    SetAllRows(block);
    return block;
}

// For a block whose cells were written: nothing about them is known. One new
// number serves the block and its edges, as an edge's identity is only ever
// compared with identities of the same edge.
void TInfiniteLifeField::GiveNewIdentities(TLifeBlock& Block) {
    Changed();
    const uint64_t identity = TBlockIdentity::New();
    Block.Identity = identity;
    for (uint64_t& edge : Block.EdgeIdentity)
        edge = identity;
}

void TInfiniteLifeField::Changed() {
    FVersion = TBlockIdentity::New();
}

void TInfiniteLifeField::SetRule(const TLifeRule& Rule) {
    const bool newGrid = Rule.Grid() != FRule.Grid();
    if (Rule.Table() == FRule.Table()) {
        FRule = Rule;
        if (newGrid)
            ClipToGrid();
        return;
    }
    TRulePhases phases(Rule);
    const auto circuit = [&](bool Odd) -> std::shared_ptr<const TRuleCircuit> {
        const TLifeRule& step = phases.From(Odd);
        return step.HasConwayTable() ? nullptr : std::make_shared<const TRuleCircuit>(step);
    };
    std::shared_ptr<const TRuleCircuit> even = circuit(false);
    std::shared_ptr<const TRuleCircuit> odd = phases.Alternates() ? circuit(true) : even;
    FRule = Rule;
    FPhases = std::move(phases);
    FCircuits[0] = std::move(even);
    FCircuits[1] = std::move(odd);
    FCircuit = FCircuits[0];
    FComputed.clear();
    FComputedBefore.clear();
    Changed();
    if (newGrid)
        ClipToGrid();
}

int16_t TInfiniteLifeField::MostPassGenerations() const {
    return FPhases.Alternates() ? int16_t{1} : int16_t{MaxGenerations};
}

// Trades contents with Other, records apart.
void TInfiniteLifeField::TradeContent(TInfiniteLifeField& Other) {
    std::swap(MassLines, Other.MassLines);
    std::swap(FLineCount, Other.FLineCount);
    std::swap(FLineCapacity, Other.FLineCapacity);
    std::swap(FOddGeneration, Other.FOddGeneration);
    FRunLine = FRunBlock = 0;
    Other.FRunLine = Other.FRunBlock = 0;
    Changed();
    Other.Changed();
}
