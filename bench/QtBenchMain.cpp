// The main of the benchmarks that need the window's classes: an offscreen
// application (unless a platform is asked for) and the kernel's tables.
#include "Application.h"
#include "life_kernel.h"

#include <QtGlobal>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    BuildKernelTables();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseKernelTables();
    return 0;
}
