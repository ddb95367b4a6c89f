// Conversions between the block field and the HashLife universe, through the
// field's public interface: its stored blocks are read whole, and the field
// is written a run of live cells at a time. Serve the command-line runner
// and the window when they switch engines. Standard library only.
#pragma once

#include "HashLifeUniverse.h"
#include "InfField.h"

#include <functional>

// Replaces Universe's pattern and rule with Field's, and the parity of its
// cells' generation; the generation counter stays. A rule on a bounded grid
// throws, as the universe's SetRule does.
void FieldToUniverse(const TInfiniteLifeField& Field, THashLifeUniverse& Universe);

// The pattern from either engine: from a block field's blocks with its rule,
// else run by run, the universe's rule kept (a field on a bounded grid too:
// the universe then only holds the cells, for the writers).
void CellsToUniverse(const TLifeCells& Cells, THashLifeUniverse& Universe);

// Whether every live cell of Universe lies on the block field's 32-bit board.
bool UniverseFitsBoard(const THashLifeUniverse& Universe);

// Replaces Field's content, rule and generation parity with Universe's. Throws, with the field
// cleared or partly written, when the pattern leaves the board or the
// field's line and block limits; write into a spare field where that matters.
void UniverseToField(const THashLifeUniverse& Universe, TInfiniteLifeField& Field);
