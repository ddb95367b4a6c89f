#include "HashNodeStore.h"

#include "Common.h"

#include <algorithm>
#include <limits>
#include <string>

#include <unistd.h>

namespace {

// What one node costs: itself and, at the table's fill of one, its bucket.
constexpr int64_t BytesPerNode = sizeof(THashNode) + sizeof(uint32_t);
constexpr int64_t MostNodes = std::numeric_limits<uint32_t>::max() - 1;
constexpr size_t FirstBuckets = 1u << 12;
// Collections come no sooner than at this many nodes (240 MB with their
// buckets: below what the peer takes, yet seldom enough to lose little time), and
// next when the live set has doubled since the last.
constexpr int64_t FewestNodesToCollect = (int64_t{240} << 20) / BytesPerNode;
constexpr int64_t GrowthBetweenCollections = 2;

uint64_t Mix(uint64_t Value) {
    Value ^= Value >> 31;
    Value *= 0x7FB5D329728EA185ull;
    Value ^= Value >> 27;
    return Value;
}

std::string SizeText(int64_t Bytes) {
    if (Bytes < 1024 * 1024)
        return std::to_string(Bytes / 1024) + " KB";
    return std::to_string(Bytes / (1024 * 1024)) + " MB";
}

} // namespace

int64_t DefaultHashLifeBudget() {
    constexpr int64_t Most = int64_t{4} << 30;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return Most / 4;
    return std::min<int64_t>(Most, int64_t{pages} * pageSize / 4);
}

THashNodeStore::THashNodeStore(int64_t BudgetBytes)
    : FBudget(BudgetBytes),
      FCapacity(std::clamp<int64_t>(BudgetBytes / BytesPerNode, 256, MostNodes)),
      FCollectAt(std::min(FCapacity, FewestNodesToCollect)),
      FSharedCollectAt(std::min(FCollectAt, FCapacity * 3 / 4)),
      FChunks(new std::unique_ptr<THashNode[]>[static_cast<size_t>(FCapacity >> ChunkBits) + 2]),
      FBuckets(FirstBuckets, 0) {}

uint64_t THashNodeStore::HashOf(const THashNode& Node) const {
    if (Node.Level == LeafLevel)
        return Mix((uint64_t{Node.Child[0]} << 32 | Node.Child[1]) ^ 0x243F6A8885A308D3ull);
    return InteriorHash(Node.Child[0], Node.Child[1], Node.Child[2], Node.Child[3]);
}

uint64_t THashNodeStore::InteriorHash(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                                      uint32_t SouthEast) {
    return Mix(
        uint64_t{NorthWest} * 0x9E3779B97F4A7C15ull + uint64_t{NorthEast} * 0xC2B2AE3D27D4EB4Full +
        uint64_t{SouthWest} * 0x165667B19E3779F9ull + uint64_t{SouthEast} * 0xD6E8FEB86659FD93ull);
}

void THashNodeStore::PrefetchInterior(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                                      uint32_t SouthEast) {
    if (const uint32_t head = Head(InteriorHash(NorthWest, NorthEast, SouthWest, SouthEast));
        head != 0)
        __builtin_prefetch(&At(head));
}

// The node like Wanted in the chain from From to To (not included), or 0.
uint32_t THashNodeStore::Find(uint32_t From, uint32_t To, const THashNode& Wanted) const {
    for (uint32_t index = From; index != To;) {
        const THashNode& node = At(index);
        if (node.Child[0] == Wanted.Child[0] && node.Child[1] == Wanted.Child[1] &&
            node.Child[2] == Wanted.Child[2] && node.Child[3] == Wanted.Child[3] &&
            node.Level == Wanted.Level)
            return index;
        index = node.Next;
    }
    return 0;
}

uint32_t THashNodeStore::Leaf(uint64_t Bits, TSlots* Slots) {
    if (Bits == 0 && FEmpty[LeafLevel] != 0)
        return FEmpty[LeafLevel];
    THashNode wanted{};
    wanted.Child[0] = static_cast<uint32_t>(Bits >> 32);
    wanted.Child[1] = static_cast<uint32_t>(Bits);
    wanted.Level = LeafLevel;
    const uint64_t hash = HashOf(wanted);
    const uint32_t head = Head(hash);
    uint32_t leaf = Find(head, 0, wanted);
    if (leaf == 0)
        leaf = Slots != nullptr ? Publish(hash, head, wanted, *Slots) : Insert(hash, wanted);
    if (Bits == 0)
        FEmpty[LeafLevel] = leaf;
    return leaf;
}

uint32_t THashNodeStore::Interior(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                                  uint32_t SouthEast, TSlots* Slots) {
    THashNode wanted{};
    wanted.Child[0] = NorthWest;
    wanted.Child[1] = NorthEast;
    wanted.Child[2] = SouthWest;
    wanted.Child[3] = SouthEast;
    wanted.Level = static_cast<uint8_t>(At(NorthWest).Level + 1);
    // Most squares of a sparse pattern are empty: no need to look them up.
    // An empty square made here, by whatever caller, is the one IsEmpty
    // knows: every empty node is made from empty children, which are
    // therefore known already.
    const uint32_t emptyChild = FEmpty[wanted.Level - 1];
    const bool empty = emptyChild != 0 && NorthWest == emptyChild && NorthEast == emptyChild &&
                       SouthWest == emptyChild && SouthEast == emptyChild;
    if (empty && FEmpty[wanted.Level] != 0)
        return FEmpty[wanted.Level];
    const uint64_t hash = HashOf(wanted);
    const uint32_t head = Head(hash);
    uint32_t node = Find(head, 0, wanted);
    if (node == 0 && Slots != nullptr) {
        node = Publish(hash, head, wanted, *Slots);
    } else if (node == 0) {
        // A collection on the way must not take the children.
        const TProtectScope scope(*this);
        for (uint32_t child : wanted.Child)
            Protect(child);
        node = Insert(hash, wanted);
    }
    if (empty)
        FEmpty[wanted.Level] = node;
    return node;
}

uint32_t THashNodeStore::Empty(int Level) {
    if (FEmpty[Level] == 0)
        FEmpty[Level] = Level == LeafLevel ? Leaf(0)
                                           : Interior(Empty(Level - 1), Empty(Level - 1),
                                                      Empty(Level - 1), Empty(Level - 1));
    return FEmpty[Level];
}

uint32_t THashNodeStore::Insert(uint64_t Hash, const THashNode& Node) {
    const uint32_t index = Allocate();
    THashNode& slot = At(index);
    slot = Node;
    if (static_cast<size_t>(FInUse) > FBuckets.size()) {
        Rehash(FBuckets.size() * 2);
        return index;
    }
    uint32_t& bucket = FBuckets[Hash & (FBuckets.size() - 1)];
    slot.Next = bucket;
    bucket = index;
    return index;
}

// Node in a slot of Slots, at the head of its chain unless a thread put the
// same square there since the chain was seen at Seen: then that one, and the
// slot goes back to Slots.
uint32_t THashNodeStore::Publish(uint64_t Hash, uint32_t Seen, const THashNode& Node,
                                 TSlots& Slots) {
    if (Slots.Count == 0)
        Refill(Slots);
    const uint32_t index = Slots.Index[--Slots.Count];
    THashNode& slot = At(index);
    slot = Node;
    std::atomic_ref<uint32_t> bucket(Bucket(Hash));
    uint32_t head = Seen;
    for (;;) {
        slot.Next = head;
        if (bucket.compare_exchange_weak(head, index, std::memory_order_release,
                                         std::memory_order_acquire))
            return index;
        // head is now the chain's new head: look through what came since.
        if (const uint32_t found = Find(head, Seen, Node); found != 0) {
            slot.Free = 1;
            Slots.Index[Slots.Count++] = index;
            return found;
        }
        Seen = head;
    }
}

// A batch of free slots, counted in use until given back; marked free till
// they are used, so that a Tidy on the way passes them by.
void THashNodeStore::Refill(TSlots& Slots) {
    const std::lock_guard<std::mutex> lock(FSlotMutex);
    while (Slots.Count < TSlots::Most && FFreeHead != 0)
        Slots.Index[Slots.Count++] = PopFree();
    while (Slots.Count < TSlots::Most && FNextUnused <= FCapacity) {
        if ((FNextUnused >> ChunkBits) >= FChunkCount)
            GrowChunks();
        At(FNextUnused).Free = 1;
        Slots.Index[Slots.Count++] = FNextUnused++;
    }
    if (Slots.Count == 0)
        throw THashStoreFull();
    FInUse += Slots.Count;
    if (static_cast<size_t>(FInUse) > FBuckets.size())
        FGrowWanted.store(true, std::memory_order_relaxed);
    if (FInUse >= FSharedCollectAt)
        FCollectWanted.store(true, std::memory_order_relaxed);
}

void THashNodeStore::GiveBack(TSlots& Slots) {
    for (uint32_t slot = 0; slot < Slots.Count; ++slot) {
        PushFree(Slots.Index[slot]);
    }
    FInUse -= Slots.Count;
    Slots.Count = 0;
}

void THashNodeStore::PrepareSharing() {
    Empty(MaxNodeLevel);
}

void THashNodeStore::Tidy() {
    size_t buckets = FBuckets.size();
    while (static_cast<size_t>(FInUse) > buckets)
        buckets *= 2;
    if (buckets != FBuckets.size())
        Rehash(buckets);
    FGrowWanted.store(false, std::memory_order_relaxed);
}

void THashNodeStore::ForgetResultsNotFor(int Step, bool OddStart) {
    for (uint32_t index = 1; index < FNextUnused; ++index) {
        THashNode& node = At(index);
        if (!node.Free && node.Result != 0 &&
            node.ResultStep != ResultStepOf(node.Level, Step, OddStart))
            node.Result = 0;
    }
}

void THashNodeStore::PushFree(uint32_t Index) {
    THashNode& node = At(Index);
    node.Free = 1;
    node.Next = FFreeHead;
    FFreeHead = Index;
}

uint32_t THashNodeStore::PopFree() {
    const uint32_t index = FFreeHead;
    FFreeHead = At(index).Next;
    return index;
}

uint32_t THashNodeStore::Allocate() {
    // Below FCapacity, as FInUse counts every slot short of FNextUnused that
    // is not free.
    if (FInUse >= FCollectAt)
        MakeRoom();
    ++FInUse;
    if (FFreeHead != 0)
        return PopFree();
    if ((FNextUnused >> ChunkBits) >= FChunkCount)
        GrowChunks();
    return FNextUnused++;
}

// Left uninitialised: every slot is written whole before it is read, and
// the system hands out untouched pages only as the slots are used.
void THashNodeStore::GrowChunks() {
    FChunks[FChunkCount] = std::unique_ptr<THashNode[]>(new THashNode[ChunkSize]);
    ++FChunkCount;
}

// Collects with the results first: they are what makes the next steps fast.
// When that leaves too little room, the results go too; when even that does,
// the pattern does not fit the budget.
void THashNodeStore::MakeRoom() {
    Collect(true);
    if (FInUse > FCapacity * 3 / 4)
        Collect(false);
    if (FInUse > FCapacity - FCapacity / 32) {
        const std::string limit = "HashLife needs more memory than its budget of " +
                                  SizeText(FBudget) + " for this pattern";
        throw TLimitError(lkMemory, limit, limit);
    }
    SetCollectAt();
}

void THashNodeStore::SetCollectAt() {
    FCollectAt =
        std::min(FCapacity, std::max(FInUse * GrowthBetweenCollections, FewestNodesToCollect));
    FSharedCollectAt = FInUse > FCapacity / 2 ? std::numeric_limits<int64_t>::max()
                                              : std::min(FCollectAt, FCapacity * 3 / 4);
    FCollectWanted.store(false, std::memory_order_relaxed);
}

void THashNodeStore::Collect(bool KeepResults) {
    FMarkStack.clear();
    MarkAndSweep(KeepResults);
}

void THashNodeStore::CollectShared(const std::vector<TSlots*>& Threads) {
    FMarkStack.clear();
    for (TSlots* slots : Threads) {
        GiveBack(*slots);
        FMarkStack.insert(FMarkStack.end(), slots->Protected.begin(), slots->Protected.end());
    }
    MarkAndSweep(true);
    ++FSharedCollections;
    SetCollectAt();
}

// Marks from the roots and what FMarkStack holds already.
void THashNodeStore::MarkAndSweep(bool KeepResults) {
    ++FCollections;
    Mark(KeepResults);
    Sweep();
}

void THashNodeStore::Mark(bool KeepResults) {
    FMarkStack.insert(FMarkStack.end(), FProtected.begin(), FProtected.end());
    for (uint32_t empty : FEmpty)
        if (empty != 0)
            FMarkStack.push_back(empty);
    if (FRoot != 0)
        FMarkStack.push_back(FRoot);
    while (!FMarkStack.empty()) {
        const uint32_t index = FMarkStack.back();
        FMarkStack.pop_back();
        THashNode& node = At(index);
        if (node.Marked)
            continue;
        node.Marked = 1;
        if (node.Level > LeafLevel)
            FMarkStack.insert(FMarkStack.end(), node.Child, node.Child + 4);
        if (!KeepResults)
            node.Result = 0;
        else if (node.Result != 0 && node.Result != ClaimedResult)
            FMarkStack.push_back(node.Result);
    }
}

// Rebuilds the chains and the free list from the marks.
void THashNodeStore::Sweep() {
    std::fill(FBuckets.begin(), FBuckets.end(), 0);
    FFreeHead = 0;
    FInUse = 0;
    for (uint32_t index = FNextUnused - 1; index >= 1; --index) {
        THashNode& node = At(index);
        if (!node.Marked) {
            PushFree(index);
            continue;
        }
        node.Marked = 0;
        ++FInUse;
        uint32_t& bucket = FBuckets[HashOf(node) & (FBuckets.size() - 1)];
        node.Next = bucket;
        bucket = index;
    }
}

void THashNodeStore::Rehash(size_t BucketCount) {
    FBuckets.assign(BucketCount, 0);
    for (uint32_t index = 1; index < FNextUnused; ++index) {
        THashNode& node = At(index);
        if (node.Free)
            continue;
        uint32_t& bucket = FBuckets[HashOf(node) & (FBuckets.size() - 1)];
        node.Next = bucket;
        bucket = index;
    }
}

int64_t THashNodeStore::MemoryBytes() const {
    return static_cast<int64_t>(FChunkCount * ChunkSize * sizeof(THashNode) +
                                FBuckets.capacity() * sizeof(uint32_t) +
                                (FProtected.capacity() + FMarkStack.capacity()) * sizeof(uint32_t));
}
