// MCell files (.mcl) are not read, yet a text grid would read one as an
// empty field without a word; this tells them apart and refuses them with
// the rule they hold. Standard library only.
#pragma once

#include <string_view>

// Throws TQuorvanError naming the file's rule and what Quorvan reads when
// Data is an MCell file; does nothing for any other data.
void RefuseMCell(std::string_view Data);
