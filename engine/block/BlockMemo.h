// Results of block positions remembered by what they read, wherever and
// whenever they were computed. Cells are interned, so that equal results get
// one identity: a glider stream or a breeder's trail then shows the same
// neighbourhoods again at other places and in later passes, and the
// generation step copies their results instead of computing them. Bounded:
// it forgets everything when it is full. Serves TInfiniteLifeField.
#pragma once

#include "InfField.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

// What a block position reads: Count and the identities of its centre block
// and of the strips of its eight neighbours that face it (0 for none).
struct TMemoKey {
    int16_t Count;
    uint64_t Sources[9];
};

// A hash of Key; never 0.
uint64_t MemoKeyHash(const TMemoKey& Key);

// A remembered result: its row ranges and identities, as a block has them, and
// its cells: only the rows LiveRows.Top .. LiveRows.Bottom are kept, in Rows
// (every other row is empty).
struct TMemoContent {
    uint64_t Identity;
    uint64_t EdgeIdentity[beCount];
    int32_t Population;
    TRowRange LiveRows;
    TRowRange LeftEdgeRows;
    TRowRange RightEdgeRows;
    const uint8_t* Rows;
};

// The rows of Range within a block, as Top and the row after Bottom: the
// rows a remembered result keeps.
inline void RowsWithin(TRowRange Range, int32_t& Top, int32_t& End) {
    Top = std::clamp<int32_t>(Range.Top, 0, BlockSize);
    End = std::clamp<int32_t>(Range.Bottom + 1, Top, BlockSize);
}

class TBlockMemo {
public:
    // At most Capacity results are kept, holding at most RowBytes bytes of
    // rows in all.
    TBlockMemo(size_t Capacity, size_t RowBytes);

    // Whether Key was remembered; Result is then its content, nullptr for a
    // result without live cells. Valid until the next Intern or Clear.
    // Hash, here and in Remember, is MemoKeyHash(Key).
    bool Find(const TMemoKey& Key, uint64_t Hash, const TMemoContent*& Result) const;
    // The same for a key remembered with RememberStages: Results[0 ..
    // Stages - 1], each valid as Find's. False for a key remembered with
    // Remember, or with another number of stages.
    bool FindStages(const TMemoKey& Key, uint64_t Hash, int Stages,
                    const TMemoContent** Results) const;
    // Whether results recur often: every computed one is worth interning
    // then; otherwise only those Sampled, a few in a hundred, enough to
    // notice when they start to recur, so that patterns that never repeat pay
    // little for the memo.
    bool Recurring() const;
    static bool Sampled(uint64_t Fingerprint);
    // What Sampled goes by: a few words of Block that differ between most
    // blocks, cheap to read (on the thread that wrote it).
    static uint64_t Fingerprint(const TLifeBlock& Block);
    // What Intern finds a block's cells by; it reads every live row, so it
    // is best taken on the thread that wrote them.
    static uint64_t ContentHash(const TLifeBlock& Block);
    // The remembered content with Block's cells (Hash is ContentHash(Block));
    // when there is none, a copy of Block with its identities is remembered first
    // (after forgetting everything if the memo is full). Valid until the
    // next Intern or Clear.
    const TMemoContent& Intern(const TLifeBlock& Block, uint64_t Hash);
    // Remembers that Key gives Result (nullptr: no live cell), a content
    // Intern returned since the last Clear.
    void Remember(const TMemoKey& Key, uint64_t Hash, const TMemoContent* Result);
    // Remembers that Key gives Results[0 .. Stages - 1] (2 to MaxGenerations),
    // the results of successive stages, all interned since the last Clear:
    // one lookup finds them all.
    void RememberStages(const TMemoKey& Key, uint64_t Hash, int Stages,
                        const TMemoContent* const* Results);
    // How often the memo has been cleared: contents interned before a
    // change of it are gone.
    uint32_t Clears() const { return FClears; }
    void Clear();
    int64_t MemoryBytes() const;

private:
    // A remembered key, Count and Sources as in TMemoKey, laid out so that
    // the stages fit where TMemoKey pads: Stages is 1 for a key remembered
    // with Remember, else the later stages' results are
    // FStageResults[LaterStages ..].
    struct TTransition {
        int16_t Count;
        int16_t Stages;
        uint32_t LaterStages;
        uint64_t Sources[9];
        const TMemoContent* Result;
    };
    static TTransition TransitionOf(const TMemoKey& Key, const TMemoContent* Result, int Stages,
                                    size_t LaterStages);
    // Frees a table made by NewLargeTable.
    struct TFreeTable {
        void operator()(void* Table) const noexcept;
    };
    template <typename T> using TLargeTable = std::unique_ptr<T[], TFreeTable>;
    template <typename T> static TLargeTable<T> NewLargeTable(size_t Count);
    size_t TransitionSlot(uint64_t Hash, const TMemoKey& Key) const;
    size_t SlotToRemember(const TMemoKey& Key, uint64_t Hash);
    void GrowTransitions();
    void ForgetTransitions();
    size_t ContentSlot(uint64_t Hash, const TLifeBlock& Block) const;
    void Allocate();

    size_t FCapacity;
    size_t FRowCapacity;
    // The smaller tables, one after the other in one region: FContents,
    // FContentHashes, FTransitionHashes, FContentSlots and FStageResults.
    TLargeTable<std::byte> FTables;
    TMemoContent* FContents = nullptr;
    size_t FContentCount = 0;
    // The contents' rows, one after the other; filled as they come.
    TLargeTable<uint8_t> FRows;
    size_t FRowsUsed = 0;
    // Open addressing, at most half full: indexes into FContents + 1 (0 free).
    uint32_t* FContentSlots = nullptr;
    uint64_t* FContentHashes = nullptr;
    size_t FContentSlotCount = 0;
    // Open addressing, at most half full; the probe reads the hashes (never
    // 0 for a used slot), which fit the cache better than the keys. Null
    // until the tables are made. The first FTransitionSlotCount slots of
    // FTransitionSlotLimit are in use.
    uint64_t* FTransitionHashes = nullptr;
    TLargeTable<TTransition> FTransitions;
    size_t FTransitionSlotCount = 0;
    size_t FTransitionSlotLimit = 0;
    size_t FTransitionCount = 0;
    // The later stages of the keys remembered with RememberStages, one
    // after the other; forgotten with the transitions.
    const TMemoContent** FStageResults = nullptr;
    size_t FStageResultCount = 0;
    size_t FStagesUsed = 0;
    uint32_t FClears = 0;
    // Recent interns and how many of them found their cells remembered.
    uint32_t FInterns = 0;
    uint32_t FRecurring = 0;
};
