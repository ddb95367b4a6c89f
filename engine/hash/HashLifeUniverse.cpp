#include "HashLifeUniverse.h"

#include "CellsHash.h"
#include "Common.h"
#include "HashLifeJoin.h"
#include "RuleCircuit.h"
#include "RulePhases.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>

namespace {

enum TQuadrant { qdNorthWest, qdNorthEast, qdSouthWest, qdSouthEast };

__extension__ typedef __int128 TWide;
__extension__ typedef unsigned __int128 TUnsignedWide;

// The smallest root whose grandchildren exist.
constexpr int SmallestRootLevel = LeafLevel + 2;
constexpr int LargestExponent = 62;

TWide Side(int Level) {
    return TWide{1} << Level;
}

int64_t Narrow(TWide Value) {
    if (Value < std::numeric_limits<int64_t>::min() || Value > std::numeric_limits<int64_t>::max())
        throw TQuorvanError("The pattern has cells beyond the 64-bit coordinates");
    return static_cast<int64_t>(Value);
}

uint64_t SaturatingAdd(uint64_t A, uint64_t B) {
    const uint64_t sum = A + B;
    return sum < A ? std::numeric_limits<uint64_t>::max() : sum;
}

// Which children lie at one side of a node (Near) and which at the other,
// and how a leaf measures the distance from that side to its first live cell.
struct TSide {
    int Near[2];
    int Far[2];
    int (*LeafDistance)(uint64_t Bits);
};

uint8_t LeafColumns(uint64_t Bits) {
    Bits |= Bits >> 32;
    Bits |= Bits >> 16;
    Bits |= Bits >> 8;
    return static_cast<uint8_t>(Bits);
}

const TSide Sides[4] = {
    {{qdNorthWest, qdSouthWest},
     {qdNorthEast, qdSouthEast},
     [](uint64_t Bits) { return std::countl_zero(LeafColumns(Bits)); }},
    {{qdNorthEast, qdSouthEast},
     {qdNorthWest, qdSouthWest},
     [](uint64_t Bits) { return std::countr_zero(LeafColumns(Bits)); }},
    {{qdNorthWest, qdNorthEast},
     {qdSouthWest, qdSouthEast},
     [](uint64_t Bits) { return std::countl_zero(Bits) / 8; }},
    {{qdSouthWest, qdSouthEast},
     {qdNorthWest, qdNorthEast},
     [](uint64_t Bits) { return std::countr_zero(Bits) / 8; }},
};
enum TSideIndex { sdLeft, sdRight, sdTop, sdBottom };

// Distance from one side of a non-empty node to its nearest live cell,
// memoised per node: a pattern that repeats costs once per distinct square.
class TSideDistance {
public:
    TSideDistance(const THashNodeStore& Store, const TSide& Side) : FStore(Store), FSide(Side) {}
    TWide Of(uint32_t Index) {
        const THashNode& node = FStore.At(Index);
        if (node.Level == LeafLevel)
            return FSide.LeafDistance(THashNodeStore::LeafBits(node));
        if (const auto known = FMemo.find(Index); known != FMemo.end())
            return known->second;
        TWide best = Nearest(node, FSide.Near);
        // Else among the far children: they start half a side further on.
        if (best < 0)
            best = Nearest(node, FSide.Far) + Side(node.Level - 1);
        return FMemo[Index] = best;
    }

private:
    // The smallest distance among the non-empty children of Group; -1 when all are empty.
    TWide Nearest(const THashNode& Node, const int* Group) {
        TWide best = -1;
        for (int slot = 0; slot < 2; ++slot) {
            const uint32_t child = Node.Child[Group[slot]];
            if (FStore.IsEmpty(child))
                continue;
            const TWide distance = Of(child);
            if (best < 0 || distance < best)
                best = distance;
        }
        return best;
    }

    const THashNodeStore& FStore;
    const TSide& FSide;
    std::unordered_map<uint32_t, TWide> FMemo;
};

// Node with the leaf that holds cell (X, Y) of its square changed: the bits
// of Clear dead, then those of Set live.
uint32_t ChangeLeafIn(THashNodeStore& Store, uint32_t Node, TUnsignedWide X, TUnsignedWide Y,
                      uint64_t Set, uint64_t Clear) {
    const THashNode& node = Store.At(Node);
    if (node.Level == LeafLevel)
        return Store.Leaf((THashNodeStore::LeafBits(node) & ~Clear) | Set);
    const TUnsignedWide half = TUnsignedWide{1} << (node.Level - 1);
    const int quadrant = (Y >= half ? 2 : 0) + (X >= half ? 1 : 0);
    uint32_t children[4] = {node.Child[0], node.Child[1], node.Child[2], node.Child[3]};
    children[quadrant] = ChangeLeafIn(Store, children[quadrant], X % half, Y % half, Set, Clear);
    return Store.Interior(children[0], children[1], children[2], children[3]);
}

// A rectangle of cells in the wide coordinates, both corners included.
struct TWideArea {
    TWide Left;
    TWide Top;
    TWide Right;
    TWide Bottom;
};

// The bits of a leaf whose top left cell is (X, Y) that lie within Area.
uint64_t LeafMaskWithin(TWide X, TWide Y, const TWideArea& Area) {
    const int first = static_cast<int>(std::max<TWide>(Area.Left - X, 0));
    const int last = static_cast<int>(std::min<TWide>(Area.Right - X, 7));
    const auto columns = static_cast<uint8_t>((0xFFu >> first) & (0xFFu << (7 - last)));
    uint64_t mask = 0;
    for (TWide row = std::max<TWide>(Area.Top - Y, 0); row <= std::min<TWide>(Area.Bottom - Y, 7);
         ++row)
        mask |= uint64_t{columns} << (56 - 8 * static_cast<int>(row));
    return mask;
}

// Node, the square whose top left cell is (X, Y), with its cells within
// Area dead: nodes outside Area kept, those inside it made empty, only the
// ones across its edge walked into.
uint32_t ClearIn(THashNodeStore& Store, uint32_t Node, TWide X, TWide Y, const TWideArea& Area) {
    if (Store.IsEmpty(Node))
        return Node;
    const int level = Store.At(Node).Level;
    const TWide last = Side(level) - 1;
    if (X > Area.Right || X + last < Area.Left || Y > Area.Bottom || Y + last < Area.Top)
        return Node;
    if (X >= Area.Left && X + last <= Area.Right && Y >= Area.Top && Y + last <= Area.Bottom)
        return Store.Empty(level);
    if (level == LeafLevel)
        return Store.Leaf(THashNodeStore::LeafBits(Store.At(Node)) & ~LeafMaskWithin(X, Y, Area));
    // The children made so far are reachable from nothing else.
    const TProtectScope scope(Store);
    const TWide half = Side(level - 1);
    uint32_t children[4];
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        children[quadrant] =
            ClearIn(Store, Store.At(Node).Child[quadrant], X + (quadrant & 1 ? half : 0),
                    Y + (quadrant & 2 ? half : 0), Area);
        Store.Protect(children[quadrant]);
    }
    return Store.Interior(children[0], children[1], children[2], children[3]);
}

// The cells of both squares, A and B of one level and place, live where
// either is: walked only where both hold a live cell.
uint32_t UnionOf(THashNodeStore& Store, uint32_t A, uint32_t B) {
    if (Store.IsEmpty(A) || A == B)
        return B;
    if (Store.IsEmpty(B))
        return A;
    if (Store.At(A).Level == LeafLevel)
        return Store.Leaf(THashNodeStore::LeafBits(Store.At(A)) |
                          THashNodeStore::LeafBits(Store.At(B)));
    const TProtectScope scope(Store);
    uint32_t children[4];
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        children[quadrant] =
            UnionOf(Store, Store.At(A).Child[quadrant], Store.At(B).Child[quadrant]);
        Store.Protect(children[quadrant]);
    }
    return Store.Interior(children[0], children[1], children[2], children[3]);
}

// The eight cells from bit Offset of a row of Bytes bytes (one more, 0,
// after them), Offset -7 .. 8 * Bytes - 1: those before the row dead.
uint8_t RowByteAt(const uint8_t* Row, int64_t Offset) {
    if (Offset < 0)
        return static_cast<uint8_t>(Row[0] >> -Offset);
    const int64_t index = Offset / 8;
    const int shift = static_cast<int>(Offset % 8);
    if (shift == 0)
        return Row[index];
    return static_cast<uint8_t>(Row[index] << shift | Row[index + 1] >> (8 - shift));
}

// Sums Own over the tree under Root, a shared node as often as it occurs:
// Own gives a node's own value, or nothing to sum its children's. Empty
// nodes count 0; the sums of shared nodes are remembered.
uint64_t SumOverTree(const THashNodeStore& Store, uint32_t Root,
                     const std::function<std::optional<uint64_t>(const THashNode&)>& Own) {
    std::unordered_map<uint32_t, uint64_t> memo;
    const std::function<uint64_t(uint32_t)> sum = [&](uint32_t Index) -> uint64_t {
        if (Store.IsEmpty(Index))
            return 0;
        const THashNode& node = Store.At(Index);
        if (const std::optional<uint64_t> own = Own(node))
            return *own;
        if (const auto known = memo.find(Index); known != memo.end())
            return known->second;
        uint64_t total = 0;
        for (uint32_t child : node.Child)
            total = SaturatingAdd(total, sum(child));
        return memo[Index] = total;
    };
    return sum(Root);
}

} // namespace

THashLifeUniverse::THashLifeUniverse(int64_t BudgetBytes)
    : FStore(BudgetBytes), FStep(FStore), FTeam(FStore, FStep),
      FRoot(FStore.Empty(SmallestRootLevel)) {
    FStore.SetRoot(FRoot);
}

void THashLifeUniverse::SetRoot(uint32_t Node) {
    if (FStore.At(Node).Level == LeafLevel) {
        const uint32_t empty = FStore.Empty(LeafLevel);
        Node = FStore.Interior(empty, empty, empty, Node);
    }
    FRoot = Node;
    FStore.SetRoot(Node);
    while (RootLevel() < SmallestRootLevel)
        Expand();
}

void THashLifeUniverse::SetPattern(uint32_t Node) {
    SetRoot(Node);
    Shrink();
}

TCellArea THashLifeUniverse::Board() const {
    constexpr int64_t low = std::numeric_limits<int64_t>::min();
    constexpr int64_t high = std::numeric_limits<int64_t>::max();
    return {low, low, high, high};
}

void THashLifeUniverse::SetRule(const TLifeRule& Rule) {
    // Its squares run ahead many generations at once, past any edge a
    // bounded grid would have to fill a generation at a time.
    if (Rule.Grid().Bounded())
        throw TQuorvanError("HashLife runs the unbounded board only; the rule " + Rule.Name() +
                            " on its bounded grid runs with the block engine");
    if (Rule.Table() != FRule.Table()) {
        const TRulePhases phases(Rule);
        const auto circuit = [&](bool Odd) -> std::shared_ptr<const TRuleCircuit> {
            const TLifeRule& step = phases.From(Odd);
            return step.HasConwayTable() ? nullptr : std::make_shared<const TRuleCircuit>(step);
        };
        FCircuits[0] = circuit(false);
        FCircuits[1] = phases.Alternates() ? circuit(true) : FCircuits[0];
        FStep.SetCircuits(FCircuits[0].get(), FCircuits[1].get());
        FStore.Collect(false);
    }
    FRule = Rule;
}

void THashLifeUniverse::Clear() {
    SetRoot(FStore.Empty(SmallestRootLevel));
}

bool THashLifeUniverse::OnlyInCentre() const {
    const uint32_t* quadrant = FStore.At(FRoot).Child;
    const auto outerEmpty = [&](int Quadrant, int Inner) {
        const uint32_t* grandchild = FStore.At(quadrant[Quadrant]).Child;
        for (int index = 0; index < 4; ++index)
            if (index != Inner && !FStore.IsEmpty(grandchild[index]))
                return false;
        return true;
    };
    return outerEmpty(qdNorthWest, qdSouthEast) && outerEmpty(qdNorthEast, qdSouthWest) &&
           outerEmpty(qdSouthWest, qdNorthEast) && outerEmpty(qdSouthEast, qdNorthWest);
}

// Doubles the side, the old root in the middle.
void THashLifeUniverse::Expand() {
    const int level = RootLevel();
    if (level >= MaxNodeLevel)
        throw TQuorvanError("The pattern has grown beyond the largest HashLife universe");
    const uint32_t empty = FStore.Empty(level - 1);
    const uint32_t* quadrant = FStore.At(FRoot).Child;
    const TProtectScope scope(FStore);
    const uint32_t northWest = FStore.Interior(empty, empty, empty, quadrant[qdNorthWest]);
    FStore.Protect(northWest);
    const uint32_t northEast = FStore.Interior(empty, empty, quadrant[qdNorthEast], empty);
    FStore.Protect(northEast);
    const uint32_t southWest = FStore.Interior(empty, quadrant[qdSouthWest], empty, empty);
    FStore.Protect(southWest);
    const uint32_t southEast = FStore.Interior(quadrant[qdSouthEast], empty, empty, empty);
    SetRoot(FStore.Interior(northWest, northEast, southWest, southEast));
}

// Halves the side while every live cell lies in the middle half.
void THashLifeUniverse::Shrink() {
    while (RootLevel() > SmallestRootLevel && OnlyInCentre()) {
        const uint32_t* quadrant = FStore.At(FRoot).Child;
        SetRoot(FStore.Interior(FStore.At(quadrant[qdNorthWest]).Child[qdSouthEast],
                                FStore.At(quadrant[qdNorthEast]).Child[qdSouthWest],
                                FStore.At(quadrant[qdSouthWest]).Child[qdNorthEast],
                                FStore.At(quadrant[qdSouthEast]).Child[qdNorthWest]));
    }
}

void THashLifeUniverse::Reach(int64_t X, int64_t Y) {
    for (;;) {
        const TWide half = Side(RootLevel() - 1);
        if (X >= -half && X < half && Y >= -half && Y < half)
            return;
        Expand();
    }
}

void THashLifeUniverse::SetCell(int64_t X, int64_t Y, bool Live) {
    SetRun(X, Y, 1, Live);
}

// A leaf's row at a time: one descent sets up to 8 cells.
void THashLifeUniverse::SetRun(int64_t X, int64_t Y, int64_t Length, bool Live) {
    if (Length <= 0)
        return;
    if (X > std::numeric_limits<int64_t>::max() - (Length - 1))
        throw TQuorvanError("The run passes the 64-bit coordinates");
    Reach(X, Y);
    Reach(X + (Length - 1), Y);
    const TWide half = Side(RootLevel() - 1);
    for (TWide column = X; column <= TWide{X} + (Length - 1);) {
        const int offset = static_cast<int>(static_cast<uint64_t>(column) & 7);
        const TWide last = std::min<TWide>(TWide{X} + (Length - 1), column + (7 - offset));
        const int count = static_cast<int>(last - column) + 1;
        const auto columns = static_cast<uint8_t>((0xFF00u >> count & 0xFFu) >> offset);
        const uint64_t bits = uint64_t{columns}
                              << (56 - 8 * static_cast<int>(static_cast<uint64_t>(Y) & 7));
        SetRoot(ChangeLeafIn(FStore, FRoot, static_cast<TUnsignedWide>(column + half),
                             static_cast<TUnsignedWide>(Y + half), Live ? bits : 0, bits));
        column = last + 1;
    }
}

void THashLifeUniverse::ClearWithin(const TCellArea& Area) {
    if (Area.Left > Area.Right || Area.Top > Area.Bottom)
        return;
    const TWide half = Side(RootLevel() - 1);
    SetRoot(ClearIn(FStore, FRoot, -half, -half, {Area.Left, Area.Top, Area.Right, Area.Bottom}));
}

void THashLifeUniverse::SetRowBitsWithin(const TCellArea& Area, const TRowBitsSource& Fill) {
    if (Area.Left > Area.Right || Area.Top > Area.Bottom)
        return;
    const uint64_t width = RowBitsWidth(Area.Left, Area.Right);
    const auto bytes = static_cast<size_t>((width + 7) / 8);
    ClearWithin(Area);
    Reach(Area.Left, Area.Top);
    Reach(Area.Right, Area.Bottom);
    const TProtectScope scope(FStore);
    std::vector<TPlacedNode> leaves;
    // The eight rows of a band of leaves, each with a dead byte after it.
    std::vector<uint8_t> band(8 * (bytes + 1));
    const auto rowOf = [&](int row) {
        return band.data() + static_cast<size_t>(row) * (bytes + 1);
    };
    const TWide firstColumn = TWide{Area.Left} - (static_cast<uint64_t>(Area.Left) & 7);
    for (TWide top = TWide{Area.Top} - (static_cast<uint64_t>(Area.Top) & 7); top <= Area.Bottom;
         top += 8) {
        std::fill(band.begin(), band.end(), 0);
        bool live = false;
        for (int row = 0; row < 8; ++row) {
            if (top + row < Area.Top || top + row > Area.Bottom)
                continue;
            uint8_t* bits = rowOf(row);
            Fill(static_cast<int64_t>(top + row), bits);
            if (width % 8 != 0)
                bits[bytes - 1] &= static_cast<uint8_t>(0xFFu << (8 - width % 8));
            live = live || std::any_of(bits, bits + bytes, [](uint8_t Byte) { return Byte != 0; });
        }
        if (!live)
            continue;
        for (TWide left = firstColumn; left <= Area.Right; left += 8) {
            uint64_t bits = 0;
            for (int row = 0; row < 8; ++row)
                bits = bits << 8 | RowByteAt(rowOf(row), static_cast<int64_t>(left - Area.Left));
            if (bits == 0)
                continue;
            const uint32_t leaf = FStore.Leaf(bits);
            FStore.Protect(leaf);
            leaves.push_back(
                {static_cast<int64_t>(left >> 3), static_cast<int64_t>(top >> 3), leaf});
        }
    }
    // The leaves joined into a tree of the root's size, then laid over the
    // cleared area: a node per square instead of a descent per leaf.
    const int rootLevel = RootLevel();
    for (int level = LeafLevel; level < rootLevel - 1 && !leaves.empty(); ++level)
        leaves = JoinLevel(FStore, std::move(leaves), level);
    if (leaves.empty())
        return;
    const uint32_t empty = FStore.Empty(rootLevel - 1);
    uint32_t quadrants[4] = {empty, empty, empty, empty};
    for (const TPlacedNode& node : leaves)
        quadrants[(node.Y + 1) * 2 + (node.X + 1)] = node.Node;
    const uint32_t written =
        FStore.Interior(quadrants[0], quadrants[1], quadrants[2], quadrants[3]);
    FStore.Protect(written);
    SetRoot(UnionOf(FStore, FRoot, written));
}

bool THashLifeUniverse::Cell(int64_t X, int64_t Y) const {
    uint32_t index = FRoot;
    TWide half = Side(RootLevel() - 1);
    if (X < -half || X >= half || Y < -half || Y >= half)
        return false;
    TWide x = X + half;
    TWide y = Y + half;
    while (FStore.At(index).Level > LeafLevel) {
        const THashNode& node = FStore.At(index);
        const TWide childHalf = Side(node.Level - 1);
        index = node.Child[(y >= childHalf ? 2 : 0) + (x >= childHalf ? 1 : 0)];
        x %= childHalf;
        y %= childHalf;
    }
    const uint64_t bits = THashNodeStore::LeafBits(FStore.At(index));
    return (bits >> (63 - 8 * static_cast<int>(y) - static_cast<int>(x)) & 1) != 0;
}

void THashLifeUniverse::AdvancePower(int Exponent) {
    if (Exponent < 0 || Exponent > LargestExponent)
        throw TQuorvanError("A HashLife step must be 2^0 to 2^62 generations");
    // The result, the root's centre, must hold every cell the step can reach:
    // with the pattern in the centre's middle half, and that half at least
    // 2^Exponent cells from the centre's edge, it does.
    while (RootLevel() < Exponent + 2 || !OnlyInCentre())
        Expand();
    Expand();
    uint32_t result = 0;
    FStep.SetOddStart(FOddGeneration);
    {
        const TProtectScope scope(FStore);
        result = FTeam.Result(FRoot, Exponent);
    }
    SetRoot(result);
    FGeneration =
        static_cast<int64_t>(static_cast<uint64_t>(FGeneration) + (uint64_t{1} << Exponent));
    FOddGeneration = FOddGeneration != (Exponent == 0);
    Shrink();
}

void THashLifeUniverse::Advance(int64_t Generations,
                                const std::function<void(int64_t Done)>& Progress) {
    if (Generations < 0)
        throw TQuorvanError("Cannot advance a negative number of generations");
    if (Generations > std::numeric_limits<int64_t>::max() - FGeneration)
        throw TQuorvanError("The generation would pass 9223372036854775807");
    int64_t done = 0;
    // A step that needs more memory than the budget is taken again in
    // halves, halved again as they need, and no later step is larger: the
    // run goes on in smaller steps and gives up only where a single
    // generation does not fit. The generations left of a step stay a
    // multiple of the size of step, as that only shrinks.
    int most = LargestExponent;
    for (int exponent = LargestExponent; exponent >= 0; --exponent) {
        if ((Generations >> exponent & 1) == 0)
            continue;
        for (int64_t left = int64_t{1} << exponent; left > 0;) {
            const int size = std::min(exponent, most);
            try {
                AdvancePower(size);
            } catch (const TLimitError& error) {
                if (error.Kind() != lkMemory || size == 0)
                    throw;
                most = size - 1;
                ++FStepsHalved;
                continue;
            }
            left -= int64_t{1} << size;
            done += int64_t{1} << size;
            if (Progress)
                Progress(done);
        }
    }
}

namespace {

// The universe's interrupt for as long as the scope lasts.
class TInterruptScope {
public:
    TInterruptScope(THashLifeUniverse& Universe, std::function<bool()> Interrupt)
        : FUniverse(Universe) {
        FUniverse.SetInterrupt(std::move(Interrupt));
    }
    ~TInterruptScope() { FUniverse.SetInterrupt(nullptr); }
    TInterruptScope(const TInterruptScope&) = delete;
    TInterruptScope& operator=(const TInterruptScope&) = delete;

private:
    THashLifeUniverse& FUniverse;
};

} // namespace

bool THashLifeUniverse::AdvancePowerUnless(int Exponent, std::function<bool()> Interrupt) {
    const TInterruptScope scope(*this, std::move(Interrupt));
    try {
        AdvancePower(Exponent);
    } catch (const THashLifeInterrupted&) {
        return false;
    }
    return true;
}

int64_t THashLifeUniverse::Step(int64_t Generations, const TStepControl& Control) {
    const int64_t before = FGeneration;
    const TInterruptScope scope(*this, Control.Cancelled);
    try {
        Advance(Generations, Control.Progress);
    } catch (const THashLifeInterrupted&) {
    }
    return FGeneration - before;
}

// A node never changes while it lives: the same root, with no collection
// since (which may reuse its index), has the same cells.
uint64_t THashLifeUniverse::Population() const {
    if (FRoot == FPopulationRoot && FStore.Collections() == FPopulationCollections)
        return FPopulation;
    FPopulation = SumOverTree(FStore, FRoot, [](const THashNode& Node) -> std::optional<uint64_t> {
        if (Node.Level != LeafLevel)
            return std::nullopt;
        return static_cast<uint64_t>(std::popcount(THashNodeStore::LeafBits(Node)));
    });
    FPopulationRoot = FRoot;
    FPopulationCollections = FStore.Collections();
    return FPopulation;
}

uint64_t THashLifeUniverse::SquareCount(int Level) const {
    return SumOverTree(FStore, FRoot, [Level](const THashNode& Node) -> std::optional<uint64_t> {
        if (Node.Level > Level)
            return std::nullopt;
        return 1;
    });
}

bool THashLifeUniverse::BoundingBox(TCellArea& Box) const {
    if (FStore.IsEmpty(FRoot))
        return false;
    const TWide corner = -Side(RootLevel() - 1);
    const TWide last = corner + Side(RootLevel()) - 1;
    const auto distance = [&](TSideIndex Index) {
        return TSideDistance(FStore, Sides[Index]).Of(FRoot);
    };
    Box = {Narrow(corner + distance(sdLeft)), Narrow(corner + distance(sdTop)),
           Narrow(last - distance(sdRight)), Narrow(last - distance(sdBottom))};
    return true;
}

uint64_t THashLifeUniverse::NodeCellsHash(uint32_t Node) const {
    if (FStore.IsEmpty(Node))
        return 0;
    if (const auto known = FCellsHashes.find(Node); known != FCellsHashes.end())
        return known->second;
    const THashNode& node = FStore.At(Node);
    uint64_t hash = 0;
    if (node.Level == LeafLevel) {
        // Row 0 in the top byte, column 0 in a byte's top bit.
        const uint64_t bits = THashNodeStore::LeafBits(node);
        for (int row = 0; row < 8; ++row) {
            const auto line = static_cast<uint8_t>(bits >> (8 * (7 - row)));
            uint64_t rowHash = 0;
            for (int column = 0; column < 8; ++column)
                if ((line >> (7 - column) & 1) != 0)
                    rowHash += HashPower(CellsHashX, static_cast<uint64_t>(column));
            hash += rowHash * HashPower(CellsHashY, static_cast<uint64_t>(row));
        }
    } else {
        // X and Y to the half side: 1 once it passes 2^62, their order.
        const int halfLevel = node.Level - 1;
        const uint64_t half = halfLevel < 64 ? uint64_t{1} << halfLevel : 0;
        const uint64_t across = half == 0 ? 1 : HashPower(CellsHashX, half);
        const uint64_t down = half == 0 ? 1 : HashPower(CellsHashY, half);
        hash = NodeCellsHash(node.Child[qdNorthWest]) +
               across * NodeCellsHash(node.Child[qdNorthEast]) +
               down * NodeCellsHash(node.Child[qdSouthWest]) +
               across * down * NodeCellsHash(node.Child[qdSouthEast]);
    }
    FCellsHashes.emplace(Node, hash);
    return hash;
}

bool THashLifeUniverse::CellsHash(uint64_t& Hash) const {
    if (FStore.Collections() != FCellsHashCollections) {
        FCellsHashes.clear();
        FCellsHashCollections = FStore.Collections();
    }
    TCellArea box{};
    if (!BoundingBox(box))
        return false;
    // From the root's top left to the box's: the low 64 bits of the
    // distance are enough, the powers repeating every 2^62.
    const TWide corner = -Side(RootLevel() - 1);
    const auto across = static_cast<uint64_t>(TWide{box.Left} - corner);
    const auto down = static_cast<uint64_t>(TWide{box.Top} - corner);
    Hash = NodeCellsHash(FRoot) * HashPower(HashInverse(CellsHashX), across) *
           HashPower(HashInverse(CellsHashY), down);
    return true;
}

void THashLifeUniverse::VisitLeaves(
    const std::function<void(int64_t X, int64_t Y, uint64_t Bits)>& Visit) const {
    const std::function<void(uint32_t, TWide, TWide)> walk = [&](uint32_t Index, TWide X, TWide Y) {
        if (FStore.IsEmpty(Index))
            return;
        const THashNode& node = FStore.At(Index);
        if (node.Level == LeafLevel) {
            Visit(Narrow(X), Narrow(Y), THashNodeStore::LeafBits(node));
            return;
        }
        const TWide half = Side(node.Level - 1);
        walk(node.Child[qdNorthWest], X, Y);
        walk(node.Child[qdNorthEast], X + half, Y);
        walk(node.Child[qdSouthWest], X, Y + half);
        walk(node.Child[qdSouthEast], X + half, Y + half);
    };
    const TWide corner = -Side(RootLevel() - 1);
    walk(FRoot, corner, corner);
}
