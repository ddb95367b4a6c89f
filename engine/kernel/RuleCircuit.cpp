#include "RuleCircuit.h"

#include <map>
#include <tuple>

namespace {

// The order the diagram asks the cells in: the cell itself, the orthogonal
// neighbours, the diagonal ones.
constexpr uint8_t CellOrder[9] = {4, 7, 1, 5, 3, 8, 6, 2, 0};

class TCircuitBuilder {
public:
    explicit TCircuitBuilder(std::vector<TRuleNode>& Nodes) : FNodes(Nodes) {}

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
        const auto key = std::make_tuple(CellOrder[Level], high, low);
        const auto found = FUnique.find(key);
        if (found != FUnique.end())
            return found->second;
        FNodes.push_back({CellOrder[Level], high, low});
        const auto value = static_cast<uint8_t>(FNodes.size() + 1);
        FUnique.emplace(key, value);
        return value;
    }

private:
    std::vector<TRuleNode>& FNodes;
    std::map<std::tuple<uint8_t, uint8_t, uint8_t>, uint8_t> FUnique;
};

} // namespace

TRuleCircuit::TRuleCircuit(const TLifeRule& Rule) : FRule(Rule) {
    std::vector<bool> table(512);
    for (uint32_t entry = 0; entry < 512; ++entry) {
        uint32_t neighbourhood = 0;
        for (int level = 0; level < 9; ++level)
            neighbourhood |= ((entry >> (8 - level)) & 1u) << CellOrder[level];
        table[entry] = Rule.Next(neighbourhood);
    }
    FOutput = TCircuitBuilder(FNodes).Build(0, table);
}
