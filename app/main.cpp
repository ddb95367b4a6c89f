// The program: the kernel tables, then the main window with the idle event
// installed, the message loop until the window closes, and the tables last.
// One optional argument names a pattern file, opened as File > Open would.
#include "Application.h"
#include "ErrorBox.h"
#include "IdleLoop.h"
#include "MainFm.h"
#include "life_kernel.h"

#include <cstdio>

namespace {

constexpr const char* Usage = "usage: quorvan [pattern-file]\n";

} // namespace

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() > 1) {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (!arguments.isEmpty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    BuildKernelTables();
    int result = 0;
    {
        TMainForm mainForm;
        TIdleLoop idle([&](bool& done) { mainForm.AppIdle(&application, done); },
                       [&] { return mainForm.IdleWaitTime(); });
        mainForm.show();
        if (!arguments.isEmpty())
            RunGuarded([&] { mainForm.OpenPatternFileNamed(arguments[0]); });
        result = application.exec();
    }
    ReleaseKernelTables();
    return result;
}
