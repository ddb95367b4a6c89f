#include "CliRun.h"

#include "InfField.h"
#include "PatternFile.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <sstream>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

// A bar redrawn in place on a terminal, at most ten times a second.
class TProgressBar {
public:
    TProgressBar(std::ostream& Err, bool Shown, int64_t Total)
        : FErr(Err), FShown(Shown && Total > 0), FTotal(Total) {}
    void Update(int64_t Done) {
        // Called after every pass: without a bar it must not even read the clock.
        if (!FShown)
            return;
        const TClock::time_point now = TClock::now();
        if (Done < FTotal && now - FLastDrawn < std::chrono::milliseconds(100))
            return;
        FLastDrawn = now;
        constexpr int Width = 40;
        const int filled = static_cast<int>(static_cast<double>(Done) / FTotal * Width);
        FErr << "\r[" << std::string(static_cast<size_t>(filled), '#')
             << std::string(static_cast<size_t>(Width - filled), '.') << "] " << Done << "/"
             << FTotal << " generations" << std::flush;
        if (Done >= FTotal)
            FErr << "\n" << std::flush;
    }

    // Ends the bar's line, so that a message after it starts on its own.
    void Interrupt() {
        if (FShown)
            FErr << "\n" << std::flush;
    }

private:
    std::ostream& FErr;
    bool FShown;
    int64_t FTotal;
    TClock::time_point FLastDrawn{};
};

std::string Population(const TInfiniteLifeField& Field) {
    const int32_t fishes = Field.CountFishes();
    return fishes < 0 ? "more than 2147483647" : std::to_string(fishes);
}

std::string BoundingBox(const TInfiniteLifeField& Field) {
    TLifeRect box{};
    if (!Field.GetBoundingBox(box))
        return "none (no live cells)";
    const int64_t width = int64_t{box.Right} - box.Left + 1;
    const int64_t height = int64_t{box.Bottom} - box.Top + 1;
    return "x " + std::to_string(box.Left) + ".." + std::to_string(box.Right) + ", y " +
           std::to_string(box.Top) + ".." + std::to_string(box.Bottom) + " (" +
           std::to_string(width) + " x " + std::to_string(height) + ")";
}

std::string Speed(int64_t Generations, double Seconds) {
    if (Generations == 0 || Seconds <= 0)
        return "n/a";
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << Generations / Seconds << " generations/s";
    return text.str();
}

void Report(std::ostream& Out, int64_t Generation, const TInfiniteLifeField& Field,
            double Seconds) {
    std::ostringstream time;
    time.precision(3);
    time << std::fixed << Seconds << " s";
    Out << "generation    " << Generation << "\n"
        << "population    " << Population(Field) << "\n"
        << "bounding box  " << BoundingBox(Field) << "\n"
        << "compute time  " << time.str() << "\n"
        << "speed         " << Speed(Generation, Seconds) << "\n";
}

// Advances Field in passes of PerPass generations, the last pass cut so that
// exactly Generations are done; returns the field holding the result. Done
// counts the generations as they are done, so that a failure can say where.
TInfiniteLifeField& Advance(TInfiniteLifeField& Field, TInfiniteLifeField& Spare,
                            const TCliOptions& Options, TProgressBar& Progress, int64_t& Done) {
    TInfiniteLifeField* current = &Field;
    TInfiniteLifeField* next = &Spare;
    Done = 0;
    Progress.Update(0);
    while (Done < Options.Generations) {
        const auto count =
            static_cast<int16_t>(std::min<int64_t>(Options.PerPass, Options.Generations - Done));
        next->CalcGenerations(*current, count);
        std::swap(current, next);
        Done += count;
        Progress.Update(Done);
    }
    return *current;
}

int64_t MemoryBudget(const TCliOptions& Options) {
    return Options.MemoryMegabytes > 0 ? Options.MemoryMegabytes << 20 : DefaultMemoryBudget();
}

bool Load(TInfiniteLifeField& Field, const TCliOptions& Options, std::ostream& Err) {
    try {
        for (const std::string& warning :
             LoadPatternFile(Field, Options.Pattern, MemoryBudget(Options)))
            Err << "quorvan-cli: warning: \"" << Options.Pattern << "\": " << warning << "\n";
        return true;
    } catch (const TQuorvanError& error) {
        Err << "quorvan-cli: " << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        Err << "quorvan-cli: out of memory while reading \"" << Options.Pattern << "\"\n";
    }
    return false;
}

} // namespace

TCliExit RunCli(const TCliOptions& Options, std::ostream& Out, std::ostream& Err,
                bool ErrIsTerminal) {
    TInfiniteLifeField field;
    TInfiniteLifeField spare;
    if (!Load(field, Options, Err))
        return ceFileError;
    TInfiniteLifeField::TStepOptions step;
    step.Threads = Options.Threads;
    field.SetStepOptions(step);
    spare.SetStepOptions(step);
    TProgressBar progress(Err, Options.Progress || (ErrIsTerminal && !Options.Quiet),
                          Options.Generations);
    int64_t done = 0;
    const TClock::time_point start = TClock::now();
    try {
        const TInfiniteLifeField& result = Advance(field, spare, Options, progress, done);
        const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
        if (!Options.Output.empty())
            SavePatternFile(result, Options.Output, Options.Generations, Options.OutputFormat);
        if (!Options.Quiet)
            Report(Options.Output == "-" ? Err : Out, Options.Generations, result, seconds);
        return ceSuccess;
    } catch (const TQuorvanError& error) {
        if (done == Options.Generations) {
            Err << "quorvan-cli: " << error.what() << "\n";
            return ceFileError;
        }
        progress.Interrupt();
        Err << "quorvan-cli: the run stopped at generation " << done
            << ", at a limit of the field: " << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        progress.Interrupt();
        Err << "quorvan-cli: the run stopped at generation " << done << ": out of memory\n";
    }
    return ceLimitReached;
}

TCliExit CliMain(const std::vector<std::string>& Arguments, std::ostream& Out, std::ostream& Err,
                 bool ErrIsTerminal) {
    TCliOptions options;
    try {
        options = ParseCliOptions(Arguments);
    } catch (const TCliUsageError& error) {
        Err << error.what() << "\nTry 'quorvan-cli --help' for more information.\n";
        return ceUsageError;
    }
    switch (options.Action) {
    case caHelp:
        Out << CliHelpText();
        return ceSuccess;
    case caVersion:
        Out << CliVersionText();
        return ceSuccess;
    case caRun:
        break;
    }
    return RunCli(options, Out, Err, ErrIsTerminal);
}
