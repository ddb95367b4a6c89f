// Codes of objects as the public census of Life objects names them: the
// extended Wechsler format. The cells' box is cut into strips of five rows
// from the top; each strip is written column by column from the left, a
// column as one digit 0-9a-v of its five cells (the top row the lowest
// bit), with the strip's trailing empty columns left out, runs of two and
// three empty columns as "w" and "x", of 4 .. 39 as "y" and a digit
// 0-9a-z for the count less four, and "z" between strips. Of the codes of
// every orientation (and every phase), the census takes the shortest,
// then the first in character order.
#pragma once

#include "CellRuns.h"
#include "LifeRuleTable.h"

#include <optional>
#include <string>
#include <vector>

// The code of the cells as they are oriented: "33" for a block.
std::string WechslerCode(const TCellRuns& Cells);
// The census's choice among the eight orientations of every phase given.
std::string CanonicalWechslerCode(const std::vector<TCellRuns>& Phases);

enum TObjectKind { okStillLife, okOscillator, okSpaceship };

// "xs4_33", "xp2_7", "xq4_153": the prefix of the kind with the population
// (still lifes) or the period, and the canonical code of the phases;
// nothing where the box is too large to write out (over 2^20 cells).
std::optional<std::string> Apgcode(TObjectKind Kind, int64_t Period,
                                   const std::vector<TCellRuns>& Phases);

// The rule as the census names it, "b36s23", "b2-as12", "b2s34h"; nothing
// for Conway's Life (the census's default), and for rules the census does
// not name this way (MAP tables, the von Neumann neighbourhood).
std::optional<std::string> CensusRuleName(const TLifeRule& Rule);
