// The one table of the pattern formats Quorvan reads and writes: each
// format's names, extensions, how its content is told, its reader and its
// writer. The detection, the readers' and writers' dispatch, quorvan-cli's
// --format and its help, the window's Open and Save As filters and the
// desktop MIME types all take the formats from here, so that a new format is
// added in one place. Standard library only.
#pragma once

#include "LifeUniverse.h"
#include "PatternFormat.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TPatternFormatEntry {
    TPatternFormat Format;
    const char* Name;  // in messages: "RLE", "a text grid"
    const char* Title; // in the file dialogs: "RLE", "Text grid"
    // ".rle", in lower case; a name is matched in any case. The first is the
    // one a saved file is given.
    std::vector<std::string> Extensions;
    // The first entry of the Open dialog gathers these: the text grid and the
    // bitmap, the formats Life programs of old read alike.
    bool LifeCompatible;
    // The character that starts a comment line; 0 for none.
    char CommentMark;
    // True where the file names the rule its pattern runs under.
    bool HoldsRule;
    // The type the desktop files give the format; "" where they name none.
    const char* MimeType;
    // True when Data shows this format from its first bytes or lines; null
    // for a format told by its name only.
    bool (*Shows)(std::string_view Data);
    TParsedPattern (*Read)(std::string_view Data);
    // quorvan-cli's --format value and the writer; "" and null for a format
    // that is only read.
    const char* Option;
    // Not const: the macrocell writer works on a HashLife universe's own
    // tree; the cells stay as they were.
    std::string (*Write)(TLifeCells& Cells, const TPatternNotes& Notes);
};

// Every format, in the order the file dialogs and quorvan-cli list them.
std::span<const TPatternFormatEntry> PatternFormatTable();

const TPatternFormatEntry& PatternFormatEntry(TPatternFormat Format);

// The writable formats' names, extensions or --format values for messages:
// "RLE, plaintext, a text grid or macrocell"; ".rle, .cells, .txt or .mc";
// "rle, cells, txt or mc".
std::string WritableNamesText();
std::string WritableExtensionsText();
std::string WritableOptionsText();
