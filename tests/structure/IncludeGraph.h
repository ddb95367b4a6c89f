// The include circles of a source tree, by units: a unit is a header and the
// source of the same name beside it (InfField.h with InfField.cpp), and one
// unit uses another when a file of the first includes the other's header by
// a quoted name. A circle is a set of units each of which uses the next,
// back to the first: two units whose sources include each other's headers
// are one even where no header includes another. Standard library only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Every circle among the .h and .cpp files under Root, each as its units'
// paths relative to Root without the extension, sorted; the circles sorted
// too. Folders whose names start with a dot or with one of Skipped are left
// out. A quoted include is found beside the including file first, else by
// the path it names at the end of a file's path; one found nowhere (a
// system or generated header) is no unit of the tree.
std::vector<std::vector<std::string>> IncludeCircles(const std::filesystem::path& Root,
                                                     const std::vector<std::string>& Skipped);
