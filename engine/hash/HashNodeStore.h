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
#pragma once

#include <cstdint>
#include <memory>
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

    // The canonical leaf of Bits, and the canonical node of four children of
    // one level (3 or more). Either may collect garbage first; throws when
    // the budget holds no more even after that.
    uint32_t Leaf(uint64_t Bits);
    uint32_t Interior(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                      uint32_t SouthEast);
    // The empty square of Level (3 .. MaxNodeLevel).
    uint32_t Empty(int Level);
    bool IsEmpty(uint32_t Index) const { return Index == FEmpty[At(Index).Level]; }

    THashNode& At(uint32_t Index) { return FChunks[Index >> ChunkBits][Index & (ChunkSize - 1)]; }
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

private:
    static constexpr int ChunkBits = 16;
    static constexpr uint32_t ChunkSize = 1u << ChunkBits;

    uint32_t Find(uint64_t Hash, const THashNode& Wanted) const;
    uint32_t Insert(uint64_t Hash, const THashNode& Node);
    uint32_t Allocate();
    void MakeRoom();
    void GrowChunks();
    void Rehash(size_t BucketCount);
    void Mark(bool KeepResults);
    void Sweep();
    uint64_t HashOf(const THashNode& Node) const;

    int64_t FBudget;
    int64_t FCapacity;
    int64_t FInUse = 0;
    int64_t FCollections = 0;
    uint32_t FFreeList = 0;
    uint32_t FNextUnused = 1; // index 0 names no node
    std::vector<std::unique_ptr<THashNode[]>> FChunks;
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
