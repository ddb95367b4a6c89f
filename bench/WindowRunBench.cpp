// The window's long runs against quorvan-cli's (bench/window.sh compares
// them): opens a pattern in the main window, offscreen, and times either
// Go To Generation to a generation (the jump under its progress dialog, as
// the command runs it once its dialog is answered) or a run with "As fast
// as possible" to a stop generation, shown frame by frame as the idle loop
// shows it. Prints the wall time, the process's CPU time (every thread's)
// and the status bar's calculation time, and the population reached,
// which the script checks against the CLI's; after the fast run, the time
// Step Back takes to the frame before.
//
// usage: window_run_bench goto|fast PATTERN GENERATIONS
#include "WindowBench.h"
#include "life_kernel.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_run_bench goto|fast PATTERN GENERATIONS\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BuildKernelTables();
    const std::string mode = argv[1];
    const int64_t generations = std::strtoll(argv[3], nullptr, 10);
    TMainForm form;
    OpenWindowOn(form, argv[2]);
    const int64_t target = form.Generation() + generations;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    if (mode == "goto") {
        form.JumpToGeneration(target);
    } else {
        RunFastTo(form, target, [] {});
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    if (form.Generation() != target) {
        std::fprintf(stderr, "window_run_bench: reached generation %lld, not %lld\n",
                     static_cast<long long>(form.Generation()), static_cast<long long>(target));
        return 1;
    }
    std::printf("wall %.3f calc %.3f population %llu cpu %.3f", wall,
                form.RunLoop().CalcTime() / 1000.0,
                static_cast<unsigned long long>(form.Field().Population()), cpu);
    // After a fast run, Step Back to the frame before the last, from the
    // snapshots the run kept.
    if (mode != "goto") {
        const auto back = std::chrono::steady_clock::now();
        form.StepBack();
        std::printf(" stepback %.3f",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count());
    }
    std::printf("\n");
    return 0;
}
