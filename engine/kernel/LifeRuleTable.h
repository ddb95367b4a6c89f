// A two-state rule of the eight-cell neighbourhood as the engines run it: for
// each of the 512 neighbourhoods whether the centre lives next, with the
// rule's canonical name, and the grid it runs on. The readers and the command
// line parse it, both engines build their steps from it. Neighbourhoods are
// indexed as Neighbourhood.h says. Standard library only.
#pragma once

#include "GridShape.h"
#include "Neighbourhood.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

class TLifeRule {
public:
    // Conway's Life, B3/S23.
    TLifeRule();

    // Reads "B3/S23", "b3s23", "23/3", "S23/B3", Hensel letters ("B2-a/S12"),
    // the H and V suffixes and "MAP..." rules, each with a bounded grid after
    // ":" ("B3/S23:T30,20"); spaces, "_" for "/" and the case of B and S
    // do not matter. TQuorvanError naming the rule and what Quorvan runs for
    // anything else.
    static TLifeRule Parse(std::string_view Text);
    // The rule of a 512-entry table, named as a MAP rule.
    static TLifeRule FromTable(const std::bitset<512>& Table);

    bool Next(uint32_t Neighbourhood) const { return FTable.test(Neighbourhood); }
    const std::bitset<512>& Table() const { return FTable; }
    // The form bgolly writes: "B3/S23", "B2-a/S12", "B2/S34H", "MAP...",
    // "B3/S23:T30,20".
    const std::string& Name() const { return FName; }
    const TGridShape& Grid() const { return FGrid; }
    // The same rule on Grid.
    TLifeRule OnGrid(const TGridShape& Grid) const;
    // Conway's table on the unbounded board.
    bool IsConway() const;
    // Conway's table, on any grid: what the kernels' own Conway step runs.
    bool HasConwayTable() const;
    // A dead cell without live neighbours is born: empty space fills.
    bool BirthFromEmpty() const { return FTable.test(0); }

    bool operator==(const TLifeRule& Other) const = default;

private:
    TLifeRule(const std::bitset<512>& Table, std::string Name);
    friend class TLifeRuleReader;

    std::bitset<512> FTable;
    std::string FName;
    TGridShape FGrid;
};
