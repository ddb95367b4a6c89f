// quorvan-cli: runs a Life pattern file without a window.
#include "CliRun.h"
#include "life_kernel.h"

#include <iostream>

#include <unistd.h>

int main(int argc, char** argv) {
    BuildKernelTables();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return CliMain(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
