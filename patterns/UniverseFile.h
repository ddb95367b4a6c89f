// Pattern files into an engine run, for the command-line runner: a
// macrocell file loads straight into its HashLife universe, so that a
// pattern of any size comes in; other formats go the one way every reader
// goes (PatternFile.h), into the block field or, where only its shape stops
// them, into HashLife (TEngineRun::RequireRoom). (Saving takes either
// engine: see SavePatternFile.) Standard library only.
#pragma once

#include "EngineRun.h"
#include "PatternNotes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Loads FileName ("-": standard input) into Run, replacing its pattern,
// placed to run under RunsUnder where given instead of the file's rule.
// Appends the reader's warnings and gives the file's notes; TQuorvanError
// naming the file on failure, which leaves Run as it was.
void LoadPatternAnywhere(TEngineRun& Run, const std::string& FileName, int64_t MemoryBudget,
                         std::vector<std::string>& Warnings, TPatternNotes& Notes,
                         const std::optional<TLifeRule>& RunsUnder = std::nullopt);
