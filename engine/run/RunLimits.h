// The limits a block run keeps: the board's edge, where the block field cuts
// off what grows past it, and a memory budget for the two generations a run
// holds. The engine run and the window's run loop take every block pass
// through GuardedPass, so that a run stops (or moves to HashLife) at the last
// generation that is whole and fits, never going on with cells lost.
#pragma once

#include "InfField.h"

#include <cstdint>

// Generations a pass from Field may compute, at most Count (1 .. 8), so that
// every cell they make lies on the board: Count while no live cell lies
// within Count cells of the edge, as a pattern grows by at most a cell a
// generation; fewer nearer to it; 0 when the next generation would have a
// cell beyond the edge. Far from the edge it only looks at the keys of the
// lines and of their first and last blocks.
int16_t GenerationsOnBoard(const TInfiniteLifeField& Field, int16_t Count);

// Next becomes Current advanced by GenerationsOnBoard(Current, Count)
// generations, which it returns. Throws TLimitError with Current as it was:
// lkBoardEdge, before computing, when the next generation would cross the
// edge; lkMemory, with Next emptied, when the two fields then hold more than
// BudgetBytes.
int16_t GuardedPass(TInfiniteLifeField& Next, const TInfiniteLifeField& Current, int16_t Count,
                    int64_t BudgetBytes);
