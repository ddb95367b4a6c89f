#include "PatternIdentify.h"

#include "SpaceshipSpeed.h"

#include <algorithm>
#include <cstdio>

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

} // namespace

std::optional<TIdentification> IdentifyPattern(TLifeUniverse& Universe, int64_t Limit,
                                               const TStepControl& Control) {
    TIdentification found;
    found.Limit = Limit;
    const int64_t start = Universe.Generation();
    const TCellRuns first = TCellRuns::Of(Universe);
    TSettleWatch watch(Universe.Rule());
    TPeriodFigures figures;
    TCellRuns now = first;
    for (int64_t done = 0;; ++done) {
        found.Generation = start + done;
        if (now.Empty()) {
            found.Kind = ikDiesOut;
            return found;
        }
        if (done > 0 && now.SameShape(first)) {
            found.Period = done;
            found.Dx = now.Box().Left - first.Box().Left;
            found.Dy = now.Box().Top - first.Box().Top;
            found.Kind = found.Dx != 0 || found.Dy != 0 ? ikSpaceship
                         : done == 1                    ? ikStillLife
                                                        : ikOscillator;
            figures.Fill(found);
            const TObjectKind object = found.Kind == ikSpaceship   ? okSpaceship
                                       : found.Kind == ikStillLife ? okStillLife
                                                                   : okOscillator;
            found.Apgcode = CodeOverPhases(Universe, object, found.Period);
            return found;
        }
        figures.Add(now);
        found.Settles = watch.Observe(start + done, now);
        // A run that has settled without coming back never comes back.
        if (done == Limit || found.Settles) {
            if (!found.Settles)
                found.Growth = watch.Growth();
            found.Population = now.Population();
            found.Width = now.Width();
            found.Height = now.Height();
            return found;
        }
        if (Cancelled(Control))
            return std::nullopt;
        Universe.Step(1);
        TCellRuns next = TCellRuns::Of(Universe);
        figures.AddChange(now.CellsChangedTo(next));
        now = std::move(next);
        if (Control.Progress && (done + 1) % 256 == 0)
            Control.Progress(done + 1);
    }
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
