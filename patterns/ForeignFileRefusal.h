// Files of other kinds that Quorvan does not read, an MCell pattern (.mcl),
// a rule table (@RULE) or a Lua script, would read as a text grid, empty or
// worse; this tells them apart and refuses them, with the rule they hold
// where they hold one. Standard library only.
#pragma once

#include <string_view>

// Throws TQuorvanError naming the file's rule and what Quorvan reads when
// Data is an MCell file or a rule table, and saying what Quorvan reads when
// it is a Lua script; does nothing for any other data.
void RefuseForeignFile(std::string_view Data);
