#include "PatternIdentify.h"

#include "EngineRun.h"
#include "SpaceshipSpeed.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Statistics of the generations of one period, the start included.
class TPeriodFigures {
public:
    void Add(const TCellRuns& Cells) {
        FMin = FCount == 0 ? Cells.Population() : std::min(FMin, Cells.Population());
        FMax = std::max(FMax, Cells.Population());
        FSum += static_cast<double>(Cells.Population());
        // The box of the largest area, the first of equals.
        if (Cells.Width() * Cells.Height() > FWidth * FHeight) {
            FWidth = Cells.Width();
            FHeight = Cells.Height();
        }
        ++FCount;
    }
    void AddChange(uint64_t Cells) { FChanged += static_cast<double>(Cells); }

    void Fill(TIdentification& Found) const {
        Found.PopulationMin = FMin;
        Found.PopulationMax = FMax;
        Found.PopulationMean = FSum / static_cast<double>(FCount);
        Found.Width = FWidth;
        Found.Height = FHeight;
        Found.Heat = FChanged / static_cast<double>(FCount);
    }

private:
    uint64_t FMin = 0;
    uint64_t FMax = 0;
    double FSum = 0;
    double FChanged = 0;
    int64_t FWidth = 0;
    int64_t FHeight = 0;
    int64_t FCount = 0;
};

bool Cancelled(const TStepControl& Control) {
    return Control.Cancelled && Control.Cancelled();
}

// The code over every phase: the universe is at the start's repeat.
std::optional<std::string> CodeOverPhases(TLifeUniverse& Universe, TObjectKind Kind,
                                          int64_t Period) {
    std::vector<TCellRuns> phases;
    for (int64_t phase = 0; phase < Period; ++phase) {
        if (phase > 0)
            Universe.Step(1);
        phases.push_back(TCellRuns::Of(Universe));
    }
    return Apgcode(Kind, Period, phases);
}

// "4", "4.5", "4.33": a mean as people read it.
std::string Figure(double Value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", Value);
    std::string figure = text;
    while (figure.back() == '0')
        figure.pop_back();
    if (figure.back() == '.')
        figure.pop_back();
    return figure;
}

// A copy of Cells under Rule at Generation, in HashLife, or for a bounded
// grid, which HashLife does not run, in the block engine: the settling and
// the figures run it again from there.
std::unique_ptr<TLifeUniverse> CopyOf(const TCellRuns& Cells, const TLifeRule& Rule,
                                      int64_t Generation) {
    std::unique_ptr<TLifeUniverse> copy = NewUniverse(leHash, Rule);
    for (const TCellSpan& run : Cells.Runs())
        copy->SetRun(run.X, run.Y, run.Length, true);
    copy->SetGeneration(Generation);
    return copy;
}

// The figures of one period from the start: each generation's count and
// box, and the cells that change from one to the next.
void FillFigures(const TCellRuns& First, const TLifeRule& Rule, TIdentification& Found) {
    auto run = CopyOf(First, Rule, 0);
    TPeriodFigures figures;
    TCellRuns now = First;
    for (int64_t phase = 0; phase < Found.Period; ++phase) {
        figures.Add(now);
        run->Step(1);
        TCellRuns next = TCellRuns::Of(*run);
        figures.AddChange(now.CellsChangedTo(next));
        now = std::move(next);
    }
    figures.Fill(Found);
}

// Where the run from the start settles, as a settle watch fed every
// generation would find it, by watching short stretches only. A settled run
// stays settled, so that a watch begun at generation t either sees the
// settling at t itself (settled by then), or later within its stretch (the
// settling), or not at all (later still); a search by halves over the
// starts finds the first. The stretch is two of the longest periods, cut at
// the limit, where the watch fed every generation would have stopped.
class TSettleSearch {
public:
    TSettleSearch(const TCellRuns& First, const TLifeRule& Rule, int64_t Start, int64_t Limit,
                  const TStepControl& Control)
        : FFirst(First), FRule(Rule), FStart(Start), FLimit(Limit), FControl(Control) {}

    // The settling, or nothing; Growth that of a gun when it does not settle.
    std::optional<TSettling> Find(std::optional<TGrowth>& Growth) {
        const int64_t last = std::max<int64_t>(0, FLimit - 2 * MostSettlePeriod);
        const auto atLast = Watch(last, &Growth);
        if (!atLast || atLast->Generation > FStart + last)
            return atLast;
        Growth.reset();
        // A watch from High sees the settling at High itself; from Low it does not.
        int64_t low = -1;
        int64_t high = last;
        while (high - low > 1) {
            const int64_t middle = low + (high - low) / 2;
            const auto seen = Watch(middle, nullptr);
            if (seen && seen->Generation > FStart + middle)
                return seen;
            if (seen)
                high = middle;
            else
                low = middle;
        }
        return Watch(high, nullptr);
    }

    // Thrown out of a watch when the search is cancelled.
    struct TCancelled {};

private:
    std::optional<TSettling> Watch(int64_t From, std::optional<TGrowth>* Growth) {
        if (FControl.Cancelled && FControl.Cancelled())
            throw TCancelled();
        auto run = CopyOf(FFirst, FRule, FStart);
        run->Step(From);
        TSettleWatch watch(FRule);
        for (int64_t done = From;; ++done) {
            if (auto settled = watch.Observe(FStart + done, TCellRuns::Of(*run)))
                return settled;
            if (done == FLimit || done - From == 2 * MostSettlePeriod) {
                if (Growth != nullptr)
                    *Growth = watch.Growth();
                return std::nullopt;
            }
            run->Step(1);
        }
    }

    const TCellRuns& FFirst;
    const TLifeRule& FRule;
    int64_t FStart;
    int64_t FLimit;
    const TStepControl& FControl;
};

} // namespace

std::optional<TIdentification> IdentifyPattern(TLifeUniverse& Universe, int64_t Limit,
                                               const TStepControl& Control) {
    TIdentification found;
    found.Limit = Limit;
    const int64_t start = Universe.Generation();
    const TLifeRule rule = Universe.Rule();
    const TCellRuns first = TCellRuns::Of(Universe);
    found.Generation = start;
    if (first.Empty()) {
        found.Kind = ikDiesOut;
        return found;
    }
    // One number per generation; the cells are read only where it matches.
    uint64_t firstHash = 0;
    Universe.CellsHash(firstHash);
    for (int64_t done = 1; done <= Limit; ++done) {
        if (Cancelled(Control))
            return std::nullopt;
        Universe.Step(1);
        found.Generation = start + done;
        uint64_t hash = 0;
        if (!Universe.CellsHash(hash)) {
            found.Kind = ikDiesOut;
            return found;
        }
        if (Control.Progress && done % 256 == 0)
            Control.Progress(done);
        if (hash != firstHash)
            continue;
        const TCellRuns now = TCellRuns::Of(Universe);
        if (!now.SameShape(first))
            continue;
        found.Period = done;
        found.Dx = now.Box().Left - first.Box().Left;
        found.Dy = now.Box().Top - first.Box().Top;
        found.Kind = found.Dx != 0 || found.Dy != 0 ? ikSpaceship
                     : done == 1                    ? ikStillLife
                                                    : ikOscillator;
        FillFigures(first, rule, found);
        const TObjectKind object = found.Kind == ikSpaceship   ? okSpaceship
                                   : found.Kind == ikStillLife ? okStillLife
                                                               : okOscillator;
        found.Apgcode = CodeOverPhases(Universe, object, found.Period);
        return found;
    }
    // Not periodic: where it settles, and the count and box where a watch
    // fed every generation would have stopped, at the settling's repeat or
    // at the limit.
    try {
        found.Settles = TSettleSearch(first, rule, start, Limit, Control).Find(found.Growth);
    } catch (const TSettleSearch::TCancelled&) {
        return std::nullopt;
    }
    if (found.Settles) {
        found.Generation = found.Settles->Generation + found.Settles->Period;
        found.Growth.reset();
    }
    auto end = CopyOf(first, rule, start);
    end->Step(found.Generation - start);
    const TCellRuns last = TCellRuns::Of(*end);
    found.Population = last.Population();
    found.Width = last.Width();
    found.Height = last.Height();
    return found;
}

std::vector<std::string> IdentificationLines(const TIdentification& Found, const TLifeRule& Rule) {
    std::vector<std::string> lines;
    const std::string box = std::to_string(Found.Width) + " x " + std::to_string(Found.Height);
    switch (Found.Kind) {
    case ikDiesOut:
        return {"kind: dies out at generation " + std::to_string(Found.Generation)};
    case ikNotPeriodic:
        lines.push_back("kind: not periodic within " + std::to_string(Found.Limit) +
                        " generations");
        if (Found.Settles)
            lines.push_back("settles at generation " + std::to_string(Found.Settles->Generation) +
                            " with period " + std::to_string(Found.Settles->Period));
        if (Found.Growth)
            lines.push_back("growth: " + std::string(Found.Growth->Cells >= 0 ? "+" : "") +
                            std::to_string(Found.Growth->Cells) + " cells every " +
                            std::to_string(Found.Growth->Period) + " generations");
        lines.push_back("population: " + std::to_string(Found.Population));
        lines.push_back("bounding box: " + box);
        return lines;
    case ikStillLife:
        lines.push_back("kind: still life");
        break;
    case ikOscillator:
        lines.push_back("kind: oscillator");
        break;
    case ikSpaceship:
        lines.push_back("kind: spaceship");
        break;
    }
    lines.push_back("period: " + std::to_string(Found.Period));
    lines.push_back("displacement: " + std::to_string(Found.Dx) + " " + std::to_string(Found.Dy));
    if (Found.Kind == ikSpaceship)
        lines.push_back("speed: " + SpaceshipSpeed(Found.Dx, Found.Dy, Found.Period));
    lines.push_back("population: min " + std::to_string(Found.PopulationMin) + ", max " +
                    std::to_string(Found.PopulationMax) + ", mean " + Figure(Found.PopulationMean));
    lines.push_back("bounding box: " + box);
    lines.push_back("heat: " + Figure(Found.Heat));
    // Under a rule the census does not name, no code applies.
    const std::optional<std::string> rule = CensusRuleName(Rule);
    if (Found.Apgcode && (Rule.IsConway() || rule))
        lines.push_back("apgcode: " + *Found.Apgcode + (rule ? " in " + *rule : ""));
    return lines;
}
