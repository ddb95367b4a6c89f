// The window program's command line: --help, --version, the threads the
// engines compute on and one optional pattern file. Parsing only decides;
// main() prints and exits, so that tests can read every answer without a
// process.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

enum TCommandLineAction { caOpenWindow, caShowHelp, caShowVersion, caUsageError };

struct TCommandLine {
    TCommandLineAction Action = caOpenWindow;
    QString PatternFile; // empty: the window opens with an empty field
    // For caShowHelp and caShowVersion the text for standard output, for
    // caUsageError the message for standard error; each ends in a newline.
    QString Text;
    // -j: the threads both engines compute on, as quorvan-cli's -j; 0, as
    // without it: the block engine's passes on up to 8, HashLife on one.
    int16_t Threads = 0;
};

// The arguments as main() receives them, the program first; Qt's own options
// (-style, -platform and the like) are accepted and ignored.
TCommandLine ParseCommandLine(const QStringList& Arguments);

// The exit status of a usage error.
constexpr int UsageErrorStatus = 2;
// The most threads -j takes, as quorvan-cli's.
constexpr int MostWindowThreads = 64;
