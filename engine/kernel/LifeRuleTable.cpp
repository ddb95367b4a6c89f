#include "LifeRuleTable.h"

#include "HenselLetters.h"
#include "LifeRuleName.h"

#include <bit>

namespace {

std::bitset<512> ConwayTable() {
    std::bitset<512> table;
    for (uint32_t index = 0; index < 512; ++index) {
        const int neighbours = std::popcount(NeighbourBits(index));
        const bool alive = (index & RuleCentreBit) != 0;
        table.set(index, neighbours == 3 || (alive && neighbours == 2));
    }
    return table;
}

} // namespace

TLifeRule::TLifeRule() : FTable(ConwayTable()), FName("B3/S23") {}

TLifeRule::TLifeRule(const std::bitset<512>& Table, std::string Name)
    : FTable(Table), FName(std::move(Name)) {}

TLifeRule TLifeRule::FromTable(const std::bitset<512>& Table) {
    return TLifeRule(Table, MapName(Table));
}

TLifeRule TLifeRule::OnGrid(const TGridShape& Grid) const {
    TLifeRule rule(FTable, FName.substr(0, FName.find(':')) + Grid.Suffix());
    rule.FGrid = Grid;
    return rule;
}

bool TLifeRule::IsConway() const {
    return HasConwayTable() && !FGrid.Bounded();
}

bool TLifeRule::HasConwayTable() const {
    static const std::bitset<512> conway = ConwayTable();
    return FTable == conway;
}
