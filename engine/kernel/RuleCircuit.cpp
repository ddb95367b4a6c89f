#include "RuleCircuit.h"

#include <bit>
#include <map>
#include <tuple>

namespace {

// The order the diagram asks the cells in: the cell itself, the orthogonal
// neighbours, the diagonal ones.
constexpr uint8_t CellOrder[9] = {4, 7, 1, 5, 3, 8, 6, 2, 0};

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

class TCircuitBuilder {
public:
    TCircuitBuilder(std::vector<TRuleNode>& Nodes, const uint8_t* Order)
        : FNodes(Nodes), FOrder(Order) {}

    // The value of Table (2^(9 - Level) entries, the cell asked at Level
    // the most significant) over the cells from Level on.
    uint8_t Build(int Level, const std::vector<bool>& Table) {
        bool allLive = true;
        bool allDead = true;
        for (const bool entry : Table) {
            allLive = allLive && entry;
            allDead = allDead && !entry;
        }
        if (allDead || allLive)
            return allLive ? 1 : 0;
        const size_t half = Table.size() / 2;
        const uint8_t low =
            Build(Level + 1, std::vector<bool>(Table.begin(), Table.begin() + half));
        const uint8_t high = Build(Level + 1, std::vector<bool>(Table.begin() + half, Table.end()));
        if (low == high)
            return low;
        const auto key = std::make_tuple(FOrder[Level], high, low);
        const auto found = FUnique.find(key);
        if (found != FUnique.end())
            return found->second;
        FNodes.push_back({FOrder[Level], high, low});
        const auto value = static_cast<uint8_t>(FNodes.size() + 1);
        FUnique.emplace(key, value);
        return value;
    }

private:
    std::vector<TRuleNode>& FNodes;
    const uint8_t* FOrder;
    std::map<std::tuple<uint8_t, uint8_t, uint8_t>, uint8_t> FUnique;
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
    std::vector<bool> table(512);
    for (uint32_t entry = 0; entry < 512; ++entry) {
        uint32_t neighbourhood = 0;
        for (int level = 0; level < 9; ++level)
            neighbourhood |= ((entry >> (8 - level)) & 1u) << CellOrder[level];
        table[entry] = Rule.Next(neighbourhood);
    }
    FOutput = TCircuitBuilder(FNodes, CellOrder).Build(0, table);
}
