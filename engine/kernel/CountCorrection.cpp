#include "CountCorrection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>

namespace {

constexpr uint32_t NeighbourMask = 0x1FFu & ~RuleCentreBit;

// The 256 sets of neighbours as neighbourhood bits.
std::array<uint32_t, 256> MakeNeighbourSets() {
    std::array<uint32_t, 256> sets{};
    for (uint32_t index = 0; index < 256; ++index)
        sets[index] = (index & 0xFu) | ((index & 0xF0u) << 1);
    return sets;
}

const std::array<uint32_t, 256>& NeighbourSets() {
    static const std::array<uint32_t, 256> sets = MakeNeighbourSets();
    return sets;
}

int CellCount(uint32_t Cells) {
    return std::popcount(Cells);
}

// The cells a product names in a neighbourhood: its live neighbours, or
// with Dead its dead ones.
uint32_t Marked(uint32_t Neighbours, bool Dead) {
    return Dead ? NeighbourMask & ~Neighbours : Neighbours;
}

// Products over the marked cells of the neighbourhoods of Count live
// neighbours in Wanted (a set of marked-cell sets, Marked of each, all of
// Marks cells), chosen greedily to cover them all: a set of cells may be a
// product when every neighbourhood of the count whose marked cells include
// it is wanted.
std::vector<uint32_t> CoverMarked(const std::bitset<512>& Wanted, int Marks) {
    const auto& sets = NeighbourSets();
    std::vector<uint32_t> candidates;
    for (const uint32_t cells : sets) {
        if (CellCount(cells) > Marks)
            continue;
        bool implies = true;
        for (const uint32_t marked : sets)
            if (CellCount(marked) == Marks && (marked & cells) == cells && !Wanted.test(marked)) {
                implies = false;
                break;
            }
        if (implies)
            candidates.push_back(cells);
    }
    std::bitset<512> uncovered = Wanted;
    std::vector<uint32_t> products;
    while (uncovered.any()) {
        uint32_t best = 0;
        int bestCovers = -1;
        for (const uint32_t cells : candidates) {
            int covers = 0;
            for (const uint32_t marked : sets)
                if (uncovered.test(marked) && (marked & cells) == cells)
                    ++covers;
            // The most neighbourhoods, then the fewest cells: a set that
            // holds another covers no more than it, so only prime ones win.
            if (covers > bestCovers ||
                (covers == bestCovers && CellCount(cells) < CellCount(best))) {
                best = cells;
                bestCovers = covers;
            }
        }
        products.push_back(best);
        for (const uint32_t marked : sets)
            if ((marked & best) == best)
                uncovered.reset(marked);
    }
    return products;
}

// The term for the neighbourhoods of Count live neighbours in Neighbours
// (sets of live neighbours), for a cell as Centre says.
TCorrectionTerm MakeTerm(int Count, int Centre, const std::bitset<512>& Neighbours) {
    TCorrectionTerm term;
    term.Count = Count;
    term.Centre = Centre;
    term.DeadCells = Count > 4;
    std::bitset<512> wanted;
    for (const uint32_t neighbours : NeighbourSets())
        if (Neighbours.test(neighbours))
            wanted.set(Marked(neighbours, term.DeadCells));
    term.Products = CoverMarked(wanted, term.DeadCells ? 8 - Count : Count);
    return term;
}

} // namespace

TCountCorrection CorrectCounts(const TLifeRule& Rule) {
    TCountCorrection correction;
    for (int count = 0; count <= 8; ++count) {
        // For each cell state, the neighbours where the rule differs from
        // what most of the count's shapes do.
        std::bitset<512> differ[2];
        for (int alive = 0; alive < 2; ++alive) {
            const uint32_t centre = alive != 0 ? RuleCentreBit : 0;
            int live = 0;
            int shapes = 0;
            for (const uint32_t neighbours : NeighbourSets())
                if (CellCount(neighbours) == count) {
                    ++shapes;
                    live += Rule.Next(neighbours | centre) ? 1 : 0;
                }
            const bool most = 2 * live > shapes;
            correction.CountCode |= (most ? 1u : 0u) << (9 * alive + count);
            for (const uint32_t neighbours : NeighbourSets())
                if (CellCount(neighbours) == count && Rule.Next(neighbours | centre) != most)
                    differ[alive].set(neighbours);
        }
        const std::bitset<512> both = differ[0] & differ[1];
        if (both.any())
            correction.Terms.push_back(MakeTerm(count, -1, both));
        for (int alive = 0; alive < 2; ++alive) {
            const std::bitset<512> only = differ[alive] & ~both;
            if (only.any())
                correction.Terms.push_back(MakeTerm(count, alive, only));
        }
    }
    return correction;
}
