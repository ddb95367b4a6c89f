// Writes a field's live cells as a grid of characters, one text line per cell
// row from the top of the bounding box; shared by the text-grid and plaintext
// writers. Standard library only.
#pragma once

#include "InfField.h"

#include <string>

// Refuses (TQuorvanError) a bounding box wider or taller than 2147483647
// cells: no pattern file can say where such cells are.
void RequireWritableBox(const TLifeRect& Box);

// Refuses (TQuorvanError) a field of more live cells than the field can
// count, from its blocks' populations in 64 bits: the file would be one that
// no reader loads.
void RequireReadableCount(const TInfiniteLifeField& Field);

// Preamble, then every row of the bounding box as Live and Dead characters
// ended by LineEnd, trailing dead cells left out. Only Preamble for an empty
// field. A grid of more than a gigabyte is refused with TQuorvanError.
std::string FormatGrid(const TInfiniteLifeField& Field, const std::string& Preamble, char Live,
                       char Dead, const std::string& LineEnd);
