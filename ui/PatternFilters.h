// The Open and Save As dialogs' filters, made from the formats table so that
// the dialogs offer every format the readers and writers know, and the name
// Save As offers for a file that cannot be saved as it is named.
#pragma once

#include <QString>

// "Life Compatible (*.txt *.bmp);;All patterns (...);;RLE (*.rle);;...;;
// Compressed (*.gz);;All files (*)".
QString OpenPatternFilter();
// The Open dialog's entry of every file a reader takes, shown until the user
// picks another: the first entry alone would hide most formats.
QString AllPatternsFilterEntry();
// "RLE (*.rle);;Plaintext (*.cells);;..." of the writable formats.
QString SavePatternFilter();

// OpenedName where it can be saved as named; else its folder and base name
// with the first writable format's extension.
QString SaveNameFor(const QString& OpenedName);
