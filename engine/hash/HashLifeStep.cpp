#include "HashLifeStep.h"

#include "LifeFastKernel.h"

#include <algorithm>

namespace {

enum TQuadrant { qdNorthWest, qdNorthEast, qdSouthWest, qdSouthEast };

uint64_t LeafRow(uint64_t Leaf, int Row) {
    return (Leaf >> (56 - 8 * Row)) & 0xFF;
}

// How many results are computed between two interrupt checks.
constexpr int64_t PollInterval = 256;

// Marks the ResultStep of a result that starts from an odd generation.
constexpr uint8_t OddStartMark = 0x80;

} // namespace

uint64_t LeafCentre(uint64_t NorthWest, uint64_t NorthEast, uint64_t SouthWest, uint64_t SouthEast,
                    int Generations, const TRuleCircuit* Circuit) {
    return LeafCentre(NorthWest, NorthEast, SouthWest, SouthEast, Generations, Circuit, Circuit);
}

uint64_t LeafCentre(uint64_t NorthWest, uint64_t NorthEast, uint64_t SouthWest, uint64_t SouthEast,
                    int Generations, const TRuleCircuit* Circuit, const TRuleCircuit* Then) {
    uint64_t rows[16];
    for (int row = 0; row < 8; ++row) {
        rows[row] = LeafRow(NorthWest, row) << 8 | LeafRow(NorthEast, row);
        rows[row + 8] = LeafRow(SouthWest, row) << 8 | LeafRow(SouthEast, row);
    }
    if (Circuit == Then) {
        AdvanceNarrowInner(rows, 16, 0xFFFF, Generations, Circuit);
    } else {
        // A generation at a time: each pass leaves the outer rows and
        // columns stale, one more of them each time, still short of the centre.
        for (int generation = 0; generation < Generations; ++generation)
            AdvanceNarrowInner(rows, 16, 0xFFFF, 1, generation % 2 == 0 ? Circuit : Then);
    }
    uint64_t centre = 0;
    for (int row = 0; row < 8; ++row)
        centre |= ((rows[row + 4] >> 4) & 0xFF) << (56 - 8 * row);
    return centre;
}

void THashLifeStep::Poll() {
    if (++FComputed % PollInterval == 0 && FInterrupt && FInterrupt())
        throw THashLifeInterrupted();
}

uint32_t THashLifeStep::Result(uint32_t Node, int Step) {
    const THashNode& node = FStore.At(Node);
    const int level = node.Level;
    const auto generations = static_cast<uint8_t>(std::min(Step, level - 2));
    const auto resultStep = static_cast<uint8_t>(generations | (FOddStart ? OddStartMark : 0));
    if (node.Result != 0 && node.ResultStep == resultStep) {
        ++FRecalled;
        return node.Result;
    }
    Poll();
    const size_t depth = FStore.Depth();
    uint32_t result = 0;
    if (level == LeafLevel + 1)
        result = BaseResult(node, 1 << generations);
    else if (generations == level - 2)
        result = FullResult(Node, Step);
    else
        result = PartResult(Node, Step);
    FStore.Unprotect(depth);
    // Nodes never move, so node still names the same slot.
    THashNode& done = FStore.At(Node);
    done.Result = result;
    done.ResultStep = resultStep;
    return result;
}

uint32_t THashLifeStep::BaseResult(const THashNode& Node, int Generations) {
    const auto leaf = [&](int Quadrant) {
        return THashNodeStore::LeafBits(FStore.At(Node.Child[Quadrant]));
    };
    return FStore.Leaf(LeafCentre(leaf(qdNorthWest), leaf(qdNorthEast), leaf(qdSouthWest),
                                  leaf(qdSouthEast), Generations, FCircuits[FOddStart ? 1 : 0],
                                  FCircuits[FOddStart ? 0 : 1]));
}

// The nine overlapping subsquares of half the side, row by row, protected.
void THashLifeStep::Subsquares(uint32_t Node, uint32_t* Nine) {
    const uint32_t* quadrant = FStore.At(Node).Child;
    const uint32_t* nw = FStore.At(quadrant[qdNorthWest]).Child;
    const uint32_t* ne = FStore.At(quadrant[qdNorthEast]).Child;
    const uint32_t* sw = FStore.At(quadrant[qdSouthWest]).Child;
    const uint32_t* se = FStore.At(quadrant[qdSouthEast]).Child;
    Nine[0] = quadrant[qdNorthWest];
    Nine[1] =
        Made(FStore.Interior(nw[qdNorthEast], ne[qdNorthWest], nw[qdSouthEast], ne[qdSouthWest]));
    Nine[2] = quadrant[qdNorthEast];
    Nine[3] =
        Made(FStore.Interior(nw[qdSouthWest], nw[qdSouthEast], sw[qdNorthWest], sw[qdNorthEast]));
    Nine[4] =
        Made(FStore.Interior(nw[qdSouthEast], ne[qdSouthWest], sw[qdNorthEast], se[qdNorthWest]));
    Nine[5] =
        Made(FStore.Interior(ne[qdSouthWest], ne[qdSouthEast], se[qdNorthWest], se[qdNorthEast]));
    Nine[6] = quadrant[qdSouthWest];
    Nine[7] =
        Made(FStore.Interior(sw[qdNorthEast], se[qdNorthWest], sw[qdSouthEast], se[qdSouthWest]));
    Nine[8] = quadrant[qdSouthEast];
}

// Two half steps: the nine subsquares' results, joined in four overlapping
// squares, and those squares' results.
uint32_t THashLifeStep::FullResult(uint32_t Node, int Step) {
    uint32_t nine[9];
    Subsquares(Node, nine);
    uint32_t half[9];
    for (int index = 0; index < 9; ++index)
        half[index] = Made(Result(nine[index], Step));
    const uint32_t northWest =
        Made(Result(Made(FStore.Interior(half[0], half[1], half[3], half[4])), Step));
    const uint32_t northEast =
        Made(Result(Made(FStore.Interior(half[1], half[2], half[4], half[5])), Step));
    const uint32_t southWest =
        Made(Result(Made(FStore.Interior(half[3], half[4], half[6], half[7])), Step));
    const uint32_t southEast =
        Made(Result(Made(FStore.Interior(half[4], half[5], half[7], half[8])), Step));
    return FStore.Interior(northWest, northEast, southWest, southEast);
}

// The centre of the square that four nodes of one level make.
uint32_t THashLifeStep::Centre(uint32_t NorthWest, uint32_t NorthEast, uint32_t SouthWest,
                               uint32_t SouthEast) {
    const THashNode& nw = FStore.At(NorthWest);
    const THashNode& ne = FStore.At(NorthEast);
    const THashNode& sw = FStore.At(SouthWest);
    const THashNode& se = FStore.At(SouthEast);
    if (nw.Level == LeafLevel)
        return FStore.Leaf(LeafCentre(THashNodeStore::LeafBits(nw), THashNodeStore::LeafBits(ne),
                                      THashNodeStore::LeafBits(sw), THashNodeStore::LeafBits(se),
                                      0));
    return FStore.Interior(nw.Child[qdSouthEast], ne.Child[qdSouthWest], sw.Child[qdNorthEast],
                           se.Child[qdNorthWest]);
}

// One advance of the nine subsquares by the whole step; the centres of the
// four squares they make are the result's quadrants.
uint32_t THashLifeStep::PartResult(uint32_t Node, int Step) {
    uint32_t nine[9];
    Subsquares(Node, nine);
    uint32_t moved[9];
    for (int index = 0; index < 9; ++index)
        moved[index] = Made(Result(nine[index], Step));
    const uint32_t northWest = Made(Centre(moved[0], moved[1], moved[3], moved[4]));
    const uint32_t northEast = Made(Centre(moved[1], moved[2], moved[4], moved[5]));
    const uint32_t southWest = Made(Centre(moved[3], moved[4], moved[6], moved[7]));
    const uint32_t southEast = Made(Centre(moved[4], moved[5], moved[7], moved[8]));
    return FStore.Interior(northWest, northEast, southWest, southEast);
}
