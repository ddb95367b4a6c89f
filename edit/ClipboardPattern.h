// Patterns as text on the clipboard: a cell grid written as RLE for Copy, and
// clipboard text read back for Paste, its format told by its content (RLE,
// plaintext .cells, Life 1.05/1.06, the text grid), as users paste what
// they copied from a web page or another program. Standard library only.
#pragma once

#include "CellGrid.h"
#include "PatternCells.h"

#include <string>
#include <string_view>

// "x = W, y = H, rule = B3/S23", then the rows as runs of "b" and "o" ended
// by "$" (several dead rows as one count), "!" at the end; lines of at most
// 70 characters, LF line ends.
std::string GridToRle(const TCellGrid& Grid);

enum TClipboardFormat { cfRle, cfCells, cfLife, cfTextGrid };

// The format the text is written in, judged by its content; TQuorvanError
// with a message for the user when it is empty or no pattern text.
TClipboardFormat ClipboardFormatOf(std::string_view Text);

// The pattern's cells as its reader places them; TQuorvanError naming the
// format and the reader's reason for text that is no pattern.
TPatternCells ParseClipboardPattern(std::string_view Text);

// Clears Field and places the text's pattern where File > Open would place
// the same text from a file: RLE at its "#R"/"#P" position or centred on
// (0, 0), plaintext centred, Life 1.05/1.06 where it says, a text grid from
// (0, 0). TQuorvanError as ParseClipboardPattern, before the field is cleared.
void LoadClipboardPattern(TInfiniteLifeField& Field, std::string_view Text);

// The live cells as a grid cut to their bounding box (empty for none); its
// top-left cell is the box's. TQuorvanError beyond MaxGridCells.
TCellGrid GridOfCells(const TPatternCells& Cells);
