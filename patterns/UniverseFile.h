// Pattern files into the HashLife universe: a macrocell file loads straight
// into it, so that a pattern too large for the block field still comes in;
// other formats go to the block field. (Saving takes either engine: see
// SavePatternFile.) Serves the command-line runner. Standard library only.
#pragma once

#include "HashLifeUniverse.h"
#include "InfField.h"
#include "PatternFormat.h"
#include "PatternNotes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Loads FileName ("-": standard input) into Universe when its content is a
// macrocell file (true), else into Field as LoadPatternFile does (false).
// Appends the reader's warnings and gives the file's notes; TQuorvanError
// naming the file on failure, which leaves both as they were.
bool LoadPatternAnywhere(TInfiniteLifeField& Field, THashLifeUniverse& Universe,
                         const std::string& FileName, int64_t MemoryBudget,
                         std::vector<std::string>& Warnings, TPatternNotes& Notes);
