// A rule of shapes as the outer-totalistic rule nearest it and the few
// shapes where it differs: an isotropic rule such as B2-a/S12 is B2/S12 but
// for one letter, and the count's bits, which the word steps add up anyway,
// settle all of it but that letter. The step generator writes the named
// rules of shapes in this form. Standard library only.
#pragma once

#include "LifeRuleTable.h"

#include <cstdint>
#include <vector>

// Neighbourhoods (LifeRuleTable.h) where the rule differs from its count
// rule: those with Count live neighbours, a cell as Centre asks, and all
// cells of at least one of Products live - or, with DeadCells, all dead,
// which takes fewer cells for counts above 4. Where the products and the
// cell alone tell the term's neighbourhoods from those where it would do
// harm, the term asks neither the count nor, where that is so, the cell.
struct TCorrectionTerm {
    int Count = 0;
    bool AsksCount = true;
    // 0 the cell is dead, 1 it lives, -1 either.
    int Centre = -1;
    // Whether the rule gives life where the count rule does not, or takes it.
    bool Gives = false;
    bool DeadCells = false;
    // Sets of neighbourhood bits, never the centre's.
    std::vector<uint32_t> Products;
};

struct TCountCorrection {
    // The count rule (TRuleCircuit::CountCode's form): for each cell state
    // and count, what most of the shapes do.
    uint32_t CountCode = 0;
    // The rule: the count rule's answer where no term that takes life
    // holds, and life where a term that gives it holds.
    std::vector<TCorrectionTerm> Terms;
};

// The rule's count rule and the terms that correct it, each term's products
// prime and few: a product names only as many cells as it needs to tell
// its shapes from the other shapes of the count.
TCountCorrection CorrectCounts(const TLifeRule& Rule);
// Drops from each term in turn the count and then the cell where the rule
// stays exact without them: fewer operations a word.
void LoosenCorrection(const TLifeRule& Rule, TCountCorrection& Correction);
