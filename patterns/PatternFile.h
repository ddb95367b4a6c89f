// Chooses the reader or writer for a pattern file by its extension, so that
// File > Open, Save As and the command-line runner treat every format alike.
#pragma once

#include "InfField.h"

#include <cstdint>
#include <string>

enum TPatternFormat { pfText, pfBitmap, pfRle, pfCells, pfLife };

// The extension of FileName from its last "." after the last "/", or "" when
// there is none; as written, not case-folded.
std::string PatternExtension(const std::string& FileName);

// .bmp, .rle, .cells, .lif and .life (in any case) name their formats; any
// other extension, or none, is a text grid.
TPatternFormat PatternFormatOf(const std::string& FileName);

// Clears Field and loads the file: a text grid from (0, 0), a bitmap centred
// on (0, 0), the other formats as their readers place them.
void LoadPatternFile(TInfiniteLifeField& Field, const std::string& FileName);

// True when SavePatternFile can write this name: .rle, .cells or .txt in any case.
bool CanSavePatternAs(const std::string& FileName);

// Writes the field's live cells in the format of the name's extension;
// TQuorvanError naming the file when the extension is not writable or the
// file cannot be written.
void SavePatternFile(const TInfiniteLifeField& Field, const std::string& FileName,
                     int64_t Generation);
