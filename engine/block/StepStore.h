// The step's storage: the only writer of a field while a pass fills it.
// TStepStore appends the pass's blocks in sweep order behind everything
// stored so far, takes over the field's previous blocks where a result holds
// the same cells, keeps what the pass gives up as spares for the next blocks,
// minds the field's limits and drops the blocks left empty. TStepSpares are
// the spare blocks and lines kept from pass to pass. Serves TStepPass.
#pragma once

#include "BlockMemo.h"
#include "BlockStep.h"
#include "InfField.h"
#include "StepAccess.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// Blocks and lines the passes gave up, storage for new ones instead of the
// heap: a pass of a small pattern allocates little of what it had the pass
// before.
struct TStepSpares {
    std::vector<TLifeBlock*> Blocks;
    std::vector<TLifeLine*> Lines;

    // Spares kept from one pass to the next: enough for what a pass of a
    // small pattern gives up and takes anew, little memory.
    static constexpr size_t KeptBlocks = 64;
    static constexpr size_t KeptLines = 16;

    TStepSpares();
    ~TStepSpares();
    TStepSpares(const TStepSpares&) = delete;
    TStepSpares& operator=(const TStepSpares&) = delete;

    // Block becomes a spare while there is room without allocating, else
    // it is freed; the same for an emptied Line.
    void KeepBlock(TLifeBlock* Block) noexcept;
    void KeepLine(TLifeLine* Line) noexcept;
    // The spares beyond what is kept are freed.
    void Trim() noexcept;
    int64_t Bytes() const;
};

class TStepStore {
public:
    TStepStore(TInfiniteLifeField& Field, TStepSpares& Spares) : FField(Field), FSpares(Spares) {}
    // What the sweep left of the previous content goes to the spares.
    ~TStepStore();
    TStepStore(const TStepStore&) = delete;
    TStepStore& operator=(const TStepStore&) = delete;

    TInfiniteLifeField& Field() const { return FField; }
    // Takes the field's content out into OldLines, leaving the field empty;
    // the pass then reads it as its previous content.
    void Detach(std::vector<TLifeLine*>& OldLines);
    // Reads OldLines, already taken out of the field, as its previous content.
    void ReadOld(std::vector<TLifeLine*>& OldLines) { FOld = &OldLines; }
    // The slot of the previous block at (X, Y), or nullptr; the blocks
    // before it in sweep order are never needed again and become spares. A
    // block taken over from its slot is nulled there.
    TLifeBlock** OldBlockAt(int32_t X, int32_t Y);

    // Whether a block appended in block row Y would need a line or a block
    // beyond the limit.
    bool PassesLimit(int32_t Y) const;
    // Appends Existing at (X, Y), taken over from the previous content.
    TLifeBlock* AppendOld(int32_t X, int32_t Y, TLifeBlock* Existing);
    // Appends a block whose cells and identities the caller gives: a spare
    // when there is one, which stays a spare when the append fails. A
    // spare's row ranges still cover its old cells, so that the caller
    // clears only those.
    TLifeBlock* AppendNew(int32_t X, int32_t Y);
    TLifeBlock* Last() const;
    // No stored block is without a fish, and no line without a block.
    void DropEmptyBlocks();

private:
    TLifeBlock* Append(int32_t X, int32_t Y, TLifeBlock* Existing);
    void AppendLine(int32_t Key);
    void Retire(TLifeBlock*& Slot);

    TInfiniteLifeField& FField;
    TStepSpares& FSpares;
    // The previous content as the sweep passes it, line by line.
    std::vector<TLifeLine*>* FOld = nullptr;
    size_t FOldLine = 0;
    int16_t FOldBlock = 0;
};

inline bool TStepStore::PassesLimit(int32_t Y) const {
    const TLifeLine* last = TInfiniteLifeField::TStepAccess::LastLine(FField);
    if (last == nullptr || last->Key != Y)
        return FField.LineCount() >= MassLimit;
    return last->BlockCount >= MassLimit;
}

inline TLifeBlock* TStepStore::AppendOld(int32_t X, int32_t Y, TLifeBlock* Existing) {
    return Append(X, Y, Existing);
}

inline TLifeBlock* TStepStore::AppendNew(int32_t X, int32_t Y) {
    if (FSpares.Blocks.empty())
        return Append(X, Y, nullptr);
    TLifeBlock* block = FSpares.Blocks.back();
    Append(X, Y, block);
    FSpares.Blocks.pop_back();
    block->Key = X;
    return block;
}

inline TLifeBlock* TStepStore::Last() const {
    const TLifeLine& line = *TInfiniteLifeField::TStepAccess::LastLine(FField);
    return line.MassBlocks[line.BlockCount - 1];
}

// Whether Block is there and holds the cells that Identity names.
inline bool Bears(const TLifeBlock* Block, uint64_t Identity) {
    return Block != nullptr && Block->Identity == Identity;
}

// The edge identities and row ranges of a block with the same cells.
template <typename TFrom> void TakeIdentitiesAndRows(const TFrom& From, TLifeBlock& To) {
    std::memcpy(To.EdgeIdentity, From.EdgeIdentity, sizeof To.EdgeIdentity);
    To.LiveRows = From.LiveRows;
    To.LeftEdgeRows = From.LeftEdgeRows;
    To.RightEdgeRows = From.RightEdgeRows;
}

// A block or a remembered result into a block: cells, row ranges and
// identities. Only the rows that may be live are read: a remembered result
// is often far in memory, and most of a block's rows are empty.
template <typename TFrom> void CopyCellsAndIdentities(const TFrom& From, TLifeBlock& To) {
    int32_t top = 0;
    int32_t end = 0;
    RowsWithin(From.LiveRows, top, end);
    if constexpr (std::is_same_v<TFrom, TMemoContent>)
        CopyRows(From.Rows, top, end, To);
    else
        CopyRows(From.Bits + top * BlockRowBytes, top, end, To);
    To.Population = From.Population;
    To.Identity = From.Identity;
    TakeIdentitiesAndRows(From, To);
}
