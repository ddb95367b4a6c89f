// Files of other kinds that Quorvan does not read, an MCell pattern (.mcl)
// or a rule table (@RULE), would read as a text grid, empty or worse; this
// tells them apart and refuses them with the rule they hold. Standard
// library only.
#pragma once

#include <string_view>

// Throws TQuorvanError naming the file's rule and what Quorvan reads when
// Data is an MCell file or a rule table; does nothing for any other data.
void RefuseForeignFile(std::string_view Data);
