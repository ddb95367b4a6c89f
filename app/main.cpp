// The program: the kernel tables, then the main window with the idle event
// installed, the message loop until the window closes, and the tables last.
// One optional argument names a pattern file, opened as File > Open would;
// -j sets the threads the engines compute on.
#include "Application.h"
#include "CommandLine.h"
#include "ErrorBox.h"
#include "IdleLoop.h"
#include "MainFm.h"
#include "life_kernel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QStringList RawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

// Help and version are printed and the program ends; true when it goes on.
bool Answered(const TCommandLine& CommandLine, int& Status) {
    switch (CommandLine.Action) {
    case caOpenWindow:
        return false;
    case caShowHelp:
    case caShowVersion:
        std::fputs(CommandLine.Text.toLocal8Bit().constData(), stdout);
        Status = 0;
        // A text that never reached a full disk or a closed pipe is an error.
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fprintf(stderr, "quorvan: cannot write to standard output: %s\n",
                         errno != 0 ? std::strerror(errno) : "the write failed");
            Status = 1;
        }
        return true;
    case caUsageError:
        std::fputs(CommandLine.Text.toLocal8Bit().constData(), stderr);
        Status = UsageErrorStatus;
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    // Judged before the application exists: help, version and errors need no display.
    const TCommandLine commandLine = ParseCommandLine(RawArguments(argc, argv));
    if (Answered(commandLine, status))
        return status;
    TApplication application(argc, argv);
    BuildKernelTables();
    {
        TMainForm mainForm;
        mainForm.SetThreads(commandLine.Threads);
        // An error of a run is the run's: its box is titled Run.
        TIdleLoop idle(
            [&](bool& done) { RunGuarded("Run", [&] { mainForm.AppIdle(&application, done); }); },
            [&] { return mainForm.IdleWaitTime(); });
        mainForm.KeepSettings();
        mainForm.show();
        if (!commandLine.PatternFile.isEmpty())
            RunGuarded("Open", [&] { mainForm.OpenPatternFileNamed(commandLine.PatternFile); });
        status = application.exec();
    }
    ReleaseKernelTables();
    return status;
}
