#include "InfField.h"

#include "BlockMemo.h"
#include "BlockStep.h"
#include "LifeFastKernel.h"
#include "life_kernel.h"
#include "LookAhead.h"
#include "StepSweep.h"
#include "WorkCrew.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace {

constexpr int16_t GrowthSlots = 10;
constexpr int16_t PlaneWidth = 18;
constexpr int16_t PlaneRows = BlockSize + 2 * MaxGenerations;
constexpr int32_t NoKey = 2147483647;
// Results the memo keeps and the bytes of their rows: enough for the
// recurring states of a gun's stream, a breeder's trail or the gliders of a
// settling pattern, about 16 MB in all, taken as the memo fills.
constexpr size_t MemoCapacity = 8192;
constexpr size_t MemoRowBytes = size_t{8} << 20;
// The work left in a pass, roughly, above which helper threads join in.
constexpr std::chrono::microseconds ShareAbove{30};

int32_t SlotBytes(int16_t Slots) {
    return static_cast<int32_t>(Slots * sizeof(void*));
}

// Frees a line that is in no field, with its block slots (not the blocks).
void DeleteLine(TLifeLine* Line) {
    void* slots = Line->MassBlocks;
    ResizeMem(slots, SlotBytes(Line->BlockCapacity), 0);
    delete Line;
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

constexpr TRowRange NoRows{BlockSize, -1};
constexpr TRowRange AllRows{0, BlockSize - 1};

// For a block whose cells are not known.
void SetAllRows(TLifeBlock& Block) {
    Block.LiveRows = Block.LeftEdgeRows = Block.RightEdgeRows = AllRows;
}

void Widen(TRowRange& Range, int32_t Row) {
    Range.Top = static_cast<int16_t>(MinLong(Range.Top, Row));
    Range.Bottom = static_cast<int16_t>(MaxLong(Range.Bottom, Row));
}

TMemoKey MemoKeyOf(int16_t Count, const uint64_t (&Sources)[9]) {
    TMemoKey key;
    key.Count = Count;
    std::memcpy(key.Sources, Sources, sizeof key.Sources);
    return key;
}

// Row ranges that take in a live cell at (Column, Row) of the block.
void WidenRows(TLifeBlock& Block, int32_t Row, int32_t Column) {
    Widen(Block.LiveRows, Row);
    if (Column < 8)
        Widen(Block.LeftEdgeRows, Row);
    if (Column >= BlockSize - 8)
        Widen(Block.RightEdgeRows, Row);
}

} // namespace

int32_t TInfiniteLifeField::FieldCount = 0;
uint8_t* TInfiniteLifeField::WorkPlane = nullptr;
TRowBound* TInfiniteLifeField::RowBounds = nullptr;
TBlockMemo* TInfiniteLifeField::FMemo = nullptr;
TWorkCrew* TInfiniteLifeField::FCrew = nullptr;
TInfiniteLifeField::TStepStorage* TInfiniteLifeField::FStepStorage = nullptr;
TLookAhead* TInfiniteLifeField::FAhead = nullptr;
uint64_t TInfiniteLifeField::FNextIdentity = 1;
TInfiniteLifeField::TStepCounts TInfiniteLifeField::FStepCounts{0, 0};

// A position of the fast path, computed after the sweep together with
// the others, on several threads.
struct TInfiniteLifeField::TPending {
    TNeighbourhood Around;
    // Its place in the destination, filled in then: the destination's
    // previous block here when there is one (Old), which the result is
    // compared with first.
    TLifeBlock* Block = nullptr;
    const TLifeBlock* Old = nullptr;
    // The identity of a result like no block at hand.
    uint64_t Name = 0;
    // The one of Old and the source's centre with the result's cells.
    const TLifeBlock* Same = nullptr;
    // Its record in the destination's new record.
    size_t Record = 0;
    // An earlier pending position with the same neighbourhood, whose
    // result it copies, or -1.
    int64_t Leader = -1;
    // The memo's content hash of a computed result it is to intern, taken
    // while the result is at hand.
    std::optional<uint64_t> InternHash;
    // Whether the memo is to be asked for the result, and whether it knew it.
    bool Recall = false;
    bool Recalled = false;
    // Set, through an atomic reference, once the result is in Block.
    bool Resolved = false;
};

// The later stages of a pending position of a pass that looks ahead, as
// TPending has its first: Block[s] for stage s + 1, nullptr when it is not
// kept.
struct TInfiniteLifeField::TPendingStages {
    TLifeBlock* Block[MaxStages - 1];
    const TLifeBlock* Same[MaxStages - 1];
    std::optional<uint64_t> InternHash[MaxStages - 1];
};

// The lists a step works with. Between steps they keep their storage, and
// a few spare blocks and lines, so that a step allocates little of what it
// had the step before.
struct TInfiniteLifeField::TStepStorage {
    std::vector<TLifeLine*> OldLines;
    std::vector<TLifeLine*> StageOldLines[MaxStages - 1];
    std::vector<TLifeBlock*> Spare;
    std::vector<TLifeLine*> SpareLines;
    std::vector<TPending> Pending;
    // With Pending, in passes that look ahead.
    std::vector<TPendingStages> PendingStages;
    std::vector<int64_t> Leaders;
    TStepSweep Sweep;

    // Spares kept from one step to the next: enough for what a pass of a
    // small pattern gives up and takes anew, little memory.
    static constexpr size_t KeptBlocks = 64;
    static constexpr size_t KeptLines = 16;

    TStepStorage() = default;
    TStepStorage(const TStepStorage&) = delete;
    TStepStorage& operator=(const TStepStorage&) = delete;
    ~TStepStorage() {
        for (TLifeLine* line : SpareLines)
            DeleteLine(line);
        for (TLifeBlock* block : Spare)
            delete block;
    }

    // Room for the spares kept, taken once, so that keeping them never
    // allocates.
    void ReserveSpares() {
        Spare.reserve(KeptBlocks);
        SpareLines.reserve(KeptLines);
    }

    // Block becomes a spare while there is room without allocating, else
    // it is freed; the same for an emptied Line.
    void KeepBlock(TLifeBlock* Block) noexcept {
        if (Spare.size() < std::min(KeptBlocks, Spare.capacity()))
            Spare.push_back(Block);
        else
            delete Block;
    }
    void KeepLine(TLifeLine* Line) noexcept {
        Line->BlockCount = 0;
        if (SpareLines.size() < std::min(KeptLines, SpareLines.capacity()))
            SpareLines.push_back(Line);
        else
            DeleteLine(Line);
    }

    // The spares beyond what is kept are freed.
    void TrimSpares() noexcept {
        for (; Spare.size() > KeptBlocks; Spare.pop_back())
            delete Spare.back();
        for (; SpareLines.size() > KeptLines; SpareLines.pop_back())
            DeleteLine(SpareLines.back());
    }

    int64_t SpareBytes() const {
        int64_t bytes = static_cast<int64_t>(Spare.size() * sizeof(TLifeBlock));
        for (const TLifeLine* line : SpareLines)
            bytes += static_cast<int64_t>(sizeof(TLifeLine)) + SlotBytes(line->BlockCapacity);
        return bytes;
    }
};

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
        std::unique_ptr<uint8_t[]> plane(new uint8_t[PlaneRows * PlaneWidth]);
        std::unique_ptr<TRowBound[]> bounds(new TRowBound[PlaneRows + 1]);
        std::unique_ptr<TStepStorage> storage(new TStepStorage);
        storage->ReserveSpares();
        FMemo = new TBlockMemo(MemoCapacity, MemoRowBytes);
        FStepStorage = storage.release();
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
        delete FMemo;
        delete FStepStorage;
        FStepStorage = nullptr;
        delete FCrew;
        FCrew = nullptr;
        // Its fields forget no holder as they go.
        TLookAhead* ahead = FAhead;
        FAhead = nullptr;
        delete ahead;
        WorkPlane = nullptr;
        RowBounds = nullptr;
        FMemo = nullptr;
    }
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
        throw TLimitError(lkLines,
                          "Error - TInfiniteLifeField.InsertIndexAtMassLines: Lines limit is out.",
                          "at most " + std::to_string(MassLimit) +
                              " rows of 128 x 128-cell blocks");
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
        throw TLimitError(lkBlocks,
                          "Error - TInfiniteLifeField.InsertIndexAtMassBlocks: Blocks limit is out.",
                          "at most " + std::to_string(MassLimit) +
                              " blocks of 128 x 128 cells in one block row");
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
            try {
                InsertBlock(lineIndex, blockIndex, colKey);
            } catch (...) {
                // A line is never stored without a block.
                if (MassLines[lineIndex]->BlockCount == 0)
                    DeleteLineByIndex(lineIndex);
                throw;
            }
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
    int64_t sum = 0;
    for (int16_t lineIndex = 0; lineIndex < FLineCount; ++lineIndex) {
        const TLifeLine& line = *MassLines[lineIndex];
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
            sum += line.MassBlocks[blockIndex]->Population;
            if (sum > 2147483647)
                return -1;
        }
    }
    return static_cast<int32_t>(sum);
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
    int32_t leftKey = NoKey;
    int32_t rightKey = -NoKey;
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

int64_t TInfiniteLifeField::SharedMemoryBytes() {
    if (FMemo == nullptr)
        return 0;
    return int64_t{PlaneRows} * PlaneWidth + int64_t{PlaneRows + 1} * sizeof(TRowBound) +
           FMemo->MemoryBytes() + FStepStorage->SpareBytes() +
           (FAhead != nullptr ? FAhead->MemoryBytes() : 0);
}

TLifeBlock& TInfiniteLifeField::MutableBlock(int16_t LineIndex, int16_t BlockIndex) {
    TLifeBlock& block = *MassLines[LineIndex]->MassBlocks[BlockIndex];
    GiveNewIdentities(block);
    SetAllRows(block);
    return block;
}

uint64_t TInfiniteLifeField::NewIdentity() {
    return FNextIdentity++;
}

// Count identities in a row: the first is returned.
uint64_t TInfiniteLifeField::NewIdentities(int16_t Count) {
    const uint64_t first = FNextIdentity;
    FNextIdentity += static_cast<uint64_t>(Count);
    return first;
}

// For a block whose cells were written: nothing about them is known. One new
// number serves the block and its edges, as an edge's name is only ever
// compared with names of the same edge.
void TInfiniteLifeField::GiveNewIdentities(TLifeBlock& Block) {
    Changed();
    const uint64_t identity = NewIdentity();
    Block.Identity = identity;
    for (uint64_t& edge : Block.EdgeIdentity)
        edge = identity;
}

TInfiniteLifeField::TStepCounts TInfiniteLifeField::StepCounts() {
    return FStepCounts;
}

// What one CalcGenerations knows besides the source: the destination's
// previous lines (blocks taken over into the new content are nulled there, the
// rest are released at the end, also when the step fails) and the records of
// earlier steps, each read with a cursor that only moves forward because the
// sweep visits positions in order.
struct TInfiniteLifeField::TStepContext {
    const TInfiniteLifeField& Source;
    int16_t Count;
    bool Reuse;
    // Stages each position is computed to, of Count generations each; more
    // than 1 when the pass looks ahead, which stores the later stages in
    // Stages[0 .. Depth - 2] while they all fit (else AheadFailed).
    int16_t Depth = 1;
    TInfiniteLifeField* Stages[MaxStages - 1] = {};
    bool AheadFailed = false;
    // The Count of the pass's records and memo keys: a pass that looks
    // ahead keeps what it computes apart from plain passes of any Count.
    int16_t KeyCount() const {
        return Depth == 1 ? Count : static_cast<int16_t>(Count + 16 * Depth);
    }
    // Its lists, FStepStorage's, which keep their room from step to step:
    // OldLines and StageOldLines, for Old and StageOld; Spare, previous
    // blocks the sweep has passed, so never needed
    // again: storage for new results instead of the heap; SpareLines,
    // previous lines the sweep has passed, emptied: storage for new lines;
    // Pending; Leaders, FindLeaders' table; Sweep, the sweep's lists.
    TStepStorage& Lists = *FStepStorage;
    std::vector<TLifeBlock*>& Spare = Lists.Spare;
    std::vector<TLifeLine*>& SpareLines = Lists.SpareLines;
    std::vector<TPending>& Pending = Lists.Pending;
    std::vector<TPendingStages>& PendingStages = Lists.PendingStages;
    // The record of the previous step into the destination.
    const std::vector<TComputedPosition>* OldComputed = nullptr;
    // The first pending position the helpers share.
    size_t FirstShared = 0;
    // Whether the memo found results recurring when the step began; only
    // the table kernel changes it during the sweep, and where a position
    // asks it changes no result.
    bool Recurring = FMemo->Recurring();
    // Whether the sweep asks the memo itself rather than leaving it to the
    // computing threads: while results recur, and when looking ahead, whose
    // passes are small.
    bool LookUpNow() const { return Recurring || Depth > 1; }

    // Makes each pending position whose neighbourhood an earlier one reads
    // too its follower. Without memory for that, each is computed.
    void FindLeaders(const std::vector<TComputedPosition>& Records) noexcept {
        try {
            size_t slots = 16;
            while (slots < 2 * Pending.size())
                slots *= 2;
            // Open addressing on the sources' hash: pending positions by index.
            std::vector<int64_t>& table = Lists.Leaders;
            table.assign(slots, -1);
            for (size_t index = 0; index < Pending.size(); ++index) {
                const TComputedPosition& record = Records[Pending[index].Record];
                const uint64_t* sources = record.Sources;
                const size_t hash = record.KeyHash;
                for (size_t slot = hash & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
                    const int64_t other = table[slot];
                    if (other < 0) {
                        table[slot] = static_cast<int64_t>(index);
                        break;
                    }
                    const uint64_t* known = Records[Pending[other].Record].Sources;
                    if (std::equal(sources, sources + 9, known)) {
                        Pending[index].Leader = other;
                        break;
                    }
                }
            }
        } catch (const std::bad_alloc&) {
        }
    }

    // A field's previous content as the sweep passes it, line by line:
    // blocks taken over into the new content are nulled there, those passed
    // are retired, and the rest are released at the end.
    struct TOldContent {
        std::vector<TLifeLine*>* Lines = nullptr;
        size_t Line = 0;
        int16_t Block = 0;
    };
    // The destination's, and those of the fields of the later stages when
    // the pass looks ahead.
    TOldContent Old{&Lists.OldLines};
    TOldContent StageOld[MaxStages - 1];
    // The slots of the stage fields' previous blocks at the position being
    // computed, found once for all its uses (FindStageSlots).
    TLifeBlock** StageSlots[MaxStages - 1] = {};

    size_t OldRecord = 0;
    size_t SourceRecord = 0;

    TStepContext(const TInfiniteLifeField& From, int16_t Generations, bool ReuseResults)
        : Source(From), Count(Generations), Reuse(ReuseResults) {}
    TStepContext(const TStepContext&) = delete;
    TStepContext& operator=(const TStepContext&) = delete;
    ~TStepContext() {
        // A pass that looks ahead takes as many new blocks as it finds spare.
        if (Depth == 1)
            Lists.TrimSpares();
        Release(Old);
        for (TOldContent& content : StageOld)
            Release(content);
        Pending.clear();
        PendingStages.clear();
    }

    // Moves the previous block in Slot to the spares.
    void Retire(TLifeBlock*& Slot) {
        if (Slot == nullptr)
            return;
        Spare.push_back(Slot);
        Slot = nullptr;
    }

    // The slot of Content's previous block at (X, Y), or nullptr; the
    // blocks before it are retired.
    TLifeBlock** OldBlockAt(TOldContent& Content, int32_t X, int32_t Y) {
        if (Content.Lines == nullptr)
            return nullptr;
        std::vector<TLifeLine*>& lines = *Content.Lines;
        while (Content.Line < lines.size() && lines[Content.Line]->Key < Y) {
            TLifeLine& passed = *lines[Content.Line];
            for (; Content.Block < passed.BlockCount; ++Content.Block)
                Retire(passed.MassBlocks[Content.Block]);
            passed.BlockCount = 0;
            SpareLines.push_back(&passed);
            lines[Content.Line] = nullptr;
            ++Content.Line;
            Content.Block = 0;
        }
        if (Content.Line == lines.size() || lines[Content.Line]->Key != Y)
            return nullptr;
        TLifeLine& line = *lines[Content.Line];
        while (Content.Block < line.BlockCount && (line.MassBlocks[Content.Block] == nullptr ||
                                                   line.MassBlocks[Content.Block]->Key < X)) {
            Retire(line.MassBlocks[Content.Block]);
            ++Content.Block;
        }
        if (Content.Block < line.BlockCount && line.MassBlocks[Content.Block]->Key == X)
            return &line.MassBlocks[Content.Block];
        return nullptr;
    }
    TLifeBlock** OldBlockAt(int32_t X, int32_t Y) { return OldBlockAt(Old, X, Y); }
    void FindStageSlots(int32_t X, int32_t Y) {
        for (int16_t stage = 1; stage < Depth; ++stage)
            StageSlots[stage - 1] = OldBlockAt(StageOld[stage - 1], X, Y);
    }

    // What the sweep left of Content, kept as spares or freed.
    void Release(TOldContent& Content) noexcept {
        if (Content.Lines == nullptr)
            return;
        for (TLifeLine* line : *Content.Lines) {
            if (line == nullptr)
                continue;
            for (int16_t index = 0; index < line->BlockCount; ++index)
                if (line->MassBlocks[index] != nullptr)
                    Lists.KeepBlock(line->MassBlocks[index]);
            Lists.KeepLine(line);
        }
        Content.Lines->clear();
    }
};

namespace {

// Whether Records holds Position with the same sources and Count; then its
// Result is copied into Position. Cursor moves on past earlier positions.
template <typename TPosition>
bool FindRecord(const std::vector<TPosition>& Records, size_t& Cursor, TPosition& Position) {
    while (Cursor < Records.size() &&
           (Records[Cursor].Y < Position.Y ||
            (Records[Cursor].Y == Position.Y && Records[Cursor].X < Position.X)))
        ++Cursor;
    if (Cursor == Records.size())
        return false;
    const TPosition& record = Records[Cursor];
    if (record.Y != Position.Y || record.X != Position.X || record.Count != Position.Count)
        return false;
    // No early exit: the nine words compare faster than the branches would
    // be guessed.
    uint64_t differ = 0;
    for (int index = 0; index < 9; ++index)
        differ |= record.Sources[index] ^ Position.Sources[index];
    if (differ != 0)
        return false;
    Position.Result = record.Result;
    std::copy(std::begin(record.Ahead), std::end(record.Ahead), std::begin(Position.Ahead));
    return true;
}

// The strip of each neighbour, above left to below right, that the block
// position between them reads; the centre (4) is read whole.
constexpr TBlockEdge FacingEdge[9] = {beBottomRight, beBottom,   beBottomLeft, beRight,  beCount,
                                      beLeft,        beTopRight, beTop,        beTopLeft};

// Stands in for a missing neighbour when its names are read: all 0, so that
// reading them needs no branch.
const TLifeBlock NoBlock{};

} // namespace

void TInfiniteLifeField::CalcGenerations(const TInfiniteLifeField& Source, int16_t Count) {
    if (&Source == this)
        throw TQuorvanError(
            "Error - TInfiniteLifeField.CalcGenerations: Source is the destination.");
    if (Count < 0 || Count > MaxGenerations)
        throw TQuorvanError("Error - TInfiniteLifeField.CalcGenerations: Count is out of range.");
    if (!KernelTablesBuilt())
        throw TQuorvanError(
            "Error - TInfiniteLifeField.CalcGenerations: Kernel tables are not built.");
    if (FAhead != nullptr && FAhead->Take(Source, Count, *this))
        return;
    TStepContext context(Source, Count, FStepOptions.ReuseResults);
    if (context.Reuse)
        DetachContent(context);
    else
        ClearField();
    if (Source.FLineCount == 0)
        return;
    BeginAhead(context);
    try {
        context.Lists.Sweep.Run(Source,
                                [&](int32_t X, int32_t Y, const TNeighbourhood& Around) {
                                    ComputeBlock(X, Y, Around, context);
                                });
    } catch (...) {
        // What the sweep stored stays a consistent field.
        FinishPending(context);
        EndAhead(context, false);
        throw;
    }
    FinishPending(context);
    EndAhead(context, true);
}

// Makes the pass look ahead when it may.
void TInfiniteLifeField::BeginAhead(TStepContext& Context) {
    const int16_t depth = TLookAhead::Depth(Context.Source, Context.Count, FStepOptions);
    if (depth == 1)
        return;
    try {
        if (FAhead == nullptr)
            FAhead = new TLookAhead;
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!FAhead->Begin(depth, Context.Lists.StageOldLines, Context.Stages))
        return;
    for (int16_t index = 0; index < MaxStages - 1; ++index)
        Context.StageOld[index].Lines = &Context.Lists.StageOldLines[index];
    Context.Depth = depth;
}

// After a pass that looked ahead, Completed or not: its stages are kept
// when all of them were stored.
void TInfiniteLifeField::EndAhead(TStepContext& Context, bool Completed) {
    if (Context.Depth > 1)
        FAhead->End(*this, Context.Count, Context.Depth, Completed && !Context.AheadFailed);
}

// Trades contents with Other, records apart.
void TInfiniteLifeField::TradeContent(TInfiniteLifeField& Other) {
    std::swap(MassLines, Other.MassLines);
    std::swap(FLineCount, Other.FLineCount);
    std::swap(FLineCapacity, Other.FLineCapacity);
    FRunLine = FRunBlock = 0;
    Other.FRunLine = Other.FRunBlock = 0;
    Changed();
    Other.Changed();
}

// Takes the previous content and record out of the field, which is then
// empty; the lines array keeps its capacity as with ClearField.
void TInfiniteLifeField::DetachContent(TStepContext& Context) {
    Context.Old.Lines->assign(MassLines, MassLines + FLineCount);
    FLineCount = 0;
    Changed();
    // The previous record is read while the new one is written over the one
    // before it, whose storage is kept.
    FComputed.swap(FComputedBefore);
    FComputed.clear();
    Context.OldComputed = &FComputedBefore;
}

namespace {

// Copies Rows rows from source row SourceRow on of one window line's three
// blocks into the plane from PlaneRow on: the left block's last byte, the
// centre block's 16 bytes and the right block's first byte of each row.
void CopyWindowRows(uint8_t* Plane, const TLifeBlock* const (&Blocks)[3], int32_t SourceRow,
                    int32_t Rows, int32_t PlaneRow) {
    const TLifeBlock* left = Blocks[0];
    const TLifeBlock* centre = Blocks[1];
    const TLifeBlock* right = Blocks[2];
    for (int32_t row = 0; row < Rows; ++row) {
        uint8_t* destination = Plane + (PlaneRow + row) * PlaneWidth;
        const int32_t offset = (SourceRow + row) * BlockRowBytes;
        if (left != nullptr)
            destination[0] = left->Bits[offset + BlockRowBytes - 1];
        if (centre != nullptr)
            std::memcpy(destination + 1, centre->Bits + offset, BlockRowBytes);
        if (right != nullptr)
            destination[PlaneWidth - 1] = right->Bits[offset];
    }
}

// The board ends at the 32-bit range: after each generation, the margin cells
// of an edge block that lie beyond the edge are killed again, so that the
// block evolves against dead cells there for any Count.
void ClearBeyondEdge(uint8_t* Plane, int32_t X, int32_t Y, int16_t Rows, int32_t Margin) {
    if (Y == MinBlockKey)
        std::memset(Plane, 0, static_cast<size_t>(Margin * PlaneWidth));
    if (Y == MaxBlockKey)
        std::memset(Plane + (Margin + BlockSize) * PlaneWidth, 0,
                    static_cast<size_t>(Margin * PlaneWidth));
    if (X == MinBlockKey)
        for (int16_t row = 0; row < Rows; ++row)
            Plane[row * PlaneWidth] = 0;
    if (X == MaxBlockKey)
        for (int16_t row = 0; row < Rows; ++row)
            Plane[row * PlaneWidth + PlaneWidth - 1] = 0;
}

} // namespace

// The table kernel on the work plane, as the portable path and the reference:
// leaves the result in WorkPlane and returns the block part's population.
int16_t TInfiniteLifeField::ComputeByTables(int32_t X, int32_t Y, const TNeighbourhood& Around,
                                            int16_t Count) {
    std::memset(WorkPlane, 0, PlaneRows * PlaneWidth);
    const int32_t margin = Count;
    const int16_t rows = static_cast<int16_t>(BlockSize + 2 * Count);
    const int32_t sourceRows[3] = {BlockSize - margin, 0, 0};
    const int32_t rowCounts[3] = {margin, BlockSize, margin};
    const int32_t planeRows[3] = {0, margin, margin + BlockSize};
    for (int line = 0; line < 3; ++line) {
        const TLifeBlock* const blocks[3] = {Around.Block[3 * line], Around.Block[3 * line + 1],
                                             Around.Block[3 * line + 2]};
        CopyWindowRows(WorkPlane, blocks, sourceRows[line], rowCounts[line], planeRows[line]);
    }

    for (int16_t row = 0; row <= rows; ++row)
        RowBounds[row] = TRowBound{0, 0};
    const bool atEdge =
        X == MinBlockKey || X == MaxBlockKey || Y == MinBlockKey || Y == MaxBlockKey;
    for (int16_t generation = 0; generation < Count; ++generation) {
        TrimRowBounds(WorkPlane, RowBounds, rows, PlaneWidth);
        NextGeneration(WorkPlane, RowBounds, rows, PlaneWidth);
        if (atEdge)
            ClearBeyondEdge(WorkPlane, X, Y, rows, margin);
    }
    return CountPlane(WorkPlane + margin * PlaneWidth + 1);
}

namespace {

// The edge names and row ranges of a block with the same cells.
template <typename TFrom> void TakeNamesAndRows(const TFrom& From, TLifeBlock& To) {
    std::memcpy(To.EdgeIdentity, From.EdgeIdentity, sizeof To.EdgeIdentity);
    To.LiveRows = From.LiveRows;
    To.LeftEdgeRows = From.LeftEdgeRows;
    To.RightEdgeRows = From.RightEdgeRows;
}

// A block or a remembered result into a block: cells, row ranges and names.
// Only the rows that may be live are read: a remembered result is often far
// in memory, and most of a block's rows are empty.
template <typename TFrom> void CopyCellsAndNames(const TFrom& From, TLifeBlock& To) {
    int32_t top = 0;
    int32_t end = 0;
    RowsWithin(From.LiveRows, top, end);
    if constexpr (std::is_same_v<TFrom, TMemoContent>)
        CopyRows(From.Rows, top, end, To);
    else
        CopyRows(From.Bits + top * BlockRowBytes, top, end, To);
    To.Population = From.Population;
    To.Identity = From.Identity;
    TakeNamesAndRows(From, To);
}

} // namespace

// Computes the block at (X, Y) with the table kernel and stores it when it
// holds a fish.
TLifeBlock* TInfiniteLifeField::StoreByTables(int32_t X, int32_t Y, const TNeighbourhood& Around,
                                              TStepContext& Context) {
    const int16_t Count = Context.Count;
    const int16_t population = ComputeByTables(X, Y, Around, Count);
    if (population <= 0)
        return nullptr;
    TLifeBlock* block = AppendNewBlock(X, Y, Context);
    GiveNewIdentities(*block);
    const uint8_t* blockPart = WorkPlane + Count * PlaneWidth + 1;
    for (int32_t row = 0; row < BlockSize; ++row)
        std::memcpy(block->Bits + row * BlockRowBytes, blockPart + row * PlaneWidth, BlockRowBytes);
    SetAllRows(*block);
    block->Population = population;
    return block;
}

// Appends a block at (X, Y) to the destination, behind everything stored so
// far: Existing when given (taken over from the previous content), else a new
// one whose cells the caller fills.
TLifeBlock* TInfiniteLifeField::AppendBlock(int32_t X, int32_t Y, TLifeBlock* Existing,
                                            TStepContext& Context) {
    // Pending positions may yet come out empty: only the blocks that stay
    // count against the limits.
    if (!Context.Pending.empty() && AppendPassesLimit(Y))
        FinishPending(Context);
    const bool newLine = FLineCount == 0 || MassLines[FLineCount - 1]->Key != Y;
    if (newLine)
        AppendLine(Y, Context);
    const int16_t lineIndex = static_cast<int16_t>(FLineCount - 1);
    const int16_t blockIndex = MassLines[lineIndex]->BlockCount;
    try {
        if (Existing == nullptr)
            return &InsertRawBlock(lineIndex, blockIndex, X);
        InsertIndexAtMassBlocks(lineIndex, blockIndex);
    } catch (...) {
        // A line is never stored without a block.
        if (newLine)
            DeleteLineByIndex(lineIndex);
        throw;
    }
    MassLines[lineIndex]->MassBlocks[blockIndex] = Existing;
    return Existing;
}

// Whether a block appended in block row Y would need a line or a block
// beyond the limit.
bool TInfiniteLifeField::AppendPassesLimit(int32_t Y) const {
    if (FLineCount == 0 || MassLines[FLineCount - 1]->Key != Y)
        return FLineCount >= MassLimit;
    return MassLines[FLineCount - 1]->BlockCount >= MassLimit;
}

// Whether a position of block row Y, deferred, would pass a limit: a
// deferred position takes its block before its cells are known, so where the
// pending positions, once finished, leave no room, the position is computed
// at once and stored only when it holds a live cell. A pass that looks ahead
// never comes near a limit (its source is small).
bool TInfiniteLifeField::DeferPassesLimit(int32_t Y, TStepContext& Context) {
    if (Context.Depth > 1 || !AppendPassesLimit(Y))
        return false;
    FinishPending(Context);
    return AppendPassesLimit(Y);
}

// A new last line, in a spare line's storage when there is one (it keeps its
// capacity), which stays a spare when the append fails.
void TInfiniteLifeField::AppendLine(int32_t Key, TStepContext& Context) {
    if (Context.SpareLines.empty()) {
        InsertLine(FLineCount, Key);
        return;
    }
    InsertIndexAtMassLines(FLineCount);
    TLifeLine* line = Context.SpareLines.back();
    Context.SpareLines.pop_back();
    line->Key = Key;
    MassLines[FLineCount - 1] = line;
}

// Stores the recorded result Result (0: no live cell) at (X, Y) when a block
// bearing it is at hand: the previous block here, taken over, or the source's
// centre block, copied. False when neither bears it.
bool TInfiniteLifeField::TakeRecordedResult(int32_t X, int32_t Y, uint64_t Result,
                                            TLifeBlock** OldSlot, const TLifeBlock* Centre,
                                            TStepContext& Context) {
    if (Result == 0)
        return true;
    if (OldSlot != nullptr && (*OldSlot)->Identity == Result) {
        TLifeBlock& old = *AppendBlock(X, Y, *OldSlot, Context);
        *OldSlot = nullptr;
        // The same cells in the source may be better known (a written block
        // knows neither its empty edges nor its exact rows): take that.
        if (Centre != nullptr && Centre->Identity == Result)
            TakeNamesAndRows(*Centre, old);
        return true;
    }
    if (Centre != nullptr && Centre->Identity == Result) {
        CopyCellsAndNames(*Centre, *AppendNewBlock(X, Y, Context));
        return true;
    }
    return false;
}

// A neighbourhood the memo knows gets the remembered result: from the
// previous block here or the source's centre when one bears it, else copied
// from the memo.
bool TInfiniteLifeField::TakeMemorised(int32_t X, int32_t Y, TComputedPosition& Position,
                                       TLifeBlock** OldSlot, const TLifeBlock* Centre,
                                       TStepContext& Context) {
    if (Context.Depth > 1)
        return TakeMemorisedStages(X, Y, Position, OldSlot, Centre, Context);
    const TMemoContent* content = nullptr;
    if (!FMemo->Find(MemoKeyOf(Position.Count, Position.Sources), Position.KeyHash, content))
        return false;
    Position.Result = content == nullptr ? 0 : content->Identity;
    if (!TakeRecordedResult(X, Y, Position.Result, OldSlot, Centre, Context))
        CopyCellsAndNames(*content, *AppendNewBlock(X, Y, Context));
    return true;
}

TLifeBlock* TInfiniteLifeField::LastBlock() const {
    const TLifeLine& line = *MassLines[FLineCount - 1];
    return line.MassBlocks[line.BlockCount - 1];
}

// A block at (X, Y) in the field of a later Stage: the one in OldSlot,
// taken over, when given, else a new one; nullptr when it cannot be had
// (the pass then keeps no stage, but its own result stands).
TLifeBlock* TInfiniteLifeField::AppendStageBlock(int16_t Stage, int32_t X, int32_t Y,
                                                 TLifeBlock** OldSlot, TStepContext& Context) {
    TInfiniteLifeField& field = *Context.Stages[Stage - 1];
    // Never beyond a limit: appending there would finish the pass's work.
    if (Context.AheadFailed || field.AppendPassesLimit(Y)) {
        Context.AheadFailed = true;
        return nullptr;
    }
    try {
        if (OldSlot == nullptr)
            return field.AppendNewBlock(X, Y, Context);
        TLifeBlock* block = field.AppendBlock(X, Y, *OldSlot, Context);
        *OldSlot = nullptr;
        return block;
    } catch (...) {
        Context.AheadFailed = true;
        return nullptr;
    }
}

// The slot of the previous block in the field of a later Stage at the
// position being computed, when it bears Result; else nullptr.
TLifeBlock** TInfiniteLifeField::StageBearer(int16_t Stage, uint64_t Result,
                                             TStepContext& Context) {
    TLifeBlock** slot = Context.StageSlots[Stage - 1];
    return slot != nullptr && *slot != nullptr && (*slot)->Identity == Result ? slot : nullptr;
}

// Stores a later Stage's result Result (0: no live cell) at (X, Y), and
// returns its block: the previous block here in the stage's field when it
// bears it, taken over, else copied from the source's centre or an Earlier
// stage of the position when one bears it, else from Content, which must
// then be given.
TLifeBlock* TInfiniteLifeField::StoreStage(int16_t Stage, int32_t X, int32_t Y, uint64_t Result,
                                           const TMemoContent* Content,
                                           const TLifeBlock* const* Earlier,
                                           const TLifeBlock* Centre, TStepContext& Context) {
    if (Result == 0)
        return nullptr;
    if (TLifeBlock** oldSlot = StageBearer(Stage, Result, Context)) {
        TLifeBlock* block = AppendStageBlock(Stage, X, Y, oldSlot, Context);
        // As in TakeRecordedResult, the source may know the same cells better.
        if (block != nullptr && Centre != nullptr && Centre->Identity == Result)
            TakeNamesAndRows(*Centre, *block);
        return block;
    }
    TLifeBlock* block = AppendStageBlock(Stage, X, Y, nullptr, Context);
    if (block == nullptr)
        return nullptr;
    const TLifeBlock* bearer = Centre != nullptr && Centre->Identity == Result ? Centre : nullptr;
    for (int16_t stage = static_cast<int16_t>(Stage - 1); bearer == nullptr && stage >= 0; --stage)
        if (Earlier[stage] != nullptr && Earlier[stage]->Identity == Result)
            bearer = Earlier[stage];
    if (bearer != nullptr)
        CopyCellsAndNames(*bearer, *block);
    else
        CopyCellsAndNames(*Content, *block);
    return block;
}

// TakeRecordedResult for a pass that looks ahead: every stage's cells must
// be at hand, in the previous block here (in the destination or the
// stage's field), the source's centre or an earlier stage; else nothing is
// stored.
bool TInfiniteLifeField::TakeRecordedStages(int32_t X, int32_t Y, const TComputedPosition& Position,
                                            TLifeBlock** OldSlot, const TLifeBlock* Centre,
                                            TStepContext& Context) {
    const int16_t depth = Context.Depth;
    uint64_t results[MaxStages] = {Position.Result};
    std::copy_n(Position.Ahead, depth - 1, results + 1);
    for (int16_t stage = 0; stage < depth; ++stage) {
        const uint64_t result = results[stage];
        bool borne = result == 0 || (Centre != nullptr && Centre->Identity == result) ||
                     (stage == 0 && OldSlot != nullptr && (*OldSlot)->Identity == result) ||
                     (stage > 0 && StageBearer(stage, result, Context) != nullptr);
        for (int16_t before = 0; !borne && before < stage; ++before)
            borne = results[before] == result;
        if (!borne)
            return false;
    }
    TakeRecordedResult(X, Y, results[0], OldSlot, Centre, Context);
    TLifeBlock* earlier[MaxStages] = {results[0] != 0 ? LastBlock() : nullptr};
    for (int16_t stage = 1; stage < depth; ++stage)
        earlier[stage] = StoreStage(stage, X, Y, results[stage], nullptr, earlier, Centre, Context);
    return true;
}

// TakeMemorised for a pass that looks ahead: the memo must know every stage.
bool TInfiniteLifeField::TakeMemorisedStages(int32_t X, int32_t Y, TComputedPosition& Position,
                                             TLifeBlock** OldSlot, const TLifeBlock* Centre,
                                             TStepContext& Context) {
    const int16_t depth = Context.Depth;
    const TMemoContent* contents[MaxStages] = {};
    if (!FMemo->FindStages(MemoKeyOf(Position.Count, Position.Sources), Position.KeyHash, depth,
                           contents))
        return false;
    const auto identity = [](const TMemoContent* Content) {
        return Content == nullptr ? uint64_t{0} : Content->Identity;
    };
    Position.Result = identity(contents[0]);
    if (!TakeRecordedResult(X, Y, Position.Result, OldSlot, Centre, Context))
        CopyCellsAndNames(*contents[0], *AppendNewBlock(X, Y, Context));
    TLifeBlock* earlier[MaxStages] = {Position.Result != 0 ? LastBlock() : nullptr};
    for (int16_t stage = 1; stage < depth; ++stage) {
        Position.Ahead[stage - 1] = identity(contents[stage]);
        earlier[stage] = StoreStage(stage, X, Y, Position.Ahead[stage - 1], contents[stage],
                                    earlier, Centre, Context);
    }
    return true;
}

// Remembers a computed position's result under Key, interned by Hash (InternHash's)
// when the memo wants it. A result not Named after an equal block takes the names the
// memo has for its cells, so that equal results found apart get equal names.
// The memo only saves work: when it cannot grow, it forgets.
void TInfiniteLifeField::Memorise(const TMemoKey& Key, uint64_t KeyHash, TLifeBlock* Block,
                                  bool Named, std::optional<uint64_t> Hash) {
    try {
        if (Block == nullptr) {
            FMemo->Remember(Key, KeyHash, nullptr);
            return;
        }
        if (const TMemoContent* content = InternResult(*Block, Named, Hash))
            FMemo->Remember(Key, KeyHash, content);
    } catch (const std::bad_alloc&) {
        FMemo->Clear();
    }
}

// Block's content in the memo, interned by Hash; nullptr when the memo does
// not want it (no Hash). A block not Named after an equal one takes the
// content's names.
const TMemoContent* TInfiniteLifeField::InternResult(TLifeBlock& Block, bool Named,
                                                     std::optional<uint64_t> Hash) {
    if (!Hash)
        return nullptr;
    const TMemoContent& content = FMemo->Intern(Block, *Hash);
    if (!Named) {
        Block.Identity = content.Identity;
        std::memcpy(Block.EdgeIdentity, content.EdgeIdentity, sizeof Block.EdgeIdentity);
    }
    return &content;
}

// The hash a computed result is interned by, when the memo wants it: every
// one while results are Recurring, else a sample; nullopt when not.
std::optional<uint64_t> TInfiniteLifeField::InternHash(const TLifeBlock& Block, bool Recurring) {
    if (!Recurring && !TBlockMemo::Sampled(TBlockMemo::Fingerprint(Block)))
        return std::nullopt;
    return TBlockMemo::ContentHash(Block);
}

// AppendBlock with a new block whose cells and names the caller gives: a
// spare one when there is one, which stays a spare when the append fails. A
// spare's row ranges still cover its old cells, so that the caller clears
// only those.
TLifeBlock* TInfiniteLifeField::AppendNewBlock(int32_t X, int32_t Y, TStepContext& Context) {
    if (Context.Spare.empty())
        return AppendBlock(X, Y, nullptr, Context);
    TLifeBlock* block = Context.Spare.back();
    AppendBlock(X, Y, block, Context);
    Context.Spare.pop_back();
    block->Key = X;
    return block;
}

// A position whose source neighbourhood and Count match a record - of the
// previous step into this field (two passes ago when the fields alternate) or
// of the step that made the source (one pass ago) - has the recorded result,
// because equal identities mean equal cells. The result's cells are taken from
// the previous block here or the source's centre block when one of them bears
// the recorded identity; else the memo may know it; otherwise the position is
// computed. A computed result that equals one of those two blocks takes over
// its identity, so that still lifes and period-2 oscillators are recognised
// from then on.
void TInfiniteLifeField::ComputeBlock(int32_t X, int32_t Y, const TNeighbourhood& Around,
                                      TStepContext& Context) {
    // At the board's edge a result depends on where the block lies: the
    // table kernel computes it, and the memo, which forgets where, does not
    // serve there.
    const bool atEdge =
        X == MinBlockKey || X == MaxBlockKey || Y == MinBlockKey || Y == MaxBlockKey;
    const bool now = atEdge || !FStepOptions.FastKernel || DeferPassesLimit(Y, Context);
    if (!Context.Reuse) {
        if (now)
            ComputeNow(X, Y, Around, nullptr, nullptr, Context, atEdge);
        else
            Defer(X, Y, Around, nullptr, nullptr, Context);
        return;
    }

    TComputedPosition position;
    position.Y = Y;
    position.X = X;
    position.Count = Context.KeyCount();
    for (int neighbour = 0; neighbour < 9; ++neighbour) {
        const TLifeBlock& block =
            Around.Block[neighbour] != nullptr ? *Around.Block[neighbour] : NoBlock;
        position.Sources[neighbour] =
            neighbour == 4 ? block.Identity : block.EdgeIdentity[FacingEdge[neighbour]];
    }
    const TLifeBlock* centre = Around.Block[4];
    TLifeBlock** oldSlot = Context.OldBlockAt(X, Y);
    if (Context.Depth > 1)
        Context.FindStageSlots(X, Y);
    // While results recur, many positions are found in the memo, cheaply
    // here; else most are not, and the lookups are left to the computing
    // threads.
    const bool lookUpNow = now || Context.LookUpNow();
    position.KeyHash = 0;
    const auto takeRecorded = [&] {
        return Context.Depth == 1
                   ? TakeRecordedResult(X, Y, position.Result, oldSlot, centre, Context)
                   : TakeRecordedStages(X, Y, position, oldSlot, centre, Context);
    };
    bool reused =
        (FindRecord(*Context.OldComputed, Context.OldRecord, position) && takeRecorded()) ||
        (FindRecord(Context.Source.FComputed, Context.SourceRecord, position) && takeRecorded());
    if (!reused) {
        position.KeyHash = MemoKeyHash(MemoKeyOf(position.Count, position.Sources));
        reused = !atEdge && lookUpNow && TakeMemorised(X, Y, position, oldSlot, centre, Context);
    }
    if (reused) {
        ++FStepCounts.Reused;
        FComputed.push_back(position);
        return;
    }
    position.Result = 0;
    if (now) {
        ComputeNow(X, Y, Around, &position, oldSlot, Context, atEdge);
    } else {
        Defer(X, Y, Around, &position, oldSlot, Context);
        Context.Pending.back().Recall = !lookUpNow;
    }
}

// Computes a position with the table kernel during the sweep; with reuse,
// names the result and records Position with it.
void TInfiniteLifeField::ComputeNow(int32_t X, int32_t Y, const TNeighbourhood& Around,
                                    TComputedPosition* Position, TLifeBlock** OldSlot,
                                    TStepContext& Context, bool AtEdge) {
    ++FStepCounts.Computed;
    TLifeBlock* block = StoreByTables(X, Y, Around, Context);
    if (Position == nullptr)
        return;
    const TLifeBlock* same = nullptr;
    if (block != nullptr)
        same = NameResult(*block, OldSlot != nullptr ? *OldSlot : nullptr, Around.Block[4], true);
    if (!AtEdge)
        Memorise(MemoKeyOf(Position->Count, Position->Sources), Position->KeyHash, block,
                 same != nullptr,
                 block != nullptr ? InternHash(*block, FMemo->Recurring()) : std::nullopt);
    Position->Result = block != nullptr ? block->Identity : 0;
    FComputed.push_back(*Position);
}

// Stores a block at (X, Y) to be computed after the sweep, with its record
// (Position, when reusing) and the previous block there. On failure nothing
// of it stays.
void TInfiniteLifeField::Defer(int32_t X, int32_t Y, const TNeighbourhood& Around,
                               const TComputedPosition* Position, TLifeBlock** OldSlot,
                               TStepContext& Context) {
    if (Position != nullptr)
        FComputed.push_back(*Position);
    TPending* pending = nullptr;
    try {
        pending = &AddPending(X, Y, OldSlot, Context);
    } catch (...) {
        if (Position != nullptr)
            FComputed.pop_back();
        throw;
    }
    pending->Around = Around;
    if (Position != nullptr)
        pending->Record = FComputed.size() - 1;
}

// A pending position at (X, Y): its place in the destination is the previous
// block there when there is one, else a new block.
TInfiniteLifeField::TPending&
TInfiniteLifeField::AddPending(int32_t X, int32_t Y, TLifeBlock** OldSlot, TStepContext& Context) {
    std::vector<TPending>& list = Context.Pending;
    if (list.size() == list.capacity())
        list.reserve(2 * list.size() + 16);
    if (Context.Depth > 1 && Context.PendingStages.capacity() < list.capacity())
        Context.PendingStages.reserve(list.capacity());
    TPending pending;
    if (OldSlot != nullptr && *OldSlot != nullptr) {
        pending.Block = AppendBlock(X, Y, *OldSlot, Context);
        pending.Old = pending.Block;
        *OldSlot = nullptr;
    } else {
        pending.Block = AppendNewBlock(X, Y, Context);
    }
    pending.Name = NewIdentities(Context.Depth);
    list.push_back(pending);
    if (Context.Depth > 1) {
        TPendingStages stages{};
        // A stage's previous block here serves as its storage.
        for (int16_t stage = 1; stage < Context.Depth; ++stage) {
            TLifeBlock** slot = Context.StageSlots[stage - 1];
            stages.Block[stage - 1] = AppendStageBlock(
                stage, X, Y, slot != nullptr && *slot != nullptr ? slot : nullptr, Context);
        }
        Context.PendingStages.push_back(stages);
    }
    return list.back();
}

// Computes the pending positions, takes their results in sweep order and
// drops the blocks left without a fish. Never fails: the memo forgets when
// it cannot grow, and the helpers are done without when they cannot start.
void TInfiniteLifeField::FinishPending(TStepContext& Context) noexcept {
    if (Context.Pending.empty())
        return;
    if (Context.Reuse)
        Context.FindLeaders(FComputed);
    std::vector<TPending>& pending = Context.Pending;
    size_t taken = 0;
    bool anyEmpty = false;
    const std::function<bool()> takeNext = [&] {
        if (taken == pending.size() ||
            !std::atomic_ref<bool>(pending[taken].Resolved).load(std::memory_order_acquire))
            return false;
        if (Context.Reuse)
            TakePendingResult(taken, Context);
        else
            ++FStepCounts.Computed;
        anyEmpty = anyEmpty || pending[taken].Block->Population <= 0;
        ++taken;
        return true;
    };
    // Results are taken as they come in, while the helpers compute the
    // others, unless the helpers ask the memo, which taking changes.
    const bool helpersAskMemo = Context.Reuse && !Context.LookUpNow();
    ComputePending(Context, helpersAskMemo ? nullptr : &takeNext);
    while (takeNext()) {
    }
    pending.clear();
    Context.PendingStages.clear();
    if (anyEmpty)
        DropEmptyBlocks(Context.Lists);
    for (int16_t stage = 1; stage < Context.Depth; ++stage)
        Context.Stages[stage - 1]->DropEmptyBlocks(Context.Lists);
}

// The pending positions' results. This thread starts on them alone, and the
// helpers join in only when what is left looks like more than ShareAbove of
// work a generation: many passes are over sooner than helpers wake, and a
// pass that looks ahead does the work of Depth passes, the next of which
// take theirs at once. While they work, this thread does Alongside when
// given (see TWorkCrew::Run).
void TInfiniteLifeField::ComputePending(TStepContext& Context,
                                        const std::function<bool()>* Alongside) const noexcept {
    const size_t count = Context.Pending.size();
    const auto start = std::chrono::steady_clock::now();
    size_t done = 0;
    while (done < count) {
        ResolvePending(done++, Context);
        if (done % 4 == 0 && (std::chrono::steady_clock::now() - start) * (count - done) >
                                 ShareAbove * Context.Depth * done)
            break;
    }
    TWorkCrew* crew = done < count ? Crew(FStepOptions.Threads) : nullptr;
    if (crew == nullptr) {
        for (; done < count; ++done)
            ResolvePending(done, Context);
        return;
    }
    Context.FirstShared = done;
    crew->Run(
        count - done,
        [this, &Context](size_t Index) { ResolvePending(Context.FirstShared + Index, Context); },
        Alongside);
}

// A pending position's result: the memo's when it knows the neighbourhood,
// else computed. Each writes only its own block, and nothing changes the
// memo while positions that ask it are resolved, so positions are resolved
// on several threads at once.
void TInfiniteLifeField::ResolvePending(size_t Index, TStepContext& Context) const {
    TPending& pending = Context.Pending[Index];
    if (Context.Depth > 1 && pending.Leader < 0) {
        ResolveStages(Index, Context);
    } else if (pending.Leader < 0 && !(pending.Recall && RecallPending(pending, Context.Count))) {
        pending.Same = ComputeNamedBlock(pending.Around, Context.Count, *pending.Block, pending.Old,
                                         pending.Name);
        if (pending.Block->Population > 0)
            pending.InternHash = InternHash(*pending.Block, Context.Recurring);
    }
    // Last: the thread taking the results reads the rest after it.
    std::atomic_ref<bool>(pending.Resolved).store(true, std::memory_order_release);
}

// The memo's result for a pending position, taken from its block or the
// source's centre when one of them bears it, as TakeMemorised does.
bool TInfiniteLifeField::RecallPending(TPending& Pending, int16_t Count) const {
    const TMemoContent* content = nullptr;
    const TComputedPosition& position = FComputed[Pending.Record];
    if (!FMemo->Find(MemoKeyOf(Count, position.Sources), position.KeyHash, content))
        return false;
    Pending.Recalled = true;
    TLifeBlock& block = *Pending.Block;
    if (content == nullptr) {
        block.Population = 0;
        return true;
    }
    const TLifeBlock* centre = Pending.Around.Block[4];
    const bool centreBears = centre != nullptr && centre->Identity == content->Identity;
    if (Pending.Old != nullptr && Pending.Old->Identity == content->Identity) {
        if (centreBears)
            TakeNamesAndRows(*centre, block);
    } else if (centreBears) {
        CopyCellsAndNames(*centre, block);
    } else {
        CopyCellsAndNames(*content, block);
    }
    return true;
}

// The crew for the threads the options ask for, started on first use;
// nullptr when this thread is to work alone or no helper can start.
TWorkCrew* TInfiniteLifeField::Crew(int16_t Threads) noexcept {
    const int32_t helpers = Threads > 0 ? Threads - 1 : TWorkCrew::DefaultHelpers();
    if (FCrew != nullptr && FCrew->Helpers() == helpers)
        return FCrew;
    delete FCrew;
    FCrew = nullptr;
    if (helpers <= 0)
        return nullptr;
    try {
        FCrew = new TWorkCrew(helpers);
    } catch (...) {
        FCrew = nullptr;
    }
    return FCrew;
}

// A pending position's record and result: a follower copies its leader's.
void TInfiniteLifeField::TakePendingResult(size_t Index, TStepContext& Context) {
    if (Context.Depth > 1) {
        TakePendingStages(Index, Context);
        return;
    }
    TPending& pending = Context.Pending[Index];
    TComputedPosition& position = FComputed[pending.Record];
    TLifeBlock& block = *pending.Block;
    if (pending.Leader >= 0) {
        const TLifeBlock& leader = *Context.Pending[static_cast<size_t>(pending.Leader)].Block;
        if (leader.Population > 0)
            CopyCellsAndNames(leader, block);
        else
            block.Population = 0;
        ++FStepCounts.Reused;
    } else if (pending.Recalled) {
        ++FStepCounts.Reused;
    } else {
        ++FStepCounts.Computed;
        Memorise(MemoKeyOf(position.Count, position.Sources), position.KeyHash,
                 block.Population > 0 ? &block : nullptr, pending.Same != nullptr,
                 pending.InternHash);
    }
    position.Result = block.Population > 0 ? block.Identity : 0;
}

// ResolvePending for a pass that looks ahead: all stages computed at once.
// A result is interned with all its stages or none, sampled by its first
// stage with cells, so that the memo comes to know whole positions.
void TInfiniteLifeField::ResolveStages(size_t Index, TStepContext& Context) const {
    TPending& pending = Context.Pending[Index];
    TPendingStages& stages = Context.PendingStages[Index];
    const int16_t depth = Context.Depth;
    TLifeBlock* blocks[MaxStages] = {pending.Block};
    std::copy_n(stages.Block, depth - 1, blocks + 1);
    const TLifeBlock* same[MaxStages];
    ComputeNamedStages(pending.Around, Context.Count, depth, blocks, pending.Old, pending.Name,
                       same);
    pending.Same = same[0];
    std::copy_n(same + 1, depth - 1, stages.Same);
    const TLifeBlock* const* first = std::find_if(blocks, blocks + depth, [](const TLifeBlock* B) {
        return B != nullptr && B->Population > 0;
    });
    if (first == blocks + depth ||
        (!Context.Recurring && !TBlockMemo::Sampled(TBlockMemo::Fingerprint(**first))))
        return;
    for (int16_t stage = 0; stage < depth; ++stage) {
        if (blocks[stage] == nullptr || blocks[stage]->Population <= 0)
            continue;
        std::optional<uint64_t>& hash =
            stage == 0 ? pending.InternHash : stages.InternHash[stage - 1];
        hash = TBlockMemo::ContentHash(*blocks[stage]);
    }
}

// Remembers a computed position's stages, all or none, as Memorise does. A
// stage named after an earlier one takes that one's names again, as
// interning may have renamed it.
void TInfiniteLifeField::MemoriseStages(const TComputedPosition& Position,
                                        TLifeBlock* const* Blocks, const TPending& Pending,
                                        const TPendingStages& Stages, int16_t Depth) {
    const TMemoContent* results[MaxStages];
    bool whole = true;
    try {
        const uint32_t clears = FMemo->Clears();
        for (int16_t stage = 0; stage < Depth; ++stage) {
            TLifeBlock* block = Blocks[stage];
            results[stage] = nullptr;
            if (block == nullptr) {
                whole = false;
                continue;
            }
            if (block->Population <= 0)
                continue;
            const TLifeBlock* same = stage == 0 ? Pending.Same : Stages.Same[stage - 1];
            if (same != nullptr) {
                block->Identity = same->Identity;
                for (int edge = 0; edge < beCount; ++edge)
                    if (block->EdgeIdentity[edge] != 0)
                        block->EdgeIdentity[edge] = same->EdgeIdentity[edge];
            }
            results[stage] =
                InternResult(*block, same != nullptr,
                             stage == 0 ? Pending.InternHash : Stages.InternHash[stage - 1]);
            whole = whole && results[stage] != nullptr;
        }
        if (whole && FMemo->Clears() == clears)
            FMemo->RememberStages(MemoKeyOf(Position.Count, Position.Sources), Position.KeyHash,
                                  Depth, results);
    } catch (const std::bad_alloc&) {
        FMemo->Clear();
    }
}

// TakePendingResult for a pass that looks ahead, stage by stage.
void TInfiniteLifeField::TakePendingStages(size_t Index, TStepContext& Context) {
    TPending& pending = Context.Pending[Index];
    TPendingStages& stages = Context.PendingStages[Index];
    TComputedPosition& position = FComputed[pending.Record];
    const int16_t depth = Context.Depth;
    TLifeBlock* blocks[MaxStages] = {pending.Block};
    std::copy_n(stages.Block, depth - 1, blocks + 1);
    if (pending.Leader >= 0) {
        const size_t leaderIndex = static_cast<size_t>(pending.Leader);
        const TLifeBlock* leader[MaxStages] = {Context.Pending[leaderIndex].Block};
        std::copy_n(Context.PendingStages[leaderIndex].Block, depth - 1, leader + 1);
        for (int16_t stage = 0; stage < depth; ++stage) {
            if (blocks[stage] == nullptr)
                continue;
            if (leader[stage] != nullptr && leader[stage]->Population > 0)
                CopyCellsAndNames(*leader[stage], *blocks[stage]);
            else
                blocks[stage]->Population = 0;
        }
        ++FStepCounts.Reused;
    } else {
        ++FStepCounts.Computed;
        MemoriseStages(position, blocks, pending, stages, depth);
    }
    const auto identity = [](const TLifeBlock* Block) {
        return Block != nullptr && Block->Population > 0 ? Block->Identity : uint64_t{0};
    };
    position.Result = identity(blocks[0]);
    for (int16_t stage = 1; stage < depth; ++stage)
        position.Ahead[stage - 1] = identity(blocks[stage]);
}

// No stored block is without a fish, and no line without a block.
void TInfiniteLifeField::DropEmptyBlocks(TStepStorage& Spares) {
    Changed();
    int16_t lines = 0;
    for (int16_t index = 0; index < FLineCount; ++index) {
        TLifeLine& line = *MassLines[index];
        int16_t kept = 0;
        for (int16_t block = 0; block < line.BlockCount; ++block) {
            if (line.MassBlocks[block]->Population > 0)
                line.MassBlocks[kept++] = line.MassBlocks[block];
            else
                Spares.KeepBlock(line.MassBlocks[block]);
        }
        line.BlockCount = kept;
        if (kept == 0)
            Spares.KeepLine(&line);
        else
            MassLines[lines++] = &line;
    }
    FLineCount = lines;
}
