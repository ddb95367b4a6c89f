// One block position of the generation step on the fast path: the block and
// its margins from the 3 x 3 source blocks around it are laid out as lane rows,
// advanced with the bit-parallel step, and the block part is counted and
// stored; and the edge strips by which the step recognises a neighbourhood.
// Serves TInfiniteLifeField::CalcGenerations.
#pragma once

#include "InfField.h"
#include "LifeFastKernel.h"

#include <cstdint>

// The source blocks around a block position, row by row from above left to
// below right; nullptr where no block is stored.
struct TNeighbourhood {
    const TLifeBlock* Block[9];
};

// Count lane rows from rows of three neighbouring blocks, Left, Centre and
// Right pointing at the first of them: each lane row takes the left block's
// last byte, the centre's 16 bytes and the right block's first byte, as
// LoadWordRows lays out a work-plane row. CopyLaneRows uses the fastest
// variant the processor runs; the others are there for cross-checks.
void CopyLaneRows(const uint8_t* Left, const uint8_t* Centre, const uint8_t* Right, int32_t Count,
                  TWordRow* Rows);
void CopyLaneRowsPortable(const uint8_t* Left, const uint8_t* Centre, const uint8_t* Right,
                          int32_t Count, TWordRow* Rows);
void CopyLaneRowsAvx2(const uint8_t* Left, const uint8_t* Centre, const uint8_t* Right,
                      int32_t Count, TWordRow* Rows);
// The position of Source advanced in Depth stages of Count generations each
// (Count * Depth at most 8): Blocks[s] gets it advanced (s + 1) * Count
// generations, identified as IdentifyResult identifies it, and Same[s] what
// that returned. Stage 0 is identified with Old and Source's centre, any
// later one with the two before it (the centre counting as stage -1), and
// gets the identity FirstFreshIdentity + s, and so do its edges that match
// nothing, when it equals neither. Blocks[0] may be Old itself; a stage
// whose block is nullptr is computed but not stored. Circuit is the rule
// when it is not Conway's, else nullptr. A block's Population
// is 0 when no cell lives, and then its other contents mean nothing.
void ComputeIdentifiedStages(const TNeighbourhood& Source, int16_t Count, int16_t Depth,
                             TLifeBlock* const* Blocks, const TLifeBlock* Old,
                             uint64_t FirstFreshIdentity, const TLifeBlock** Same,
                             const TRuleCircuit* Circuit);
// Rows Top .. End - 1 of To from Rows, the others cleared; To's LiveRows
// tell which may need it, and are the caller's to set after.
void CopyRows(const uint8_t* Rows, int32_t Top, int32_t End, TLifeBlock& To);
// Identifies a computed block with the one of Old and Centre (either may be
// nullptr) that holds the same cells, which it returns, else nullptr. Its
// edges get identity 0 where its rows prove them empty, else after the equal
// block, or, with CompareEdges, after an equal strip of Old or Centre; an
// edge matching none keeps its identity, so the block must come with new ones.
const TLifeBlock* IdentifyResult(TLifeBlock& Block, const TLifeBlock* Old, const TLifeBlock* Centre,
                                 bool CompareEdges);
