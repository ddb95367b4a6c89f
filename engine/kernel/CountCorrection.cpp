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
// it is allowed (Wanted, and those another term covers the same way).
std::vector<uint32_t> CoverMarked(const std::bitset<512>& Wanted, const std::bitset<512>& Allowed,
                                  int Marks) {
    const auto& sets = NeighbourSets();
    std::vector<uint32_t> candidates;
    for (const uint32_t cells : sets) {
        if (CellCount(cells) > Marks)
            continue;
        bool implies = true;
        for (const uint32_t marked : sets)
            if (CellCount(marked) == Marks && (marked & cells) == cells && !Allowed.test(marked)) {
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
// (sets of live neighbours), for a cell as Centre says, which may also hold
// for those in Allowed.
TCorrectionTerm MakeTerm(int Count, int Centre, bool Gives, const std::bitset<512>& Neighbours,
                         const std::bitset<512>& Allowed) {
    TCorrectionTerm term;
    term.Count = Count;
    term.Centre = Centre;
    term.Gives = Gives;
    term.DeadCells = Count > 4;
    std::bitset<512> wanted;
    std::bitset<512> allowed;
    for (const uint32_t neighbours : NeighbourSets()) {
        if (Neighbours.test(neighbours))
            wanted.set(Marked(neighbours, term.DeadCells));
        if (Allowed.test(neighbours))
            allowed.set(Marked(neighbours, term.DeadCells));
    }
    term.Products = CoverMarked(wanted, allowed, term.DeadCells ? 8 - Count : Count);
    return term;
}

bool Holds(const TCorrectionTerm& Term, uint32_t Neighbourhood) {
    const uint32_t live = Neighbourhood & NeighbourMask;
    const bool alive = (Neighbourhood & RuleCentreBit) != 0;
    if ((Term.AsksCount && CellCount(live) != Term.Count) ||
        (Term.Centre >= 0 && alive != (Term.Centre == 1)))
        return false;
    const uint32_t marked = Marked(live, Term.DeadCells);
    return std::any_of(Term.Products.begin(), Term.Products.end(),
                       [marked](uint32_t Cells) { return (marked & Cells) == Cells; });
}

// Whether Correction gives the rule's answer for every neighbourhood.
bool Exact(const TLifeRule& Rule, const TCountCorrection& Correction) {
    for (uint32_t neighbourhood = 0; neighbourhood < 512; ++neighbourhood) {
        const int alive = (neighbourhood & RuleCentreBit) != 0 ? 1 : 0;
        const int count = CellCount(neighbourhood & NeighbourMask);
        const bool counted = ((Correction.CountCode >> (9 * alive + count)) & 1u) != 0;
        bool given = false;
        bool taken = false;
        for (const TCorrectionTerm& term : Correction.Terms)
            if (Holds(term, neighbourhood))
                (term.Gives ? given : taken) = true;
        if ((given || (counted && !taken)) != Rule.Next(neighbourhood))
            return false;
    }
    return true;
}

} // namespace

TCountCorrection CorrectCounts(const TLifeRule& Rule) {
    TCountCorrection correction;
    for (int count = 0; count <= 8; ++count) {
        // For each cell state, the neighbours where the rule differs from
        // what most of the count's shapes do.
        std::bitset<512> differ[2];
        bool most[2];
        for (int alive = 0; alive < 2; ++alive) {
            const uint32_t centre = alive != 0 ? RuleCentreBit : 0;
            int live = 0;
            int shapes = 0;
            for (const uint32_t neighbours : NeighbourSets())
                if (CellCount(neighbours) == count) {
                    ++shapes;
                    live += Rule.Next(neighbours | centre) ? 1 : 0;
                }
            most[alive] = 2 * live > shapes;
            correction.CountCode |= (most[alive] ? 1u : 0u) << (9 * alive + count);
            for (const uint32_t neighbours : NeighbourSets())
                if (CellCount(neighbours) == count && Rule.Next(neighbours | centre) != most[alive])
                    differ[alive].set(neighbours);
        }
        // A term for either cell where both differ the same way.
        const std::bitset<512> both =
            most[0] == most[1] ? differ[0] & differ[1] : std::bitset<512>();
        if (both.any())
            correction.Terms.push_back(MakeTerm(count, -1, !most[0], both, both));
        // The neighbourhoods the term for either cell covers may be covered
        // again.
        for (int alive = 0; alive < 2; ++alive) {
            const std::bitset<512> only = differ[alive] & ~both;
            if (only.any())
                correction.Terms.push_back(
                    MakeTerm(count, alive, !most[alive], only, differ[alive]));
        }
    }
    return correction;
}

void LoosenCorrection(const TLifeRule& Rule, TCountCorrection& Correction) {
    for (TCorrectionTerm& term : Correction.Terms) {
        term.AsksCount = false;
        if (!Exact(Rule, Correction))
            term.AsksCount = true;
        const int centre = term.Centre;
        term.Centre = -1;
        if (!Exact(Rule, Correction))
            term.Centre = centre;
    }
}
