// quorvan-cli: runs a Life pattern file without a window.
#include "CliRun.h"
#include "StandardOutput.h"
#include "life_kernel.h"

#include <csignal>
#include <iostream>

#include <unistd.h>

int main(int argc, char** argv) {
    // Past a file-size limit a write fails and is reported like a full disk,
    // instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    BuildKernelTables();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    TCliExit exit = CliMain(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
    std::string reason;
    if (!CloseStandardOutput(reason)) {
        std::cerr << "quorvan-cli: cannot write to standard output: " << reason << "\n";
        if (exit == ceSuccess)
            exit = ceFileError;
    }
    return exit;
}
