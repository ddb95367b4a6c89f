#include "RuleCircuit.h"

#include <array>
#include <bit>
#include <bitset>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

namespace {

// The orders the diagram may ask its inputs in, the first asked first: the
// cell itself, the orthogonal neighbours, the diagonal ones; or the count of
// live neighbours from its highest bit, the neighbours round the ring, the
// cell last. The second suits the isotropic rules: the count settles most of
// the rule, and the few shapes that it leaves open are told apart by few
// cells.
constexpr uint8_t CellOrder[9] = {4, 7, 1, 5, 3, 8, 6, 2, 0};
constexpr uint8_t CountOrder[13] = {RuleCountInput + 3,
                                    RuleCountInput + 2,
                                    RuleCountInput + 1,
                                    RuleCountInput,
                                    7,
                                    8,
                                    5,
                                    2,
                                    1,
                                    0,
                                    3,
                                    6,
                                    4};

// The neighbourhood of Count live neighbours (the first ones) around a cell.
uint32_t WithCount(bool Alive, int Count) {
    uint32_t neighbourhood = Alive ? RuleCentreBit : 0;
    for (uint32_t bit = 0; Count > 0; ++bit)
        if (bit != 4) {
            neighbourhood |= 1u << bit;
            --Count;
        }
    return neighbourhood;
}

bool OuterTotalistic(const TLifeRule& Rule) {
    for (uint32_t index = 0; index < 512; ++index) {
        const bool alive = (index & RuleCentreBit) != 0;
        const int count = std::popcount(index & ~RuleCentreBit);
        if (Rule.Next(index) != Rule.Next(WithCount(alive, count)))
            return false;
    }
    return true;
}

using TNeighbourhoods = std::bitset<512>;

// For each input, the neighbourhoods in which it is set: a cell, or a bit of
// the count of live neighbours.
std::array<TNeighbourhoods, RuleInputs> MakeInputSets() {
    std::array<TNeighbourhoods, RuleInputs> sets;
    for (uint32_t neighbourhood = 0; neighbourhood < 512; ++neighbourhood) {
        const int count = std::popcount(neighbourhood & ~RuleCentreBit);
        for (int input = 0; input < RuleInputs; ++input) {
            const bool set = input < RuleCountInput
                                 ? ((neighbourhood >> input) & 1u) != 0
                                 : ((count >> (input - RuleCountInput)) & 1) != 0;
            sets[static_cast<size_t>(input)][neighbourhood] = set;
        }
    }
    return sets;
}

const std::array<TNeighbourhoods, RuleInputs>& InputSets() {
    static const std::array<TNeighbourhoods, RuleInputs> sets = MakeInputSets();
    return sets;
}

// A reduced ordered decision diagram of the rule over the inputs in Order,
// built over the neighbourhoods that agree with the inputs asked so far:
// where the rule is the same for all of them, or an input splits them into
// halves that come out the same, the diagram asks no further. Inputs that
// cannot occur together (a count and cells that do not add up to it) thus
// cost nothing.
class TCircuitBuilder {
public:
    TCircuitBuilder(const TLifeRule& Rule, const uint8_t* Order) : FRule(Rule), FOrder(Order) {}

    // The circuit's output, or false when it would have more than MaxRuleNodes nodes.
    bool Build(std::vector<TRuleNode>& Nodes, uint8_t& Output) {
        TNeighbourhoods all;
        all.set();
        try {
            Output = Value(0, all);
        } catch (const TTooLarge&) {
            return false;
        }
        Nodes = std::move(FNodes);
        return true;
    }

private:
    struct TTooLarge {};

    uint8_t Value(int Level, const TNeighbourhoods& Care) {
        const bool anyLive = (Care & FRule.Table()).any();
        const bool anyDead = (Care & ~FRule.Table()).any();
        if (!anyLive || !anyDead)
            return anyLive ? 1 : 0;
        const auto known = FKnown.find(Care);
        if (known != FKnown.end() && known->second.first == Level)
            return known->second.second;
        const uint8_t input = FOrder[Level];
        const TNeighbourhoods& set = InputSets()[input];
        const TNeighbourhoods low = Care & ~set;
        const TNeighbourhoods high = Care & set;
        uint8_t value;
        if (low.none() || high.none()) {
            value = Value(Level + 1, low.none() ? high : low);
        } else {
            const uint8_t lowValue = Value(Level + 1, low);
            const uint8_t highValue = Value(Level + 1, high);
            value = lowValue == highValue ? lowValue : Node(input, highValue, lowValue);
        }
        FKnown[Care] = {Level, value};
        return value;
    }

    uint8_t Node(uint8_t Input, uint8_t High, uint8_t Low) {
        const auto key = std::make_tuple(Input, High, Low);
        const auto found = FUnique.find(key);
        if (found != FUnique.end())
            return found->second;
        if (FNodes.size() >= static_cast<size_t>(MaxRuleNodes))
            throw TTooLarge{};
        FNodes.push_back({Input, High, Low});
        const auto value = static_cast<uint8_t>(FNodes.size() + 1);
        FUnique.emplace(key, value);
        return value;
    }

    const TLifeRule& FRule;
    const uint8_t* FOrder;
    std::vector<TRuleNode> FNodes;
    std::map<std::tuple<uint8_t, uint8_t, uint8_t>, uint8_t> FUnique;
    std::unordered_map<TNeighbourhoods, std::pair<int, uint8_t>> FKnown;
};

} // namespace

TRuleCircuit::TRuleCircuit(const TLifeRule& Rule) : FRule(Rule), FCounted(OuterTotalistic(Rule)) {
    if (FCounted) {
        for (int count = 0; count <= 8; ++count) {
            FCountCode |= (Rule.Next(WithCount(false, count)) ? 1u : 0u) << count;
            FCountCode |= (Rule.Next(WithCount(true, count)) ? 1u : 0u) << (9 + count);
        }
        return;
    }
    // The smaller of the two diagrams; the cells' own always fits.
    TCircuitBuilder(Rule, CellOrder).Build(FNodes, FOutput);
    std::vector<TRuleNode> counted;
    uint8_t countedOutput = 0;
    if (TCircuitBuilder(Rule, CountOrder).Build(counted, countedOutput) &&
        counted.size() < FNodes.size()) {
        FNodes = std::move(counted);
        FOutput = countedOutput;
    }
}
