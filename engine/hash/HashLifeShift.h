// Moves a HashLife universe's pattern by one row, up or down, by rebuilding
// its quadtree from pairs of squares one above the other; memoised per pair,
// so a repetitive pattern costs what its distinct squares do. The macrocell
// files need it: they place a pattern one row lower than the universe does.
// Standard library only.
#pragma once

#include "HashLifeUniverse.h"

// Moves every live cell Rows rows down (1) or up (-1).
void ShiftUniverseRows(THashLifeUniverse& Universe, int Rows);
