// Shared by the main window's tests: the window on a stopwatch clock the test
// advances with its error messages collected, the live cells of a field as a
// set, driving a modal dialog from inside its own message loop, and main().
#pragma once

#include "Application.h"
#include "ErrorBox.h"
#include "LifeUniverse.h"
#include "MainFm.h"
#include "PaintBox.h"
#include "TickCount.h"
#include "life_kernel.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace WindowTest {

inline uint32_t Ticks = 0;
inline uint32_t FakeTicks() {
    return Ticks;
}

using TCellSet = std::set<std::pair<int32_t, int32_t>>;

// The live cells of Cells inside [-Radius, Radius]^2.
inline TCellSet LiveCells(const TLifeCells& Cells, int32_t Radius = 64) {
    TCellSet cells;
    Cells.VisitRunsWithin({-Radius, -Radius, Radius, Radius},
                          [&](int64_t X, int64_t Y, int64_t Length) {
                              for (int64_t x = X; x < X + Length; ++x)
                                  cells.insert({static_cast<int32_t>(x), static_cast<int32_t>(Y)});
                          });
    return cells;
}

inline const TCellSet Glider = {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};

inline void PutCells(TLifeCells& Field, const TCellSet& Cells) {
    for (const auto& [x, y] : Cells)
        Field.SetCell(x, y, true);
}

inline void PutCells(TMainForm& Form, const TCellSet& Cells) {
    Form.ChangePattern([&](TEngineRun& Pattern) { PutCells(Pattern, Cells); });
}

// Runs Action on the next modal dialog as soon as it is open. A dialog that
// Action leaves open (a failed check) is closed, so that no test hangs.
inline void OnModal(std::function<void(QDialog&)> Action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, Action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        timer->stop();
        timer->deleteLater();
        Action(*dialog);
        if (QApplication::activeModalWidget() == dialog)
            dialog->reject();
    });
    timer->start();
}

// The main window of a test, opened by its init() and closed by its cleanup():
// the clock starts at 1000 ms and error messages land in Errors instead of a box.
class TMainWindowFixture {
protected:
    std::unique_ptr<TMainForm> Form;
    std::vector<std::string> Errors;

    void OpenWindow() {
        SetTickSource(FakeTicks);
        Ticks = 1000;
        Errors.clear();
        SetErrorBoxHook([this](const std::string& message) { Errors.push_back(message); });
        Form = std::make_unique<TMainForm>();
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    }
    void CloseWindow() {
        Form.reset();
        SetErrorBoxHook(nullptr);
        SetTickSource(nullptr);
    }
    QWindow* Window() { return Form->windowHandle(); }
    // Window coordinates of the middle of a cell of the current view (1x to 8x).
    QPoint CellPoint(int32_t X, int32_t Y) {
        TViewInfiniteLifeField view = Form->View();
        view.CalcViewGeometry(Form->OriginX(), Form->OriginY(), Form->Zoom());
        const int32_t zoom = Form->Zoom();
        const QPoint pixel((X - view.FLeftCell) * zoom + zoom / 2,
                           (Y - view.FTopCell) * zoom + zoom / 2);
        return Form->PaintBoxField->mapTo(Form.get(), pixel);
    }
    // One call of the idle handler; true when it asks for no further call.
    bool IdleOnce() {
        bool done = false;
        Form->AppIdle(nullptr, done);
        return done;
    }
};

// The main() of a window test: runs the test object TTest inside the program's
// application object, with the kernel tables built as the program builds them.
template <typename TTest> int RunWindowTests(int Argc, char** Argv) {
    TApplication application(Argc, Argv);
    BuildKernelTables();
    TTest test;
    const int result = QTest::qExec(&test, Argc, Argv);
    ReleaseKernelTables();
    return result;
}

} // namespace WindowTest
