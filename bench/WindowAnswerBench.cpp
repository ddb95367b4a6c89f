// How the window answers its user while it computes a long run (bench/answer.sh
// runs it): opens a pattern in the main window, offscreen, with the given
// threads, and either jumps with Go To Generation (under its progress
// dialog, as the command runs it once its dialog is answered) or runs with
// "As fast as possible" to a stop generation. A timer that fires every few
// milliseconds while the window takes its events measures the longest time
// the window took none, and, for the jump, the longest time its dialog's
// generation reached stood still once shown; for the run, the longest frame.
// With a cancel time, the dialog's Cancel (or the Stop button) is pressed
// then, and the time until the computation gave the window back is the
// cancel's latency. Prints those, the wall time, and the generation and
// population the field ends at, which the script checks against the CLI's.
//
// usage: window_answer_bench goto|run PATTERN GENERATIONS THREADS [CANCEL-SECONDS]
#include "WindowBench.h"
#include "life_kernel.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration Duration) {
    return std::chrono::duration<double>(Duration).count();
}

// What the window showed while the computation went: fed by the timer.
class TAnswerWatch {
public:
    explicit TAnswerWatch(TMainForm& Form) : FForm(Form), FLastEvent(TClock::now()) {}

    void Tick() {
        const TClock::time_point now = TClock::now();
        FLongestSilence = std::max(FLongestSilence, now - FLastEvent);
        FLastEvent = now;
        const auto* dialog = FForm.findChild<QProgressDialog*>();
        if (dialog == nullptr || !dialog->isVisible())
            return;
        if (!FLabelSince || dialog->labelText() != FLabel) {
            if (FLabelSince)
                FLongestStill = std::max(FLongestStill, now - *FLabelSince);
            FLabel = dialog->labelText();
            FLabelSince = now;
        }
    }
    // The jump or run is over: the last stretch counts too.
    void Finish(TClock::time_point End) {
        FLongestSilence = std::max(FLongestSilence, End - FLastEvent);
        if (FLabelSince)
            FLongestStill = std::max(FLongestStill, End - *FLabelSince);
    }
    double LongestSilence() const { return Seconds(FLongestSilence); }
    double LongestStill() const { return Seconds(FLongestStill); }

private:
    TMainForm& FForm;
    TClock::time_point FLastEvent;
    TClock::duration FLongestSilence{};
    QString FLabel;
    std::optional<TClock::time_point> FLabelSince;
    TClock::duration FLongestStill{};
};

// Presses Cancel on the jump's dialog, or Stop for a run.
void PressCancel(TMainForm& Form, bool Jump) {
    if (!Jump) {
        Form.StopRun();
        return;
    }
    if (auto* dialog = Form.findChild<QProgressDialog*>())
        dialog->cancel();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: window_answer_bench goto|run PATTERN GENERATIONS THREADS "
                             "[CANCEL-SECONDS]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BuildKernelTables();
    const bool jump = std::string(argv[1]) == "goto";
    const int64_t generations = std::strtoll(argv[3], nullptr, 10);
    const auto threads = static_cast<int16_t>(std::strtol(argv[4], nullptr, 10));
    const double cancelAfter = argc == 6 ? std::strtod(argv[5], nullptr) : -1;
    TMainForm form;
    OpenWindowOn(form, argv[2]);
    form.SetThreads(threads);
    const int64_t target = form.Generation() + generations;

    TAnswerWatch watch(form);
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { watch.Tick(); });
    ticks.start(5);
    const TClock::time_point start = TClock::now();
    const TClock::time_point cancelAt =
        start + std::chrono::duration_cast<TClock::duration>(
                    std::chrono::duration<double>(std::max(0.0, cancelAfter)));
    QTimer cancel;
    cancel.setSingleShot(true);
    cancel.setTimerType(Qt::PreciseTimer);
    QObject::connect(&cancel, &QTimer::timeout, [&] { PressCancel(form, jump); });
    if (cancelAfter >= 0)
        cancel.start(static_cast<int>(cancelAfter * 1000));

    TClock::duration longestFrame{};
    if (jump) {
        form.JumpToGeneration(target);
    } else {
        TClock::time_point shown = TClock::now();
        RunFastTo(form, target, [&] {
            const TClock::time_point now = TClock::now();
            longestFrame = std::max(longestFrame, now - shown);
            shown = now;
        });
    }
    const TClock::time_point end = TClock::now();
    watch.Finish(end);
    // Pressed late, when the computation ended before the cancel was due: no latency.
    const double latency = cancelAfter >= 0 && end > cancelAt ? Seconds(end - cancelAt) : 0;
    std::printf("wall %.3f generation %lld population %llu silence %.3f still %.3f frame %.3f "
                "cancel %.3f\n",
                Seconds(end - start), static_cast<long long>(form.Generation()),
                static_cast<unsigned long long>(form.Field().Population()), watch.LongestSilence(),
                jump ? watch.LongestStill() : 0.0, Seconds(longestFrame), latency);
    return 0;
}
