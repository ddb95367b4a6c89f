// A rule as the bit-parallel steps run it: a reduced ordered decision
// diagram over the nine cells of a neighbourhood and the four bits of the
// count of live neighbours, each node choosing between two values made
// before it by one of those inputs. Evaluated on whole words, it computes a
// word of cells at once for any two-state rule, in a few dozen operations
// for the usual ones. Standard library only.
#pragma once

#include "LifeRuleTable.h"

#include <cstdint>
#include <vector>

// An outer-totalistic rule of the eight neighbours asks the count of live
// neighbours instead, which the steps add up bit-sliced as Conway's step
// does, and is kept as its table of counts (CountRule.h computes it).
//
// Value indexes: 0 is all dead, 1 all live, 2 + k the value of node k.
// Inputs 0 .. 8 are the neighbourhood's bits (LifeRuleTable.h), input
// RuleCountInput + k bit k of the count of live neighbours.
constexpr uint8_t RuleCountInput = 9;
constexpr int RuleInputs = RuleCountInput + 4;

struct TRuleNode {
    uint8_t Cell; // the input
    uint8_t High; // the value where the cell lives
    uint8_t Low;  // and where it is dead
};

class TRuleCircuit {
public:
    explicit TRuleCircuit(const TLifeRule& Rule);

    const TLifeRule& Rule() const { return FRule; }
    // Whether the rule asks only the count of live neighbours and the cell;
    // it then has no nodes, and CountCode() is the rule: bit n says whether a
    // dead cell with n live neighbours is born, bit 9 + n whether a live one
    // survives.
    bool Counted() const { return FCounted; }
    uint32_t CountCode() const { return FCountCode; }
    // In the order they are to be computed: every node after the values it reads.
    const std::vector<TRuleNode>& Nodes() const { return FNodes; }
    uint8_t Output() const { return FOutput; }

    // The rule on words: Cells[i] holds input i of each position (RuleInputs
    // of them), Values room for 2 + Nodes().size() words.
    template <typename TBits>
    [[gnu::always_inline]] inline TBits Evaluate(const TBits* Cells, TBits* Values) const {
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
    uint32_t FCountCode = 0;
};

// Most nodes a circuit can have: a diagram of the nine cells alone has no
// more (its levels hold at most min(2^level, the functions of the cells
// below) nodes each), and one that asks the count is kept only when smaller.
constexpr int MaxRuleNodes = 160;
