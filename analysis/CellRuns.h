// The live cells of one generation as its runs, row by row from the top,
// each row from the left: a form in which two cell sets compare, hash and
// differ in time proportional to their runs.
#pragma once

#include "LifeUniverse.h"

#include <cstdint>
#include <vector>

struct TCellSpan {
    int64_t Y;
    int64_t X;
    int64_t Length;
    bool operator==(const TCellSpan& Other) const = default;
};

class TCellRuns {
public:
    TCellRuns() = default;
    // Every live cell of Cells, as it lies.
    static TCellRuns Of(const TLifeCells& Cells);
    // From runs already in visiting order, joined where they touch.
    static TCellRuns FromRuns(std::vector<TCellSpan> Runs);

    bool Empty() const { return FRuns.empty(); }
    const std::vector<TCellSpan>& Runs() const { return FRuns; }
    uint64_t Population() const { return FPopulation; }
    // The smallest rectangle holding every cell; meaningless when Empty().
    const TCellArea& Box() const { return FBox; }
    int64_t Width() const { return FRuns.empty() ? 0 : FBox.Right - FBox.Left + 1; }
    int64_t Height() const { return FRuns.empty() ? 0 : FBox.Bottom - FBox.Top + 1; }

    // A hash of the cells relative to the box's top left: the same for a
    // pattern and any translate of it.
    uint64_t ShapeHash() const { return FShapeHash; }
    // Whether Other holds the same cells moved by some offset.
    bool SameShape(const TCellRuns& Other) const;
    // Cells live in exactly one of the two, as they lie.
    uint64_t CellsChangedTo(const TCellRuns& Other) const;
    // Whether (X, Y) is live: a search through the runs.
    bool Live(int64_t X, int64_t Y) const;
    // The cells moved so that the box's top left is (0, 0).
    TCellRuns Normalised() const;

private:
    void Finish();

    std::vector<TCellSpan> FRuns;
    uint64_t FPopulation = 0;
    TCellArea FBox{0, 0, -1, -1};
    uint64_t FShapeHash = 0;
};
