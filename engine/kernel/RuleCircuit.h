// A rule as the bit-parallel steps run it: a reduced ordered decision
// diagram over the nine cells of a neighbourhood, each node choosing
// between two values made before it by one of the cells. Evaluated on whole
// words, it computes a word of cells at once for any two-state rule, in a
// few dozen operations for the usual ones (a symmetric rule's diagram has at
// most a node per count and level). Standard library only.
#pragma once

#include "LifeRuleTable.h"

#include <cstdint>
#include <vector>

// An outer-totalistic rule of the eight neighbours asks the count of live
// neighbours instead, which the steps add up bit-sliced as Conway's step
// does: a circuit of five inputs, a handful of nodes.
//
// Value indexes: 0 is all dead, 1 all live, 2 + k the value of node k.
struct TRuleNode {
    uint8_t Cell; // neighbourhood bit (LifeRuleTable.h), or with Counted the input
    uint8_t High; // the value where the cell lives
    uint8_t Low;  // and where it is dead
};

class TRuleCircuit {
public:
    explicit TRuleCircuit(const TLifeRule& Rule);

    const TLifeRule& Rule() const { return FRule; }
    // The inputs are bits 0 .. 3 of the count of live neighbours and, as
    // input 4 (RuleCentreBit's place), the cell itself.
    bool Counted() const { return FCounted; }
    // In the order they are to be computed: every node after the values it reads.
    const std::vector<TRuleNode>& Nodes() const { return FNodes; }
    uint8_t Output() const { return FOutput; }

    // The rule on words: Cells[b] holds neighbourhood bit b of each position,
    // Values room for 2 + Nodes().size() words.
    template <typename TBits> TBits Evaluate(const TBits* Cells, TBits* Values) const {
        Values[0] = TBits{};
        Values[1] = ~TBits{};
        TBits* value = Values + 2;
        for (const TRuleNode& node : FNodes) {
            const TBits low = Values[node.Low];
            *value++ = low ^ (Cells[node.Cell] & (Values[node.High] ^ low));
        }
        return Values[FOutput];
    }

private:
    TLifeRule FRule;
    std::vector<TRuleNode> FNodes;
    uint8_t FOutput = 0;
    bool FCounted = false;
};

// Most nodes a circuit of nine cells can have: the diagram's levels hold at
// most min(2^level, the functions of the cells below) nodes each.
constexpr int MaxRuleNodes = 160;
