// What quorvan-cli does once its command line is understood: load the
// pattern, advance it, report the result, write it out. Streams and the
// terminal test are passed in, so that tests run it like the program does.
#pragma once

#include "CliOptions.h"

#include <cstdint>
#include <ostream>

// ceLimitReached: the run reached a limit of the field or of the memory.
enum TCliExit : int { ceSuccess = 0, ceFileError = 1, ceUsageError = 2, ceLimitReached = 3 };

// Runs Options (Action caRun). The report goes to Out unless Options.Quiet
// (to Err when the pattern goes to standard output); errors, warnings and the
// progress bar go to Err. The progress bar is drawn when asked
// for, or when Err is a terminal and Options.Quiet is not set. The kernel
// tables must be built.
TCliExit RunCli(const TCliOptions& Options, std::ostream& Out, std::ostream& Err,
                bool ErrIsTerminal);

// The whole program after main() has built the kernel tables: parses, then
// prints help, the version, a usage error or runs.
TCliExit CliMain(const std::vector<std::string>& Arguments, std::ostream& Out, std::ostream& Err,
                 bool ErrIsTerminal);
