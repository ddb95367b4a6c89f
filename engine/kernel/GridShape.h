// The grid a rule runs on: the unbounded board, or a bounded grid written
// after the rule as ":P30,20" (a plane, dead beyond the edge), ":T30,20" (a
// torus, ":T30+5,20" with its horizontal edges shifted), ":K30*,20" (a Klein
// bottle, "*" marking the twisted edges), ":C30,20" (a cross-surface) or
// ":S30" (a sphere). The rule type carries it; the block field steps by it.
// Standard library only.
//
// A grid W wide and H high has its top left cell at (-(W div 2), -(H div 2)).
// A width or height of 0 leaves the grid unbounded across that direction.
// Each generation, every cell just outside the grid takes the state of the
// grid cell that Across names, and the rule then steps the cells inside.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TGridTopology : uint8_t {
    gtUnbounded,
    gtPlane,
    gtTorus,
    gtKlein,
    gtCross,
    gtSphere,
};

// The widest and highest a bounded grid may be.
constexpr int64_t MaxGridSide = 2000000000;

class TGridShape {
public:
    // The unbounded board.
    TGridShape() = default;

    // Reads the part after ":" ("T30,20", "k30*+1,20"): TQuorvanError with
    // the reason for anything else. A grid with neither side bounded is the
    // unbounded board.
    static TGridShape Parse(std::string_view Text);

    TGridTopology Topology() const { return FTopology; }
    bool Bounded() const { return FTopology != gtUnbounded; }
    // 0 where the grid is unbounded across.
    int64_t Width() const { return FWidth; }
    int64_t Height() const { return FHeight; }
    // The first and last columns and rows of the bounded sides.
    int64_t Left() const { return -(FWidth / 2); }
    int64_t Top() const { return -(FHeight / 2); }
    int64_t Right() const { return Left() + FWidth - 1; }
    int64_t Bottom() const { return Top() + FHeight - 1; }
    // Whether (X, Y) lies on the grid.
    bool Contains(int64_t X, int64_t Y) const;

    // ":T30+5,20", ":K30,20*", ":S30" as bgolly writes it; "" unbounded.
    std::string Suffix() const;

    // For (X, Y) one cell outside the grid (within the grid's bounded sides
    // but for one step across them): the grid cell whose state it takes, in
    // X and Y, or false where it is dead (a plane's edge).
    bool Across(int64_t& X, int64_t& Y) const;

    bool operator==(const TGridShape& Other) const = default;

private:
    bool AcrossTorus(int64_t& Column, int64_t& Row) const;
    bool AcrossKlein(int64_t& Column, int64_t& Row) const;
    bool AcrossCross(int64_t& Column, int64_t& Row) const;
    bool AcrossSphere(int64_t& Column, int64_t& Row) const;

    // 32 bits hold every side and shift: the rule carries the grid into
    // every undo step.
    TGridTopology FTopology = gtUnbounded;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    // Torus: the shift along the horizontal edges (top joined to bottom) or
    // along the vertical ones, at most one of them not 0. Klein bottle: 0 or
    // 1 along its twisted edges.
    int32_t FHorizontalShift = 0;
    int32_t FVerticalShift = 0;
    // Klein bottle: the horizontal edges are the twisted ones (else the vertical).
    bool FTwistHorizontal = false;
};
