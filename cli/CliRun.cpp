#include "CliRun.h"

#include "EngineRun.h"
#include "PatternFile.h"
#include "PatternIdentify.h"
#include "PopulationCsv.h"
#include "RulePhases.h"
#include "UniverseFile.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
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

std::string Population(const TEngineRun& Run) {
    const uint64_t fishes = Run.Population();
    return fishes == UINT64_MAX ? "more than 18446744073709551614" : std::to_string(fishes);
}

// Width and height as the exact difference: a box may span all 64-bit coordinates.
std::string Extent(int64_t Low, int64_t High) {
    return std::to_string(static_cast<uint64_t>(High) - static_cast<uint64_t>(Low) + 1);
}

std::string BoundingBox(const TEngineRun& Run) {
    TCellArea box{};
    if (!Run.BoundingBox(box))
        return "none (no live cells)";
    return "x " + std::to_string(box.Left) + ".." + std::to_string(box.Right) + ", y " +
           std::to_string(box.Top) + ".." + std::to_string(box.Bottom) + " (" +
           Extent(box.Left, box.Right) + " x " + Extent(box.Top, box.Bottom) + ")";
}

std::string Engines(const TEngineRun& Run) {
    return std::to_string(Run.HashGenerations()) + " generations by HashLife, " +
           std::to_string(Run.Switches()) + (Run.Switches() == 1 ? " switch" : " switches") +
           " of engine";
}

std::string Speed(int64_t Generations, double Seconds) {
    if (Generations == 0 || Seconds <= 0)
        return "n/a";
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << Generations / Seconds << " generations/s";
    return text.str();
}

// Generation is the counter reached, Advanced what this run computed.
void Report(std::ostream& Out, int64_t Generation, int64_t Advanced, const TEngineRun& Run,
            double Seconds) {
    std::ostringstream time;
    time.precision(3);
    time << std::fixed << Seconds << " s";
    Out << "generation    " << Generation << "\n"
        << "population    " << Population(Run) << "\n"
        << "bounding box  " << BoundingBox(Run) << "\n"
        << "compute time  " << time.str() << "\n"
        << "speed         " << Speed(Advanced, Seconds) << "\n"
        << "engine        " << Engines(Run) << "\n"
        << "rule          " << Run.Rule().Name() << "\n";
    const std::string note = TRulePhases(Run.Rule()).Note();
    if (!note.empty())
        Out << "              " << note << "\n";
}

int64_t MemoryBudget(const TCliOptions& Options) {
    return Options.MemoryMegabytes > 0 ? Options.MemoryMegabytes << 20 : DefaultMemoryBudget();
}

bool Load(TEngineRun& Run, const TCliOptions& Options, TPatternNotes& Notes, std::ostream& Err) {
    try {
        std::vector<std::string> warnings;
        LoadPatternAnywhere(Run, Options.Pattern, MemoryBudget(Options), warnings, Notes,
                            Options.Rule);
        for (const std::string& warning : warnings)
            Err << "quorvan-cli: warning: \"" << Options.Pattern << "\": " << warning << "\n";
        return true;
    } catch (const TQuorvanError& error) {
        Err << "quorvan-cli: " << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        Err << "quorvan-cli: out of memory while reading \"" << Options.Pattern << "\"\n";
    }
    return false;
}

// Written from the engine that holds the result, so that any result its
// format can hold is written. The input's notes go with the result.
void Save(TEngineRun& Run, const TCliOptions& Options, const TPatternNotes& Notes,
          std::ostream& Err) {
    const std::optional<TPatternFormat> format =
        Options.OutputFormat ? Options.OutputFormat : PatternFormatNamed(Options.Output);
    // Standard output without a format is RLE.
    if (const auto warning = RuleLossWarning(format.value_or(pfRle), Notes.Rule))
        Err << "quorvan-cli: warning: \"" << Options.Output << "\": " << *warning << "\n";
    if (Run.InUniverse()) {
        SavePatternFile(Run.Universe(), Options.Output, Notes, Options.OutputFormat);
        return;
    }
    SavePatternFile(Run, Options.Output, Notes, Options.OutputFormat);
}

// The pattern as it is now, in a universe of its own that a search may run
// on: HashLife's, or on a bounded grid, which HashLife refuses, the block
// field's.
std::unique_ptr<TLifeUniverse> CopyOf(TEngineRun& Run, int64_t Generation) {
    std::unique_ptr<TLifeUniverse> copy = Run.Copy(leHash);
    copy->SetGeneration(Generation);
    return copy;
}

TCliExit Identify(TEngineRun& Run, const TCliOptions& Options, int64_t Start, std::ostream& Out,
                  std::ostream& Err, bool ErrIsTerminal) {
    TProgressBar progress(Err, Options.Progress || (ErrIsTerminal && !Options.Quiet),
                          Options.Generations);
    int64_t done = 0;
    try {
        // Unbounded, the search runs on the loaded universe itself: no copy
        // of a large pattern.
        std::unique_ptr<TLifeUniverse> copy;
        TLifeUniverse* universe = nullptr;
        if (Run.Rule().Grid().Bounded()) {
            copy = CopyOf(Run, Start);
            universe = copy.get();
        } else {
            universe = &Run.ResultUniverse();
            universe->SetGeneration(Start);
        }
        TStepControl control;
        control.Progress = [&](int64_t Done) {
            done = Done;
            progress.Update(Done);
        };
        const std::optional<TIdentification> found =
            IdentifyPattern(*universe, Options.Generations, control);
        progress.Interrupt();
        for (const std::string& line : IdentificationLines(*found, Run.Rule()))
            Out << line << "\n";
        return ceSuccess;
    } catch (const TQuorvanError& error) {
        progress.Interrupt();
        Err << "quorvan-cli: the search stopped at generation " << Start + done << ": "
            << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        progress.Interrupt();
        Err << "quorvan-cli: the search stopped at generation " << Start + done
            << ": out of memory\n";
    }
    return ceLimitReached;
}

// How far --until-stable runs: to the settling generation, or all of -g.
int64_t UntilSettled(TEngineRun& Run, const TCliOptions& Options, int64_t Start,
                     std::string& Line) {
    const std::unique_ptr<TLifeUniverse> search = CopyOf(Run, Start);
    const std::optional<TSettling> settled = FindSettling(*search, Options.Generations);
    if (!settled) {
        Line = "not settled within " + std::to_string(Options.Generations) + " generations";
        return Options.Generations;
    }
    Line = "settled at generation " + std::to_string(settled->Generation) + " with period " +
           std::to_string(settled->Period);
    return settled->Generation - Start;
}

// Where --stats writes: standard output or its file.
class TStatsOutput {
public:
    TStatsOutput(const std::string& Name, std::ostream& Out) {
        if (Name.empty())
            return;
        if (Name == "-") {
            FOut = &Out;
            return;
        }
        FFile.open(Name, std::ios::binary | std::ios::trunc);
        if (!FFile)
            throw TQuorvanError("cannot write \"" + Name + "\"");
        FOut = &FFile;
    }
    bool Wanted() const { return FOut != nullptr; }
    void Sample(int64_t Generation, const TEngineRun& Run) {
        TCellArea box{};
        const bool any = Run.BoundingBox(box);
        *FOut << PopulationCsvRow(Generation, Run.Population(), any ? &box : nullptr);
    }
    void Header() { *FOut << PopulationCsvHeader(); }
    bool Written() {
        FOut->flush();
        return static_cast<bool>(*FOut);
    }

private:
    std::ofstream FFile;
    std::ostream* FOut = nullptr;
};

// Advances Generations, sampling every Every of them into Stats when wanted.
void Advance(TEngineRun& Run, int64_t Generations, int64_t Start, int64_t Every,
             TStatsOutput& Stats, const std::function<void(int64_t)>& Progress) {
    if (!Stats.Wanted()) {
        Run.Run(Generations, Progress);
        return;
    }
    Stats.Header();
    Stats.Sample(Start, Run);
    for (int64_t done = 0; done < Generations;) {
        const int64_t step = std::min(Every, Generations - done);
        Run.Run(step, [&](int64_t Done) { Progress(done + Done); });
        done += step;
        Stats.Sample(Start + done, Run);
    }
}

} // namespace

TCliExit RunCli(const TCliOptions& Options, std::ostream& Out, std::ostream& Err,
                bool ErrIsTerminal) {
    TEngineRun run(Options.Algorithm, Options.PerPass,
                   Options.MemoryMegabytes > 0 ? Options.MemoryMegabytes << 20
                                               : DefaultHashLifeBudget());
    TPatternNotes notes;
    if (!Load(run, Options, notes, Err))
        return ceFileError;
    notes.Rule = Options.Rule.value_or(notes.Rule);
    run.SetRule(notes.Rule);
    // The counter goes on from the generation the file was saved at.
    const int64_t start = notes.Generation;
    run.SetOddGeneration(start % 2 != 0);
    if (Options.Generations > std::numeric_limits<int64_t>::max() - start) {
        Err << "quorvan-cli: the pattern is at generation " << start << ", and "
            << Options.Generations << " more would pass the last generation that can be counted, "
            << std::numeric_limits<int64_t>::max() << "\n";
        return ceUsageError;
    }
    run.SetFieldBudget(MemoryBudget(Options));
    run.SetThreads(Options.Threads);
    if (Options.Identify)
        return Identify(run, Options, start, Out, Err, ErrIsTerminal);
    std::ostream& report = Options.Output == "-" || Options.Stats == "-" ? Err : Out;
    int64_t generations = Options.Generations;
    try {
        if (Options.UntilStable) {
            std::string settled;
            generations = UntilSettled(run, Options, start, settled);
            if (!Options.Quiet)
                report << settled << "\n";
        }
    } catch (const TQuorvanError& error) {
        Err << "quorvan-cli: the search for the settling stopped: " << error.what() << "\n";
        return ceLimitReached;
    }
    std::optional<TStatsOutput> stats;
    try {
        stats.emplace(Options.Stats, Out);
    } catch (const TQuorvanError& error) {
        Err << "quorvan-cli: " << error.what() << "\n";
        return ceFileError;
    }
    TProgressBar progress(Err, Options.Progress || (ErrIsTerminal && !Options.Quiet), generations);
    if (Options.Verbose)
        run.SetSwitchReport([&](int64_t Done, TLifeEngine To, const std::string& Reason) {
            progress.Interrupt();
            Err << "quorvan-cli: generation " << start + Done << ": "
                << (To == leHash ? "to HashLife" : "to the block engine") << ": " << Reason << "\n";
        });
    int64_t done = 0;
    try {
        const TClock::time_point began = TClock::now();
        Advance(run, generations, start,
                Options.StatsEvery > 0 ? Options.StatsEvery : DefaultStatsEvery(generations),
                *stats, [&](int64_t Done) {
                    done = Done;
                    progress.Update(Done);
                });
        const double seconds = std::chrono::duration<double>(TClock::now() - began).count();
        if (stats->Wanted() && !stats->Written())
            throw TQuorvanError("cannot write \"" + Options.Stats + "\"");
        notes.Generation = start + generations;
        if (!Options.Output.empty())
            Save(run, Options, notes, Err);
        if (!Options.Quiet)
            Report(report, notes.Generation, generations, run, seconds);
        return ceSuccess;
    } catch (const TQuorvanError& error) {
        if (done == generations) {
            Err << "quorvan-cli: " << error.what() << "\n";
            return ceFileError;
        }
        progress.Interrupt();
        const auto* limit = dynamic_cast<const TLimitError*>(&error);
        if (limit != nullptr)
            Err << "quorvan-cli: " << LimitReachedText(start + done, *limit)
                << (limit->Kind() == lkBoardEdge ? "; --algo hash or auto runs on past it" : "")
                << "\n";
        else
            Err << "quorvan-cli: the run stopped at generation " << start + done << ": "
                << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        progress.Interrupt();
        Err << "quorvan-cli: the run stopped at generation " << start + done << ": out of memory\n";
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
