// The command line of quorvan-cli, the headless runner: what it means, its
// help text and its usage errors. Kept apart from main() so that every option
// and every error can be tested without running the program.
#pragma once

#include "EngineRun.h"
#include "PatternFormat.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

enum TCliAction { caRun, caHelp, caVersion };

struct TCliOptions {
    TCliAction Action = caRun;
    std::string Pattern;
    int64_t Generations = 0;
    bool GenerationsGiven = false; // -g was on the command line
    int16_t PerPass = 8;
    int16_t Threads = 0; // 0: as many as the engine finds useful
    std::string Output;  // empty: write nothing; "-": standard output
    // The output's format where its name has no extension that tells.
    std::optional<TPatternFormat> OutputFormat;
    int64_t MemoryMegabytes = 0; // 0: a quarter of the machine's memory
    bool Quiet = false;
    bool Verbose = false;  // each switch of engine reported on standard error
    bool Progress = false; // asked for with --progress
    TLifeAlgorithm Algorithm = laAuto;
    // --rule: runs the pattern under it in place of the file's own.
    std::optional<TLifeRule> Rule;
    // --identify: tells what the pattern is instead of running it.
    bool Identify = false;
    // --until-stable: runs until the pattern settles, -g at most.
    bool UntilStable = false;
    std::string Stats;      // --stats: the CSV file, "-" standard output
    int64_t StatsEvery = 0; // 0: as DefaultStatsEvery gives
};

// --identify searches this many generations unless -g says otherwise.
constexpr int64_t DefaultIdentifyGenerations = 100000;

// A command line that cannot be run; what() is the whole message line,
// for example "quorvan-cli: --per-pass must be 1..8".
class TCliUsageError : public std::runtime_error {
public:
    explicit TCliUsageError(const std::string& Message) : std::runtime_error(Message) {}
};

// Arguments without the program name. --help and --version win over
// everything else, as users expect.
TCliOptions ParseCliOptions(const std::vector<std::string>& Arguments);

// A generation count as -g takes it: digits, a mantissa and a power of ten
// ("1e12", "2.5e9") or a power ("2^40"), 0 .. 2^63 - 1 in all; false when
// Text is none of these or the count is out of range.
bool ParseGenerationCount(const std::string& Text, int64_t& Count);

std::string CliHelpText();
std::string CliVersionText();
