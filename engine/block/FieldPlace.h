// Bulk placement of rows of runs into the block field, for the pattern
// readers: faster than a run at a time through the cells interface, as it
// fills the field a block row at a time. Standard library only.
#pragma once

#include "InfField.h"
#include "RowRuns.h"

#include <cstdint>
#include <vector>

// Writes the runs, their rows sorted (Rows in order of Y, each Rows[i].First indexing Runs), moved
// by (X, Y): band by band from the bottom up, so that the band being filled is the first line, and
// within a band in the order of the runs. Only live runs ever share a cell (a cell listed twice in
// a Life file; a pattern spans less than the 32-bit board, so nothing wraps onto itself), so that
// order does not change the result; rows in file order keep the few blocks being filled in the
// cache. Coordinates wrap in 32 bits.
void PlaceRowRuns(TInfiniteLifeField& Field, const std::vector<TRunRow>& Rows,
                  const std::vector<TRowRun>& Runs, int32_t X, int32_t Y);
