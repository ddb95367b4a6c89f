#include "BlockMemo.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Remembered neighbourhoods per remembered result: many lead to the same
// result, most of all to the empty one.
constexpr size_t TransitionsPerContent = 4;
// Slots in use for neighbourhoods at first: they double as they fill, so
// that a short run touches little of the table, which is its whole size
// from the start.
constexpr size_t FirstTransitionSlots = 8192;
// Below this share of interns finding their cells remembered, about one
// computed result in SampleEvery is interned, once Settling interns have
// been counted; the counts halve every HalfLife interns.
constexpr uint32_t RecurringShare = 8;
constexpr uint32_t SampleEvery = 16;
constexpr uint32_t HalfLife = 1024;
constexpr uint32_t Settling = 256;

uint64_t Mix(uint64_t Hash, uint64_t Value) {
    Hash ^= Value + 0x9E3779B97F4A7C15ull + (Hash << 6) + (Hash >> 2);
    return Hash * 0xFF51AFD7ED558CCDull;
}

// Without an early exit: a found key matches in every word, and nine words
// compare faster than a call to compare them.
template <typename TRemembered> bool SameKey(const TRemembered& First, const TMemoKey& Second) {
    uint64_t differ = static_cast<uint64_t>(First.Count ^ Second.Count);
    for (int index = 0; index < 9; ++index)
        differ |= First.Sources[index] ^ Second.Sources[index];
    return differ == 0;
}

// Results come with exact row ranges, so equal cells give equal ranges and
// hashing the rows in range is enough. Four independent lanes keep the
// multiplier busy.
uint64_t HashOf(const TLifeBlock& Block) {
    const int32_t top = std::max<int32_t>(Block.LiveRows.Top, 0);
    const int32_t bottom = std::min<int32_t>(Block.LiveRows.Bottom, BlockSize - 1);
    uint64_t lanes[4] = {static_cast<uint64_t>(Block.Population), static_cast<uint64_t>(top),
                         0x243F6A8885A308D3ull, 0x13198A2E03707344ull};
    for (int32_t row = top; row <= bottom; row += 2) {
        for (int lane = 0; lane < 4 && row * 2 + lane < 2 * (bottom + 1); ++lane) {
            uint64_t word;
            std::memcpy(&word, Block.Bits + row * BlockRowBytes + lane * 8, sizeof word);
            lanes[lane] = (lanes[lane] ^ word) * 0x9E3779B97F4A7C15ull;
        }
    }
    uint64_t hash = lanes[0];
    for (int lane = 1; lane < 4; ++lane)
        hash = Mix(hash, lanes[lane]);
    return hash ^ (hash >> 29);
}

// Rows outside both ranges are empty in both. Equal identities name equal
// cells, and equal cells mostly come with equal ranges: those need no
// comparing row by row.
bool SameCells(const TMemoContent& Content, const TLifeBlock& Block) {
    if (Content.Identity == Block.Identity)
        return true;
    if (Content.Population != Block.Population)
        return false;
    static constexpr uint8_t NoRow[BlockRowBytes] = {};
    int32_t contentTop = 0;
    int32_t contentEnd = 0;
    RowsWithin(Content.LiveRows, contentTop, contentEnd);
    int32_t blockTop = 0;
    int32_t blockEnd = 0;
    RowsWithin(Block.LiveRows, blockTop, blockEnd);
    if (contentTop == blockTop && contentEnd == blockEnd)
        return std::memcmp(Content.Rows, Block.Bits + blockTop * BlockRowBytes,
                           static_cast<size_t>((blockEnd - blockTop) * BlockRowBytes)) == 0;
    for (int32_t row = std::min(contentTop, blockTop); row < std::max(contentEnd, blockEnd);
         ++row) {
        const uint8_t* kept = row >= contentTop && row < contentEnd
                                  ? Content.Rows + (row - contentTop) * BlockRowBytes
                                  : NoRow;
        if (std::memcmp(kept, Block.Bits + row * BlockRowBytes, BlockRowBytes) != 0)
            return false;
    }
    return true;
}

} // namespace

// Never 0, which marks a free slot. The sources are weighed by odd factors of
// their own and summed, so that the ten products are independent of each
// other; the final mix spreads their high bits down to the slot bits.
uint64_t MemoKeyHash(const TMemoKey& Key) {
    static constexpr uint64_t Factor[9] = {
        0xA0761D6478BD642Full, 0xE7037ED1A0B428DBull, 0x8EBC6AF09C88C6E3ull,
        0x589965CC75374CC3ull, 0x1D8E4E27C47D124Full, 0xC2B2AE3D27D4EB4Full,
        0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull, 0x94D049BB133111EBull};
    uint64_t hash = static_cast<uint64_t>(Key.Count) * 0x9E3779B97F4A7C15ull;
    for (int index = 0; index < 9; ++index)
        hash += Key.Sources[index] * Factor[index];
    hash = (hash ^ (hash >> 32)) * 0xFF51AFD7ED558CCDull;
    return (hash ^ (hash >> 29)) | 1;
}

uint64_t TBlockMemo::Fingerprint(const TLifeBlock& Block) {
    uint64_t hash = Mix(static_cast<uint64_t>(Block.Population),
                        static_cast<uint64_t>(Block.LiveRows.Top) << 16 |
                            static_cast<uint16_t>(Block.LiveRows.Bottom));
    if (Block.LiveRows.Top >= 0 && Block.LiveRows.Top < BlockSize) {
        uint64_t words[2];
        std::memcpy(words, Block.Bits + Block.LiveRows.Top * BlockRowBytes, sizeof words);
        hash = Mix(Mix(hash, words[0]), words[1]);
    }
    return hash ^ (hash >> 31);
}

TBlockMemo::TBlockMemo(size_t Capacity, size_t RowBytes)
    : FCapacity(std::max<size_t>(Capacity, 1)),
      FRowCapacity(std::max<size_t>(RowBytes, BlockSize * BlockRowBytes)) {}

// The memo's tables are touched all over from the start: where the system
// offers large pages, they are asked for, as faulting in thousands of small
// ones takes longer than many a short run's work (a few microseconds each on
// a virtual machine). Only advice: without it the table works the same.
template <typename T> TBlockMemo::TLargeTable<T> TBlockMemo::NewLargeTable(size_t Count) {
    static_assert(std::is_trivially_default_constructible_v<T>);
    constexpr size_t LargePage = size_t{2} << 20;
    const size_t bytes = (Count * sizeof(T) + LargePage - 1) / LargePage * LargePage;
    void* table = std::aligned_alloc(LargePage, bytes);
    if (table == nullptr)
        throw std::bad_alloc();
#if defined(__linux__)
    madvise(table, bytes, MADV_HUGEPAGE);
#endif
    return TLargeTable<T>(static_cast<T*>(table));
}

void TBlockMemo::TFreeTable::operator()(void* Table) const noexcept {
    std::free(Table);
}

// The tables are made on first use, so that a program that never steps a
// field pays nothing for them; all of them, or none when one cannot be had.
// Only the slot markers are cleared, so that memory is touched as the memo
// fills. The smaller tables share one region; each one's size is a multiple
// of 8 bytes, so each starts aligned for its values.
void TBlockMemo::Allocate() {
    const size_t contentSlots = std::bit_ceil(2 * FCapacity);
    const size_t transitions = std::bit_ceil(2 * TransitionsPerContent * FCapacity);
    const size_t hashesAt = FCapacity * sizeof(TMemoContent);
    const size_t transitionHashesAt = hashesAt + contentSlots * sizeof(uint64_t);
    const size_t slotsAt = transitionHashesAt + transitions * sizeof(uint64_t);
    const size_t stageResults = FCapacity * (MaxGenerations - 1);
    const size_t stagesAt = slotsAt + contentSlots * sizeof(uint32_t);
    TLargeTable<std::byte> tables =
        NewLargeTable<std::byte>(stagesAt + stageResults * sizeof(const TMemoContent*));
    TLargeTable<uint8_t> rows = NewLargeTable<uint8_t>(FRowCapacity);
    FTransitions = NewLargeTable<TTransition>(transitions);
    FStageResultCount = stageResults;
    FStagesUsed = 0;
    FRows = std::move(rows);
    FTables = std::move(tables);
    std::byte* base = FTables.get();
    FContents = reinterpret_cast<TMemoContent*>(base);
    FContentHashes = reinterpret_cast<uint64_t*>(base + hashesAt);
    FTransitionHashes = reinterpret_cast<uint64_t*>(base + transitionHashesAt);
    FContentSlots = reinterpret_cast<uint32_t*>(base + slotsAt);
    FStageResults = reinterpret_cast<const TMemoContent**>(base + stagesAt);
    FContentSlotCount = contentSlots;
    FTransitionSlotLimit = transitions;
    FTransitionSlotCount = std::min(transitions, FirstTransitionSlots);
    FContentCount = 0;
    FRowsUsed = 0;
    std::fill_n(FContentSlots, contentSlots, 0u);
    std::fill_n(FTransitionHashes, transitions, uint64_t{0});
}

// Twice the slots in use, the neighbourhoods remembered placed again.
void TBlockMemo::GrowTransitions() {
    std::vector<std::pair<uint64_t, TTransition>> remembered;
    remembered.reserve(FTransitionCount);
    for (size_t slot = 0; slot < FTransitionSlotCount; ++slot)
        if (FTransitionHashes[slot] != 0) {
            remembered.emplace_back(FTransitionHashes[slot], FTransitions[slot]);
            FTransitionHashes[slot] = 0;
        }
    FTransitionSlotCount *= 2;
    const size_t mask = FTransitionSlotCount - 1;
    for (const auto& [hash, transition] : remembered) {
        size_t slot = hash & mask;
        while (FTransitionHashes[slot] != 0)
            slot = (slot + 1) & mask;
        FTransitionHashes[slot] = hash;
        FTransitions[slot] = transition;
    }
}

// The sample is chosen by the cells, so that a result that recurs is either
// interned every time or never, and the share found again among the sampled
// ones is the share among all.
bool TBlockMemo::Sampled(uint64_t Fingerprint) {
    return Fingerprint % SampleEvery == 0;
}

bool TBlockMemo::Recurring() const {
    return FInterns < Settling || FRecurring * RecurringShare >= FInterns;
}

size_t TBlockMemo::TransitionSlot(uint64_t Hash, const TMemoKey& Key) const {
    const size_t mask = FTransitionSlotCount - 1;
    size_t slot = Hash & mask;
    while (FTransitionHashes[slot] != 0 &&
           (FTransitionHashes[slot] != Hash || !SameKey(FTransitions[slot], Key)))
        slot = (slot + 1) & mask;
    return slot;
}

size_t TBlockMemo::ContentSlot(uint64_t Hash, const TLifeBlock& Block) const {
    const size_t mask = FContentSlotCount - 1;
    size_t slot = Hash & mask;
    while (FContentSlots[slot] != 0 &&
           (FContentHashes[slot] != Hash || !SameCells(FContents[FContentSlots[slot] - 1], Block)))
        slot = (slot + 1) & mask;
    return slot;
}

bool TBlockMemo::Find(const TMemoKey& Key, uint64_t Hash, const TMemoContent*& Result) const {
    if (FTransitionHashes == nullptr)
        return false;
    const size_t slot = TransitionSlot(Hash, Key);
    if (FTransitionHashes[slot] == 0)
        return false;
    Result = FTransitions[slot].Result;
    return true;
}

bool TBlockMemo::FindStages(const TMemoKey& Key, uint64_t Hash, int Stages,
                            const TMemoContent** Results) const {
    if (FTransitionHashes == nullptr)
        return false;
    const size_t slot = TransitionSlot(Hash, Key);
    const TTransition& transition = FTransitions[slot];
    if (FTransitionHashes[slot] == 0 || transition.Stages != Stages)
        return false;
    Results[0] = transition.Result;
    if (Stages > 1)
        std::copy_n(FStageResults + transition.LaterStages, Stages - 1, Results + 1);
    return true;
}

uint64_t TBlockMemo::ContentHash(const TLifeBlock& Block) {
    return HashOf(Block);
}

const TMemoContent& TBlockMemo::Intern(const TLifeBlock& Block, uint64_t Hash) {
    if (FTransitionHashes == nullptr)
        Allocate();
    if (++FInterns == HalfLife) {
        FInterns /= 2;
        FRecurring /= 2;
    }
    size_t slot = ContentSlot(Hash, Block);
    if (FContentSlots[slot] != 0) {
        ++FRecurring;
        return FContents[FContentSlots[slot] - 1];
    }
    int32_t top = 0;
    int32_t end = 0;
    RowsWithin(Block.LiveRows, top, end);
    const size_t rowBytes = static_cast<size_t>((end - top) * BlockRowBytes);
    if (FContentCount == FCapacity || FRowsUsed + rowBytes > FRowCapacity) {
        Clear();
        slot = ContentSlot(Hash, Block);
    }
    TMemoContent& content = FContents[FContentCount];
    content.Identity = Block.Identity;
    std::memcpy(content.EdgeIdentity, Block.EdgeIdentity, sizeof content.EdgeIdentity);
    content.Population = Block.Population;
    content.LiveRows = Block.LiveRows;
    content.LeftEdgeRows = Block.LeftEdgeRows;
    content.RightEdgeRows = Block.RightEdgeRows;
    uint8_t* rows = FRows.get() + FRowsUsed;
    std::memcpy(rows, Block.Bits + top * BlockRowBytes, rowBytes);
    content.Rows = rows;
    FRowsUsed += rowBytes;
    ++FContentCount;
    FContentSlots[slot] = static_cast<uint32_t>(FContentCount);
    FContentHashes[slot] = Hash;
    return content;
}

TBlockMemo::TTransition TBlockMemo::TransitionOf(const TMemoKey& Key, const TMemoContent* Result,
                                                 int Stages, size_t LaterStages) {
    TTransition transition{
        Key.Count, static_cast<int16_t>(Stages), static_cast<uint32_t>(LaterStages), {}, Result};
    std::copy(std::begin(Key.Sources), std::end(Key.Sources), std::begin(transition.Sources));
    return transition;
}

// Forgetting the neighbourhoods alone keeps every content valid.
void TBlockMemo::ForgetTransitions() {
    std::fill_n(FTransitionHashes, FTransitionSlotCount, uint64_t{0});
    FTransitionCount = 0;
    FStagesUsed = 0;
}

// The slot Key goes to, with room made for one more.
size_t TBlockMemo::SlotToRemember(const TMemoKey& Key, uint64_t Hash) {
    if (FTransitionHashes == nullptr)
        Allocate();
    if (2 * (FTransitionCount + 1) > FTransitionSlotCount) {
        if (FTransitionSlotCount < FTransitionSlotLimit)
            GrowTransitions();
        else
            ForgetTransitions();
    }
    const size_t slot = TransitionSlot(Hash, Key);
    if (FTransitionHashes[slot] == 0)
        ++FTransitionCount;
    FTransitionHashes[slot] = Hash;
    return slot;
}

void TBlockMemo::Remember(const TMemoKey& Key, uint64_t Hash, const TMemoContent* Result) {
    const size_t slot = SlotToRemember(Key, Hash);
    FTransitions[slot] = TransitionOf(Key, Result, 1, 0);
}

void TBlockMemo::RememberStages(const TMemoKey& Key, uint64_t Hash, int Stages,
                                const TMemoContent* const* Results) {
    if (FTransitionHashes == nullptr)
        Allocate();
    const size_t later = static_cast<size_t>(Stages - 1);
    if (FStagesUsed + later > FStageResultCount)
        ForgetTransitions();
    const size_t slot = SlotToRemember(Key, Hash);
    FTransitions[slot] = TransitionOf(Key, Results[0], Stages, FStagesUsed);
    std::copy_n(Results + 1, later, FStageResults + FStagesUsed);
    FStagesUsed += later;
}

void TBlockMemo::Clear() {
    FContentCount = 0;
    FRowsUsed = 0;
    std::fill_n(FContentSlots, FContentSlotCount, 0u);
    ForgetTransitions();
    ++FClears;
}

int64_t TBlockMemo::MemoryBytes() const {
    if (FTransitionHashes == nullptr)
        return 0;
    return static_cast<int64_t>(FCapacity * sizeof(TMemoContent) + FRowCapacity +
                                FContentSlotCount * (sizeof(uint32_t) + sizeof(uint64_t)) +
                                FTransitionSlotLimit * (sizeof(TTransition) + sizeof(uint64_t)) +
                                FStageResultCount * sizeof(const TMemoContent*));
}
