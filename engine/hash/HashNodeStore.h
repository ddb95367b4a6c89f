// The node store of the HashLife universe: canonical quadtree nodes shared by
// hash-consing, their memoised results, a memory budget and the garbage
// collection that keeps a long run inside it. Serves THashLifeUniverse and
// its recursion (HashLifeStep). Standard library only.
//
// A node of level k is a square of 2^k x 2^k cells. Level 3 nodes are
// leaves: 8 x 8 cells in one 64-bit word, row 0 (the top) in the most
// significant byte, the most significant bit of a byte the leftmost cell.
// A node of level k > 3 has four children of level k - 1 (nw, ne, sw, se).
// Equal squares are one node: a node is found, never built twice, so two
// indexes are equal exactly when their squares are.
//
// Nodes are named by 32-bit indexes that never move (0 names none); storage
// grows in chunks and is reclaimed only by Collect. Collect keeps every node
// reachable from the roots: the empty nodes, the protected nodes (a stack the
// recursion pushes what it holds onto) and the registered root. An index
// that is none of these may be gone after the next node is made.
//
// Several threads may find and make nodes at once, each with slots of its
// own (TSlots) taken from the store a batch at a time: a node is written
// whole in its slot and then published at the head of its hash chain by a
// compare-and-swap, after the chain's newer nodes are looked through for
// the same square, so a square still gets one node. Chains only grow while
// threads share the store; the table is resized and garbage collected only
// while none of them is finding or making a node (WantsToGrow,
// WantsToCollect, Tidy, CollectShared). Such a collection keeps every
// memoised result, as the threads hold results they have not protected; a
// thread that finds no slot gets THashStoreFull instead. A memoised result is
// published once: ResultStep is stored before Result, Result with release
// (LoadResult, StoreResult), and a shared step overwrites no result but one
// of 0 (see ForgetResultsNotFor).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

// A node; for a leaf, Child[0] holds the top four rows and Child[1] the others.
struct THashNode {
    uint32_t Child[4];
    // The centre advanced 2^ResultStep generations, a node of level - 1; 0 when unknown.
    uint32_t Result;
    // The next node in the same hash chain, or in the free list.
    uint32_t Next;
    uint8_t Level;
    uint8_t ResultStep;
    uint8_t Marked;
    uint8_t Free;
};

// Marks the ResultStep of a result that starts from an odd generation.
constexpr uint8_t OddStartMark = 0x80;
// The ResultStep of a node of Level's result for steps of 2^Step generations.
inline uint8_t ResultStepOf(int Level, int Step, bool OddStart) {
    return static_cast<uint8_t>(std::min(Step, Level - 2) | (OddStart ? OddStartMark : 0));
}

// The result of a node whose result a thread sharing the store is computing
// (HashLifeShare.h); no node has this index.
constexpr uint32_t ClaimedResult = 0xFFFFFFFF;

// A node's memoised result, as published by StoreResult.
inline uint32_t LoadResult(const THashNode& Node) {
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(Node.Result))
        .load(std::memory_order_acquire);
}
inline uint8_t LoadResultStep(const THashNode& Node) {
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(Node.ResultStep))
        .load(std::memory_order_relaxed);
}
inline void StoreResult(THashNode& Node, uint32_t Result, uint8_t Step) {
    std::atomic_ref<uint8_t>(Node.ResultStep).store(Step, std::memory_order_relaxed);
    std::atomic_ref<uint32_t>(Node.Result).store(Result, std::memory_order_release);
}

// Thrown to a thread sharing the store when no slot is left; the thread that
// shares the work out collects once all are done.
class THashStoreFull : public std::exception {
public:
    const char* what() const noexcept override { return "HashLife node store full"; }
};

// Leaves are this level, the lowest the store keeps.
constexpr int LeafLevel = 3;
// The highest level a node may have: squares of 2^MaxNodeLevel cells.
constexpr int MaxNodeLevel = 100;

class THashNodeStore {
public:
    // BudgetBytes bounds the nodes and the hash table together.
    explicit THashNodeStore(int64_t BudgetBytes);
    THashNodeStore(const THashNodeStore&) = delete;
    THashNodeStore& operator=(const THashNodeStore&) = delete;

    // What a thread that shares the store holds of it: free slots it makes
    // its nodes in, and the nodes it protects (a protection stack of its own).
    struct TSlots {
        static constexpr uint32_t Most = 256;
        uint32_t Index[Most];
        uint32_t Count = 0;
        std::vector<uint32_t> Protected;
    };

    // The canonical leaf of Bits, and the canonical node of four children of
    // one level (3 or more). Without Slots, either may collect garbage first
    // and throws when the budget holds no more even after that; with them
    // (the store shared, see the head), either throws THashStoreFull instead.
    uint32_t Leaf(uint64_t Bits, TSlots* Slots = nullptr);
    uint32_t Interior(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                      uint32_t SouthEast, TSlots* Slots = nullptr);

    // Starts loading the first node Interior of these children compares: a
    // caller that makes several nodes at once overlaps their cache misses.
    void PrefetchInterior(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                          uint32_t SouthEast);

    // Before threads share the store: makes every empty node, so that no
    // thread has to. After: Give back what each thread's slots still hold,
    // then Tidy, which sizes the table for the nodes made. WantsToGrow says
    // the threads made so many nodes that they had better stop, all, at a
    // point where none is finding or making one, for one of them to Tidy.
    void PrepareSharing();
    void GiveBack(TSlots& Slots);
    bool WantsToGrow() const { return FGrowWanted.load(std::memory_order_relaxed); }
    void Tidy();
    // WantsToCollect says the threads made so many nodes that they had
    // better stop, all, where none is finding or making one nor holds a node
    // it has not protected but a memoised result, for one of them to
    // CollectShared: Threads are all that shared the store since
    // PrepareSharing, whose slots it gives back.
    bool WantsToCollect() const { return FCollectWanted.load(std::memory_order_relaxed); }
    void CollectShared(const std::vector<TSlots*>& Threads);
    // Forgets every memoised result that is not for steps of 2^Step
    // generations from a generation of OddStart's parity (ResultStepOf), so
    // that a step shared out never finds a result it must replace.
    void ForgetResultsNotFor(int Step, bool OddStart);
    // The empty square of Level (3 .. MaxNodeLevel).
    uint32_t Empty(int Level);
    bool IsEmpty(uint32_t Index) const { return Index == FEmpty[At(Index).Level]; }

    THashNode& At(uint32_t Index) { return FChunks[Index >> ChunkBits][Index & (ChunkSize - 1)]; }
    // Chunks are never moved, nor is the table of them: threads may read
    // nodes while one of them adds a chunk.
    const THashNode& At(uint32_t Index) const {
        return FChunks[Index >> ChunkBits][Index & (ChunkSize - 1)];
    }
    static uint64_t LeafBits(const THashNode& Node) {
        return uint64_t{Node.Child[0]} << 32 | Node.Child[1];
    }

    // The protection stack: Protect pushes, Depth and Unprotect restore.
    void Protect(uint32_t Index) { FProtected.push_back(Index); }
    size_t Depth() const { return FProtected.size(); }
    void Unprotect(size_t Depth) { FProtected.resize(Depth); }
    // The one node outside the stack that survives collections (0: none).
    void SetRoot(uint32_t Index) { FRoot = Index; }

    // Frees every node the roots do not reach. With KeepResults the memoised
    // results of reached nodes are reached too; without, they are forgotten.
    void Collect(bool KeepResults);

    int64_t NodeCount() const { return FInUse; }
    int64_t NodeCapacity() const { return FCapacity; }
    int64_t MemoryBytes() const;
    int64_t BudgetBytes() const { return FBudget; }
    int64_t Collections() const { return FCollections; }
    // Those of them made while threads shared the store.
    int64_t SharedCollections() const { return FSharedCollections; }

private:
    static constexpr int ChunkBits = 16;
    static constexpr uint32_t ChunkSize = 1u << ChunkBits;

    uint32_t& Bucket(uint64_t Hash) { return FBuckets[Hash & (FBuckets.size() - 1)]; }
    uint32_t Head(uint64_t Hash) {
        return std::atomic_ref<uint32_t>(Bucket(Hash)).load(std::memory_order_acquire);
    }
    uint32_t Find(uint32_t From, uint32_t To, const THashNode& Wanted) const;
    uint32_t Insert(uint64_t Hash, const THashNode& Node);
    uint32_t Publish(uint64_t Hash, uint32_t Seen, const THashNode& Node, TSlots& Slots);
    uint32_t Allocate();
    void PushFree(uint32_t Index);
    uint32_t PopFree();
    void Refill(TSlots& Slots);
    void MakeRoom();
    void GrowChunks();
    void Rehash(size_t BucketCount);
    void SetCollectAt();
    void MarkAndSweep(bool KeepResults);
    void Mark(bool KeepResults);
    void Sweep();
    uint64_t HashOf(const THashNode& Node) const;
    static uint64_t InteriorHash(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                                 uint32_t SouthEast);

    int64_t FBudget;
    int64_t FCapacity;
    // The nodes in use at which a thread working alone collects next: a
    // run that makes much garbage collects it early and keeps its memory
    // near its live set, far below a large budget.
    int64_t FCollectAt;
    // The same for threads sharing the store, which must stop together to
    // collect and then keep every result: lower than FCollectAt when that
    // leaves them too little room to reach the stop, and never once a
    // collection of theirs leaves more than half the store in use.
    int64_t FSharedCollectAt;
    int64_t FInUse = 0;
    int64_t FCollections = 0;
    int64_t FSharedCollections = 0;
    uint32_t FNextUnused = 1; // index 0 names no node
    // The free slots below FNextUnused, chained by Next, the lowest first:
    // a list in the slots themselves costs no memory of its own.
    uint32_t FFreeHead = 0;
    std::unique_ptr<std::unique_ptr<THashNode[]>[]> FChunks;
    size_t FChunkCount = 0;
    // Taken by a thread sharing the store for a batch of slots.
    std::mutex FSlotMutex;
    std::atomic<bool> FGrowWanted{false};
    std::atomic<bool> FCollectWanted{false};
    std::vector<uint32_t> FBuckets;
    std::vector<uint32_t> FProtected;
    std::vector<uint32_t> FMarkStack;
    uint32_t FRoot = 0;
    uint32_t FEmpty[MaxNodeLevel + 1] = {};
};

// Restores the protection stack's depth on leaving a scope, also by an exception.
class TProtectScope {
public:
    explicit TProtectScope(THashNodeStore& Store) : FStore(Store), FDepth(Store.Depth()) {}
    ~TProtectScope() { FStore.Unprotect(FDepth); }
    TProtectScope(const TProtectScope&) = delete;
    TProtectScope& operator=(const TProtectScope&) = delete;

private:
    THashNodeStore& FStore;
    size_t FDepth;
};

// A quarter of the machine's memory, at most 4 GiB: what a universe may use by default.
int64_t DefaultHashLifeBudget();
