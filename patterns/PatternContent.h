// Tells whether bytes hold a pattern at all before a format's reader sees
// them: an empty file and one that holds no text pattern are refused alike in
// every format, with one message each, instead of loading as an empty field
// or failing on a line of their content. Standard library only.
#pragma once

#include "PatternFormat.h"

#include <string_view>

// TQuorvanError "it is empty" when Data holds nothing but blanks, line ends
// and the format's comment lines ("#" lines; "!" lines in plaintext; none in
// a text grid), "it is not a pattern file ..." when a format other than a
// bitmap is given bytes of no text (a NUL byte) or a text grid holds no cell
// character ("*" or ".").
void RequirePatternContent(std::string_view Data, TPatternFormat Format);

// Whether the first bytes of data as it arrives show that it is not text,
// the only other thing than compressed data or a bitmap a pattern file can
// be: a NUL byte among them. So that a device of endless zeros or noise is
// refused at once instead of being read up to the size cap.
bool ShowsBinaryNoise(std::string_view Data);
