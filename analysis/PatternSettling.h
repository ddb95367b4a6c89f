// The first generation from which a run repeats, as Life users count it:
// the gliders and the small standard spaceships (lightweight, middleweight
// and heavyweight) that have flown off are left out, so that a soup whose
// debris oscillates while its gliders fly away settles.
//
// A spaceship has flown off when it stands alone (no live cell within two
// cells of it but its own), it is one of those ships in one of its phases,
// and it lies wholly beyond the box of everything else in a direction it is
// moving: it can never come back. Only Conway's Life has these ships; under
// other rules the whole pattern must repeat. Periods up to MostSettlePeriod
// are found: the remainders of the last so many generations are kept, their
// hashes compared each generation and a match confirmed cell by cell.
#pragma once

#include "CellRuns.h"
#include "LifeRuleTable.h"

#include <cstdint>
#include <deque>
#include <optional>

constexpr int64_t MostSettlePeriod = 120;

struct TSettling {
    int64_t Generation; // the first generation of the repeating run
    int64_t Period;
};

// A periodic core that sends off more ships each period (a gun): its
// population grows by Cells every Period generations.
struct TGrowth {
    int64_t Cells;
    int64_t Period;
};

// Watches the generations of one run, fed in order.
class TSettleWatch {
public:
    explicit TSettleWatch(const TLifeRule& Rule);

    // Cells: the live cells of Generation, one more than the last fed.
    // Returns the settling once the run has shown it, and ever after.
    // A core repeating while ships leave it does not settle; it grows.
    std::optional<TSettling> Observe(int64_t Generation, const TCellRuns& Cells);
    const std::optional<TGrowth>& Growth() const { return FGrowth; }

private:
    struct TSeen {
        TCellRuns Remainder;
        uint64_t Flown;
        uint64_t Population;
    };

    bool FShipsFly;
    std::deque<TSeen> FRecent; // newest last
    std::optional<TSettling> FSettled;
    std::optional<TGrowth> FGrowth;
};

// The cells without the ships that have flown off (see above), Flown
// receiving how many those are.
TCellRuns WithoutEscapingShips(const TCellRuns& Cells, uint64_t& Flown);

// Steps Universe until it settles or Limit generations have passed (then
// nothing). Progress is told the generations done, Cancelled may end it
// early (then nothing). The universe is left where the search stopped: at
// the settling generation plus the period, when it settles.
std::optional<TSettling> FindSettling(TLifeUniverse& Universe, int64_t Limit,
                                      const TStepControl& Control = {});
