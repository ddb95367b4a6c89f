// Makes sure what quorvan-cli wrote to standard output reached it: a report
// written to a full disk or a closed pipe must not end in exit status 0.
#pragma once

#include <string>

// Flushes and closes standard output (the C++ and the C stream); false with
// the system's reason when any write to it failed, now or earlier.
bool CloseStandardOutput(std::string& Reason);
