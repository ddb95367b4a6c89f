// Macrocell files ("[M2]" first, .mc): the quadtree format Life users
// exchange huge patterns in, read into and written from the HashLife
// universe, so that a pattern too large for the block field still loads and
// saves. Only two-state patterns of Conway's rule. Standard library only.
//
// The format: a "[M2]" line, "#" lines (#R the rule, #G the generation,
// others comments), then one line per distinct square, each numbered by its
// place from 1: a leaf line of 8 x 8 cells ("." dead, "*" live, "$" ends a
// row; trailing dead cells and rows left out) or a node line "level nw ne sw
// se" naming earlier lines, 0 for an empty square. The last line is the
// whole pattern; a root of level L covers x -2^(L-1) .. 2^(L-1) - 1 and
// y -2^(L-1) + 1 .. 2^(L-1), one row lower than the universe's own root.
#pragma once

#include "HashLifeUniverse.h"
#include "PatternFormat.h"

#include <cstdint>
#include <string>
#include <string_view>

// Replaces Universe's pattern with the file's and returns its notes: the
// #G generation (0 without), and the #C comments, of which "Name: ..." and
// "Author: ..." give the name and the author (as do #N and #O).
// TQuorvanError naming the line on anything that is not a two-state Conway
// macrocell file, and for cells beyond the 64-bit coordinates; Universe
// keeps its pattern then.
TPatternNotes ReadMacrocell(std::string_view Data, THashLifeUniverse& Universe);

// The file's cells for the block field's readers: TQuorvanError when they
// lie beyond its 32-bit board.
TParsedPattern ParseMacrocell(std::string_view Data);

// The universe as a macrocell file: "[M2] (Quorvan VERSION)", the rule as
// #R, the generation as #G, the notes as #C lines.
std::string FormatMacrocell(THashLifeUniverse& Universe, const TPatternNotes& Notes);
