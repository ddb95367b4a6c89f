// Reads and writes pattern files of every format: the content tells the
// format, the extension is the hint; a ".gz" name or a gzip signature means
// compressed. File > Open, Save As and the command-line runner go through
// here, so that every format is treated alike.
#pragma once

#include "BitmapPlacement.h"
#include "LifeUniverse.h"
#include "PatternCells.h"
#include "PatternFormat.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The extension of FileName from its last "." after the last "/", or "" when
// there is none; as written, not case-folded.
std::string PatternExtension(const std::string& FileName);

// The format a name's extension (before a ".gz") names in any case, as the
// formats table lists them; nothing for any other or none.
std::optional<TPatternFormat> PatternFormatNamed(const std::string& FileName);

// The format a name's extension hints at: as named, else a text grid.
TPatternFormat PatternFormatOf(const std::string& FileName);

// A pattern file read whole and checked against the engine it is read for
// and the memory: placing it there can only run out of memory.
struct TLoadedPattern {
    TPlacement Placement;
    // A bitmap's pixels, placed as they are decoded; Placement is empty then.
    std::optional<TBitmapPlacement> Bitmap;
    TPatternFormat Format;
    std::vector<std::string> Warnings;
    TPatternNotes Notes;
};

// Asked while a FIFO or pipe keeps the reader waiting; false cancels.
using TKeepWaiting = std::function<bool()>;

// The file's bytes ("-": standard input), decompressed where they are gzip
// data, without a UTF-8 byte order mark in front; TQuorvanError with the
// reason. Bytes that show no text from the start (a NUL byte where no
// compressed data or bitmap begins) are refused as they arrive.
std::string ReadPatternBytes(const std::string& FileName, const TKeepWaiting& KeepWaiting = {});

// The format Data shows, FileName's extension the hint, once it is sure that
// Data holds a pattern at all: TQuorvanError "it is empty" or "it is not a
// pattern file ..." (see RequirePatternContent) otherwise.
TPatternFormat CheckedPatternFormat(std::string_view Data, const std::string& FileName);

// Reads the file ("-": standard input), decompressing it where it is gzip
// data, and checks it against Target's room (TLifeCells::RequireRoom), as
// Target will be when cleared for it; Target is not changed. TQuorvanError
// naming the file on any failure.
TLoadedPattern ReadPatternFile(const std::string& FileName, const TLifeCells& Target,
                               int64_t MemoryBudget = DefaultMemoryBudget(),
                               const TKeepWaiting& KeepWaiting = {});

// The same for bytes already read (and decompressed) from FileName, which
// gives the format's hint and the messages' name; placed to run under
// RunsUnder where another rule than the file's is to run it
// (CentredPlacement).
TLoadedPattern ReadPatternData(std::string Data, const std::string& FileName,
                               const TLifeCells& Target,
                               int64_t MemoryBudget = DefaultMemoryBudget(),
                               const std::optional<TLifeRule>& RunsUnder = std::nullopt);

// Clears Target, the one the pattern was read for, and places the pattern.
void PlaceLoadedPattern(TLifeCells& Target, const TLoadedPattern& Pattern);

// Both: Target is untouched when reading fails. Returns the warnings.
std::vector<std::string> LoadPatternFile(TLifeCells& Target, const std::string& FileName,
                                         int64_t MemoryBudget = DefaultMemoryBudget());

// The formats a pattern can be saved in.
bool IsWritablePatternFormat(TPatternFormat Format);

// True when SavePatternFile can write this name: the extension of a format
// the table writes, in any case, also with ".gz" after it.
bool CanSavePatternAs(const std::string& FileName);

// Writes the live cells of either engine ("-": to standard output) with
// their notes in Format, else in the format of the name's extension,
// compressed where the name ends in ".gz"; a plaintext file without a name of
// its own is named after the file. TQuorvanError naming the file when the
// format is not writable, cannot hold the pattern, or the file cannot be
// written; the old file is then untouched. A macrocell file is written
// straight from a HashLife universe's tree; the cells are left as they were.
void SavePatternFile(TLifeCells& Cells, const std::string& FileName, const TPatternNotes& Notes,
                     std::optional<TPatternFormat> Format = std::nullopt);
// The same for cells seen through a view made for the call, as
// TFieldCells(Field).
inline void SavePatternFile(TLifeCells&& Cells, const std::string& FileName,
                            const TPatternNotes& Notes,
                            std::optional<TPatternFormat> Format = std::nullopt) {
    SavePatternFile(Cells, FileName, Notes, Format);
}

// The warning for a pattern of Rule saved in Format, when the format has no
// place for a rule and Rule is not Conway's: the file reads as Conway's.
std::optional<std::string> RuleLossWarning(TPatternFormat Format, const TLifeRule& Rule);

// The name a pattern saved as FileName is given where it has none: the
// file's name without its folder and extensions ("" for "-").
std::string PatternNameOfFile(const std::string& FileName);

// True for a name ending in ".gz" in any case.
bool IsGzipName(const std::string& FileName);
