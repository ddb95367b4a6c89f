#include "HashLifeShift.h"

#include "Common.h"

#include <unordered_map>

namespace {

enum TQuadrant { qdNorthWest, qdNorthEast, qdSouthWest, qdSouthEast };

// The square of the same level as Above and Below that lies one row lower
// (Down: Above's last row and all but Below's last) or one row higher (Up:
// all but Above's first row and Below's first) in the stack of the two.
class TRowShift {
public:
    TRowShift(THashNodeStore& Store, bool Down) : FStore(Store), FDown(Down) {}

    uint32_t Window(uint32_t Above, uint32_t Below) {
        const uint64_t key = uint64_t{Above} << 32 | Below;
        if (const auto known = FMemo.find(key); known != FMemo.end())
            return known->second;
        const THashNode& above = FStore.At(Above);
        const THashNode& below = FStore.At(Below);
        uint32_t result = 0;
        if (above.Level == LeafLevel) {
            const uint64_t top = THashNodeStore::LeafBits(above);
            const uint64_t bottom = THashNodeStore::LeafBits(below);
            result = FStore.Leaf(FDown ? top << 56 | bottom >> 8 : top << 8 | bottom >> 56);
        } else {
            const uint32_t* a = above.Child;
            const uint32_t* b = below.Child;
            // Either way the four quarters are windows of a quarter's size.
            const uint32_t northWest = FDown ? Window(a[qdSouthWest], b[qdNorthWest])
                                             : Window(a[qdNorthWest], a[qdSouthWest]);
            const uint32_t northEast = FDown ? Window(a[qdSouthEast], b[qdNorthEast])
                                             : Window(a[qdNorthEast], a[qdSouthEast]);
            const uint32_t southWest = FDown ? Window(b[qdNorthWest], b[qdSouthWest])
                                             : Window(a[qdSouthWest], b[qdNorthWest]);
            const uint32_t southEast = FDown ? Window(b[qdNorthEast], b[qdSouthEast])
                                             : Window(a[qdSouthEast], b[qdNorthEast]);
            result = FStore.Interior(northWest, northEast, southWest, southEast);
        }
        // Every window made stays protected until the shift is done: the memo holds them.
        FStore.Protect(result);
        return FMemo[key] = result;
    }

private:
    THashNodeStore& FStore;
    bool FDown;
    std::unordered_map<uint64_t, uint32_t> FMemo;
};

} // namespace

void ShiftUniverseRows(THashLifeUniverse& Universe, int Rows) {
    if (Rows != 1 && Rows != -1)
        throw TQuorvanError("A universe moves by one row at a time");
    THashNodeStore& store = Universe.Store();
    if (store.IsEmpty(Universe.Root()))
        return;
    if (Universe.RootLevel() >= MaxNodeLevel)
        throw TQuorvanError("The pattern is too large to move by a row");
    const TProtectScope scope(store);
    // A root with empty rows at both ends, so that no cell falls off.
    const uint32_t empty = store.Empty(Universe.RootLevel() + 1);
    const uint32_t* quadrant = store.At(Universe.Root()).Child;
    const uint32_t half = store.Empty(Universe.RootLevel() - 1);
    const auto kept = [&](uint32_t Node) {
        store.Protect(Node);
        return Node;
    };
    const uint32_t northWest = kept(store.Interior(half, half, half, quadrant[qdNorthWest]));
    const uint32_t northEast = kept(store.Interior(half, half, quadrant[qdNorthEast], half));
    const uint32_t southWest = kept(store.Interior(half, quadrant[qdSouthWest], half, half));
    const uint32_t southEast = kept(store.Interior(quadrant[qdSouthEast], half, half, half));
    const uint32_t padded = store.Interior(northWest, northEast, southWest, southEast);
    store.Protect(padded);
    TRowShift shift(store, Rows > 0);
    Universe.SetPattern(Rows > 0 ? shift.Window(empty, padded) : shift.Window(padded, empty));
}
