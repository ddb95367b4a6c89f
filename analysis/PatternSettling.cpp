#include "PatternSettling.h"

#include "EngineRun.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct TCell {
    int64_t X;
    int64_t Y;
    bool operator==(const TCell& Other) const = default;
};

struct TCellHash {
    size_t operator()(const TCell& Cell) const {
        return std::hash<uint64_t>()(static_cast<uint64_t>(Cell.X) * 0x9e3779b97f4a7c15ull ^
                                     static_cast<uint64_t>(Cell.Y));
    }
};

// A ship's phase in one orientation, with the signs of its motion.
struct TShipPhase {
    TCellRuns Shape; // normalised
    int Dx;
    int Dy;
};

constexpr uint64_t MostShipCells = 13;

// One phase of each ship, "o" live, rows split at "$"; each moves.
constexpr std::string_view Ships[] = {
    ".o.$..o$ooo",                             // glider
    ".o..o$o....$o...o$oooo.",                 // lightweight
    "...o..$.o...o$o.....$o....o$ooooo.",      // middleweight
    "...oo..$.o....o$o......$o.....o$oooooo.", // heavyweight
};

std::vector<TCell> CellsOf(std::string_view Picture) {
    std::vector<TCell> cells;
    int64_t x = 0;
    int64_t y = 0;
    for (const char c : Picture) {
        if (c == '$') {
            ++y;
            x = 0;
            continue;
        }
        if (c == 'o')
            cells.push_back({x, y});
        ++x;
    }
    return cells;
}

int Sign(int64_t Value) {
    return Value > 0 ? 1 : Value < 0 ? -1 : 0;
}

// Every phase of every ship in its eight orientations, by shape hash.
const std::unordered_multimap<uint64_t, TShipPhase>& ShipPhases() {
    static const std::unordered_multimap<uint64_t, TShipPhase> phases = [] {
        std::unordered_multimap<uint64_t, TShipPhase> all;
        for (const std::string_view ship : Ships)
            for (int orientation = 0; orientation < 8; ++orientation) {
                const std::unique_ptr<TLifeUniverse> universe = NewUniverse(leHash, TLifeRule());
                for (TCell cell : CellsOf(ship)) {
                    if (orientation & 1)
                        cell.X = -cell.X;
                    if (orientation & 2)
                        cell.Y = -cell.Y;
                    if (orientation & 4)
                        std::swap(cell.X, cell.Y);
                    universe->SetCell(cell.X, cell.Y, true);
                }
                // Each of the four ships has period 4.
                for (int phase = 0; phase < 4; ++phase) {
                    const TCellRuns now = TCellRuns::Of(*universe);
                    const std::unique_ptr<TLifeUniverse> later = NewUniverse(leHash, TLifeRule());
                    for (const TCellSpan& run : now.Runs())
                        later->SetRun(run.X, run.Y, run.Length, true);
                    later->Step(4);
                    const TCellRuns moved = TCellRuns::Of(*later);
                    all.emplace(now.ShapeHash(), TShipPhase{now.Normalised(),
                                                            Sign(moved.Box().Left - now.Box().Left),
                                                            Sign(moved.Box().Top - now.Box().Top)});
                    universe->Step(1);
                }
            }
        return all;
    }();
    return phases;
}

// The ship phase Cells are, if any.
const TShipPhase* ShipPhaseOf(const TCellRuns& Cells) {
    const auto [first, last] = ShipPhases().equal_range(Cells.ShapeHash());
    for (auto it = first; it != last; ++it)
        if (it->second.Shape.SameShape(Cells))
            return &it->second;
    return nullptr;
}

// Runs of Cells, sorted as a visit gives them.
TCellRuns RunsOfCells(std::vector<TCell> Cells) {
    std::sort(Cells.begin(), Cells.end(),
              [](const TCell& A, const TCell& B) { return A.Y != B.Y ? A.Y < B.Y : A.X < B.X; });
    std::vector<TCellSpan> runs;
    runs.reserve(Cells.size());
    for (const TCell& cell : Cells)
        runs.push_back({cell.Y, cell.X, 1});
    return TCellRuns::FromRuns(std::move(runs));
}

// Groups of cells that lie within two cells of each other.
std::vector<std::vector<TCell>> Clusters(const TCellRuns& Cells) {
    std::unordered_set<TCell, TCellHash> unseen;
    for (const TCellSpan& run : Cells.Runs())
        for (int64_t x = run.X; x < run.X + run.Length; ++x)
            unseen.insert({x, run.Y});
    std::vector<std::vector<TCell>> clusters;
    while (!unseen.empty()) {
        std::vector<TCell> cluster{*unseen.begin()};
        unseen.erase(unseen.begin());
        for (size_t next = 0; next < cluster.size(); ++next) {
            const TCell at = cluster[next];
            for (int64_t dy = -2; dy <= 2; ++dy)
                for (int64_t dx = -2; dx <= 2; ++dx) {
                    const auto found = unseen.find({at.X + dx, at.Y + dy});
                    if (found == unseen.end())
                        continue;
                    cluster.push_back(*found);
                    unseen.erase(found);
                }
        }
        clusters.push_back(std::move(cluster));
    }
    return clusters;
}

struct TShip {
    TCellRuns Cells;
    const TShipPhase* Phase;
};

bool FlownOff(const TShip& Ship, const TCellArea& Rest) {
    const TCellArea& box = Ship.Cells.Box();
    return (Ship.Phase->Dx > 0 && box.Left > Rest.Right) ||
           (Ship.Phase->Dx < 0 && box.Right < Rest.Left) ||
           (Ship.Phase->Dy > 0 && box.Top > Rest.Bottom) ||
           (Ship.Phase->Dy < 0 && box.Bottom < Rest.Top);
}

void Include(TCellArea& Box, bool& Any, const TCellArea& More) {
    if (!Any) {
        Box = More;
        Any = true;
        return;
    }
    Box = {std::min(Box.Left, More.Left), std::min(Box.Top, More.Top),
           std::max(Box.Right, More.Right), std::max(Box.Bottom, More.Bottom)};
}

// The cells within two of each other around Seed, or nothing when there are
// more than a ship has.
std::optional<std::vector<TCell>> SmallClusterAt(const TCellRuns& Cells, TCell Seed) {
    std::vector<TCell> cluster{Seed};
    for (size_t next = 0; next < cluster.size(); ++next) {
        const TCell at = cluster[next];
        for (int64_t dy = -2; dy <= 2; ++dy)
            for (int64_t dx = -2; dx <= 2; ++dx) {
                const TCell near{at.X + dx, at.Y + dy};
                if (!Cells.Live(near.X, near.Y) ||
                    std::find(cluster.begin(), cluster.end(), near) != cluster.end())
                    continue;
                if (cluster.size() == MostShipCells)
                    return std::nullopt;
                cluster.push_back(near);
            }
    }
    return cluster;
}

// A live cell on the box's edge: its top, bottom, left or right.
TCell EdgeCell(const TCellRuns& Cells, int Side) {
    const std::vector<TCellSpan>& runs = Cells.Runs();
    switch (Side) {
    case 0:
        return {runs.front().X, runs.front().Y};
    case 1:
        return {runs.back().X, runs.back().Y};
    default:
        for (const TCellSpan& run : runs) {
            if (Side == 2 && run.X == Cells.Box().Left)
                return {run.X, run.Y};
            if (Side == 3 && run.X + run.Length - 1 == Cells.Box().Right)
                return {Cells.Box().Right, run.Y};
        }
    }
    return {runs.front().X, runs.front().Y};
}

// Whether a ship may be flying off: ships that have flown off hold an edge
// of the whole box (the box of the rest lies inside it), so a pattern
// whose edges hold no ship moving outwards has none, found without
// grouping every cell.
bool MayHaveFlownShips(const TCellRuns& Cells) {
    for (int side = 0; side < 4; ++side) {
        const std::optional<std::vector<TCell>> cluster =
            SmallClusterAt(Cells, EdgeCell(Cells, side));
        if (!cluster)
            continue;
        const TShipPhase* ship = ShipPhaseOf(RunsOfCells(*cluster));
        if (ship != nullptr && ((side == 0 && ship->Dy < 0) || (side == 1 && ship->Dy > 0) ||
                                (side == 2 && ship->Dx < 0) || (side == 3 && ship->Dx > 0)))
            return true;
    }
    return false;
}

} // namespace

TCellRuns WithoutEscapingShips(const TCellRuns& Cells, uint64_t& Flown) {
    Flown = 0;
    if (Cells.Empty() || !MayHaveFlownShips(Cells))
        return Cells;
    std::vector<TShip> ships;
    std::vector<TCell> rest;
    TCellArea restBox{};
    bool anyRest = false;
    for (std::vector<TCell>& cluster : Clusters(Cells)) {
        if (cluster.size() <= MostShipCells) {
            TCellRuns runs = RunsOfCells(cluster);
            if (const TShipPhase* phase = ShipPhaseOf(runs)) {
                ships.push_back({std::move(runs), phase});
                continue;
            }
        }
        for (const TCell& cell : cluster) {
            Include(restBox, anyRest, {cell.X, cell.Y, cell.X, cell.Y});
            rest.push_back(cell);
        }
    }
    // Ships on their own are the pattern, not debris flying from it.
    if (!anyRest || ships.empty())
        return Cells;
    // A ship kept widens the box the others must clear.
    for (bool widened = true; widened;) {
        widened = false;
        for (TShip& ship : ships)
            if (ship.Phase != nullptr && !FlownOff(ship, restBox)) {
                Include(restBox, anyRest, ship.Cells.Box());
                for (const TCellSpan& run : ship.Cells.Runs())
                    for (int64_t x = run.X; x < run.X + run.Length; ++x)
                        rest.push_back({x, run.Y});
                ship.Phase = nullptr;
                widened = true;
            }
    }
    Flown = static_cast<uint64_t>(std::count_if(
        ships.begin(), ships.end(), [](const TShip& Ship) { return Ship.Phase != nullptr; }));
    return RunsOfCells(std::move(rest));
}

TSettleWatch::TSettleWatch(const TLifeRule& Rule) : FShipsFly(Rule.IsConway()) {}

std::optional<TSettling> TSettleWatch::Observe(int64_t Generation, const TCellRuns& Cells) {
    if (FSettled)
        return FSettled;
    TSeen now{TCellRuns(), 0, Cells.Population()};
    now.Remainder = FShipsFly ? WithoutEscapingShips(Cells, now.Flown) : Cells;
    // The nearest match is the least period; an empty remainder matches too.
    for (size_t back = 1; back <= FRecent.size(); ++back) {
        const TSeen& earlier = FRecent[FRecent.size() - back];
        if (!earlier.Remainder.SameShape(now.Remainder))
            continue;
        const auto period = static_cast<int64_t>(back);
        if (earlier.Flown == now.Flown) {
            FSettled = TSettling{Generation - period, period};
            return FSettled;
        }
        if (!FGrowth)
            FGrowth = TGrowth{static_cast<int64_t>(now.Population - earlier.Population), period};
        break;
    }
    FRecent.push_back(std::move(now));
    if (static_cast<int64_t>(FRecent.size()) > MostSettlePeriod)
        FRecent.pop_front();
    return std::nullopt;
}

std::optional<TSettling> FindSettling(TLifeUniverse& Universe, int64_t Limit,
                                      const TStepControl& Control) {
    TSettleWatch watch(Universe.Rule());
    const int64_t start = Universe.Generation();
    for (int64_t done = 0;; ++done) {
        if (auto settled = watch.Observe(start + done, TCellRuns::Of(Universe)))
            return settled;
        if (done == Limit || (Control.Cancelled && Control.Cancelled()))
            return std::nullopt;
        Universe.Step(1);
        if (Control.Progress && (done + 1) % 256 == 0)
            Control.Progress(done + 1);
    }
}
