// Patterns as text on the clipboard: a cell grid written as RLE for Copy, and
// clipboard text read back for Paste, its format told by its content (RLE,
// plaintext .cells, Life 1.05/1.06, the text grid), as users paste what
// they copied from a web page or another program. Standard library only.
#pragma once

#include "CellGrid.h"
#include "LifeUniverse.h"
#include "PatternCells.h"
#include "PatternFormat.h"

#include <string>
#include <string_view>

// "x = W, y = H, rule = " and the rule's name, then the rows as runs of "b"
// and "o" ended by "$" (several dead rows as one count), "!" at the end;
// lines of at most 70 characters, LF line ends.
std::string GridToRle(const TCellGrid& Grid, const TLifeRule& Rule = TLifeRule());

// The format the text is written in, told by its content as a file's is
// (patterns' DetectPatternFormat), and a grid of ".", "O" and "*" without a
// "!" line as plaintext when it holds an "O", else as a text grid.
// TQuorvanError with a message for the user when the text is empty or
// shows no pattern format at all.
TPatternFormat ClipboardFormatOf(std::string_view Text);

// The pattern with its placement as its reader gives it; TQuorvanError
// naming the format and the reader's reason for text that is no pattern.
TParsedPattern ParseClipboardPattern(std::string_view Text);

// Clears Field and places the text's pattern where File > Open would place
// the same text from a file: RLE at its "#R"/"#P" position or centred on
// (0, 0), plaintext centred, Life 1.05/1.06 where it says, a text grid from
// (0, 0). TQuorvanError as ParseClipboardPattern, or for a pattern that
// would reach past the board's edge, before the field is cleared.
void LoadClipboardPattern(TLifeCells& Field, std::string_view Text);

// The live cells as a grid cut to their bounding box (empty for none); its
// top-left cell is the box's. TQuorvanError beyond MaxGridCells.
TCellGrid GridOfCells(const TPatternCells& Cells);

// What a paste of Pattern covers, as a grid: the box its RLE header names,
// dead rows and columns at its edges included and grown over any live cell
// beyond it, else the live cells' box. The grid's top-left cell is the box's
// (0, 0 for a header's). TQuorvanError beyond MaxGridCells.
TCellGrid PasteGridOf(const TParsedPattern& Pattern);
