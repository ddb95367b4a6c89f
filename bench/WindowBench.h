// What the window benchmarks share: the main window opened offscreen on a
// pattern, and a run with "As fast as possible" to a stop generation, shown
// frame by frame as the idle loop shows it.
#pragma once

#include "MainFm.h"
#include "VParamDg.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>

inline void OpenWindowOn(TMainForm& Form, const char* Pattern) {
    Form.resize(900, 700);
    Form.show();
    Form.OpenPatternFileNamed(QString::fromLocal8Bit(Pattern));
}

// Runs to Target, calling AfterFrame once each frame has been shown.
template <typename TAfterFrame>
void RunFastTo(TMainForm& Form, int64_t Target, TAfterFrame AfterFrame) {
    ViewOptions->ShowEvery = ShowAsFastAsPossible;
    ViewOptions->DelayIndex = 0;
    ViewOptions->DelayTime = 0;
    ViewOptions->StopGeneration = Target;
    Form.StartRun();
    bool done = false;
    while (!done) {
        Form.AppIdle(nullptr, done);
        QCoreApplication::processEvents();
        AfterFrame();
    }
}
