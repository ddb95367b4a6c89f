#include "RunSettling.h"

TRunSettling::TRunSettling(std::unique_ptr<TLifeUniverse> Copy) : FCopy(std::move(Copy)) {}

void TRunSettling::Begin(int64_t Generation, const TLifeCells& Cells, const TLifeRule& Rule) {
    FCopy->Clear();
    FCopy->SetRule(Rule);
    Cells.VisitRuns(
        [this](int64_t X, int64_t Y, int64_t Length) { FCopy->SetRun(X, Y, Length, true); });
    FCopy->SetGeneration(Generation);
    FWatch.emplace(Rule);
    FWatch->Observe(Generation, TCellRuns::Of(*FCopy));
    FFollowing = true;
    FReported = false;
}

std::optional<TSettling> TRunSettling::Shown(int64_t Generation, const TLifeCells& Cells,
                                             const TLifeRule& Rule) {
    const bool ahead = FFollowing && Generation >= FCopy->Generation() &&
                       Generation - FCopy->Generation() <= FollowLimit && FCopy->Rule() == Rule;
    if (!ahead) {
        Begin(Generation, Cells, Rule);
        return std::nullopt;
    }
    std::optional<TSettling> seen;
    while (FCopy->Generation() < Generation) {
        FCopy->Step(1);
        if (const auto settled = FWatch->Observe(FCopy->Generation(), TCellRuns::Of(*FCopy)))
            seen = settled;
    }
    // Followed to the shown generation before anything is told of it: what
    // the copy ran must be what the user sees.
    if (TCellRuns::Of(*FCopy).Runs() != TCellRuns::Of(Cells).Runs()) {
        Begin(Generation, Cells, Rule);
        return std::nullopt;
    }
    if (!seen || FReported)
        return std::nullopt;
    FReported = true;
    return seen;
}
