// The Life 1.05 and 1.06 formats (.lif, .life), told apart by their first
// line: 1.05 has "#P x y" blocks of "." and "*" rows, 1.06 one "x y" pair per
// live cell. Both give their cells' positions themselves. Reader only.
#pragma once

#include "LifeUniverse.h"
#include "PatternCells.h"

#include <string>
#include <string_view>

// The cells in the file's own coordinates, and in Rule, when given, the rule
// its "#R" line names (Conway's without one); TQuorvanError with the line
// number for a malformed line or a rule Quorvan does not run.
TPatternCells ParseLife(std::string_view Data, TLifeRule* Rule = nullptr);

// Reads and checks the whole file, then replaces Target's cells (untouched on
// failure) and places the cells where the file puts them.
void LoadFromLifeFile(TLifeCells& Target, const std::string& FileName);
