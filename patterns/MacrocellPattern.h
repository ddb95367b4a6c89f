// Macrocell files ("[M2]" first, .mc): the quadtree format for huge patterns.
// Standard library only.
#pragma once

#include "PatternFormat.h"

#include <string_view>

// The pattern of a macrocell file. Not read yet: TQuorvanError saying so,
// so that such a file is never taken for a text grid.
TParsedPattern ParseMacrocell(std::string_view Data);
