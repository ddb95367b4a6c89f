// The program: the kernel tables, then the main window with the idle event
// installed, the message loop until the window closes, and the tables last.
#include "Application.h"
#include "IdleLoop.h"
#include "MainFm.h"
#include "life_kernel.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    BuildKernelTables();
    int result = 0;
    {
        TMainForm mainForm;
        TIdleLoop idle([&](bool& done) { mainForm.AppIdle(&application, done); },
                       [&] { return mainForm.IdleWaitTime(); });
        mainForm.show();
        result = application.exec();
    }
    ReleaseKernelTables();
    return result;
}
