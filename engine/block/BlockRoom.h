// How the block field answers whether it has room for a read pattern: the
// blocks of 128 x 128 cells the pattern's live runs fall in, against the
// field's lines (at most MassLimit block rows, MassLimit blocks in each),
// the live cells it counts in 32 bits, its 32-bit board and the memory
// budget. Serves the block engine's side of the universe interface's room
// checks. Standard library only.
#pragma once

#include "PatternRoom.h"

#include <cstdint>
#include <memory>

// The check of Kind, within MemoryBudget bytes. A placed check refuses as
// soon as a block row is too wide, one too many, or the blocks so far pass
// the budget ("at least" so many then); a reading check keeps a floor of
// the blocks a file's rows need wherever they go (see BlockRoom.cpp).
std::unique_ptr<TRoomCheck> BlockRoomCheck(TRoomCheckKind Kind, int64_t MemoryBudget);

// The whole pattern at its place: from its box alone where that settles it,
// else block row by block row, each refusal naming the totals.
void RequireBlockRoom(const TPlacedRows& Pattern, int64_t MemoryBudget);

// The most cells the field's lines hold side by side, and down.
int64_t WidestBlockPattern();
