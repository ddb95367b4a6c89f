#include "CliOptions.h"

#include "PatternFile.h"
#include "PatternFormatTable.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

const std::string Program = "quorvan-cli";
constexpr int64_t MostThreads = 64;
// A petabyte: more than any machine has, and safe to count in bytes.
constexpr int64_t MostMegabytes = int64_t{1} << 30;

[[noreturn]] void Usage(const std::string& Message) {
    throw TCliUsageError(Program + ": " + Message);
}

TPatternFormat FormatNamed(const std::string& Name) {
    for (const TPatternFormatEntry& entry : PatternFormatTable())
        if (entry.Write && Name == entry.Option)
            return entry.Format;
    Usage("--format must be " + WritableOptionsText() + ", not \"" + Name + "\"");
}

// The output's name and format together: the extension tells where it can,
// --format where it cannot, and standard output is RLE unless told.
void CheckOutput(TCliOptions& Options) {
    if (Options.Output.empty()) {
        if (Options.OutputFormat)
            Usage("--format applies to --output, which is not given");
        return;
    }
    if (CanSavePatternAs(Options.Output))
        return;
    if (PatternFormatNamed(Options.Output))
        Usage("--output must name a " + WritableExtensionsText() + " file, not \"" +
              Options.Output + "\"");
    if (Options.OutputFormat)
        return;
    if (Options.Output == "-") {
        Options.OutputFormat = pfRle;
        return;
    }
    Usage("--output \"" + Options.Output + "\" has no extension that names a format: use " +
          WritableExtensionsText() + ", or --format");
}

// What the analysing options allow together.
void CheckAnalysis(TCliOptions& Options) {
    if (Options.Identify && (Options.UntilStable || !Options.Stats.empty()))
        Usage("--identify reports on its own: it takes neither --until-stable nor --stats");
    if (Options.Identify && !Options.Output.empty())
        Usage("--identify writes no pattern: --output does not apply");
    if (Options.StatsEvery > 0 && Options.Stats.empty())
        Usage("--stats-every applies to --stats, which is not given");
    if (!Options.Stats.empty() && Options.Stats == Options.Output && Options.Output != "-")
        Usage("--stats and --output name the same file");
    if (Options.Stats == "-" && Options.Output == "-")
        Usage("--stats and --output cannot both write to standard output");
    if ((Options.Identify || Options.UntilStable) && !Options.GenerationsGiven)
        Options.Generations = DefaultIdentifyGenerations;
}

bool WholeNumber(const std::string& Text, int64_t& Value) {
    const char* end = Text.data() + Text.size();
    const auto [last, error] = std::from_chars(Text.data(), end, Value);
    return !Text.empty() && Text[0] != '-' && error == std::errc() && last == end;
}

// Value * 10^Exponent or Base^Exponent, when it is a whole number that fits.
bool ScaledByTen(const std::string& Mantissa, int64_t Exponent, int64_t& Count) {
    const size_t point = Mantissa.find('.');
    std::string digits = Mantissa;
    if (point != std::string::npos) {
        digits.erase(point, 1);
        Exponent -= static_cast<int64_t>(Mantissa.size() - point - 1);
    }
    while (Exponent < 0 && !digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++Exponent;
    }
    int64_t value = 0;
    if (Exponent < 0 || digits.empty() || !WholeNumber(digits, value))
        return false;
    // Zero stays zero: no need to walk a huge exponent.
    for (; Exponent > 0 && value != 0; --Exponent) {
        if (value > std::numeric_limits<int64_t>::max() / 10)
            return false;
        value *= 10;
    }
    Count = value;
    return true;
}

bool Raised(int64_t Base, int64_t Exponent, int64_t& Count) {
    if (Base <= 1) {
        Count = Exponent == 0 ? 1 : Base;
        return true;
    }
    int64_t value = 1;
    for (; Exponent > 0; --Exponent) {
        if (value > std::numeric_limits<int64_t>::max() / Base)
            return false;
        value *= Base;
    }
    Count = value;
    return true;
}

// Walks the arguments, handing out option values.
class TArgumentReader {
public:
    explicit TArgumentReader(const std::vector<std::string>& Arguments) : FArguments(Arguments) {}
    bool AtEnd() const { return FIndex >= FArguments.size(); }
    const std::string& Next() { return FArguments[FIndex++]; }
    // The value of Option: the rest after "--name=" or "-gN", else the next argument.
    std::string Value(const std::string& Option, const std::string& Attached) {
        if (!Attached.empty())
            return Attached;
        if (AtEnd())
            Usage("option " + Option + " needs a value");
        return Next();
    }

private:
    const std::vector<std::string>& FArguments;
    size_t FIndex = 0;
};

enum TOptionKind {
    okGenerations,
    okPerPass,
    okThreads,
    okOutput,
    okFormat,
    okMemory,
    okQuiet,
    okVerbose,
    okProgress,
    okAlgorithm,
    okRule,
    okIdentify,
    okUntilStable,
    okStats,
    okStatsEvery,
    okHelp,
    okVersion
};

struct TOptionName {
    const char* Short; // nullptr when there is none
    const char* Long;
    TOptionKind Kind;
    bool TakesValue;
};

constexpr TOptionName OptionNames[] = {{"-g", "--generations", okGenerations, true},
                                       {"-k", "--per-pass", okPerPass, true},
                                       {"-j", "--threads", okThreads, true},
                                       {"-o", "--output", okOutput, true},
                                       {nullptr, "--format", okFormat, true},
                                       {nullptr, "--memory", okMemory, true},
                                       {"-q", "--quiet", okQuiet, false},
                                       {"-v", "--verbose", okVerbose, false},
                                       {nullptr, "--progress", okProgress, false},
                                       {nullptr, "--algo", okAlgorithm, true},
                                       {"-r", "--rule", okRule, true},
                                       {nullptr, "--identify", okIdentify, false},
                                       {nullptr, "--until-stable", okUntilStable, false},
                                       {nullptr, "--stats-every", okStatsEvery, true},
                                       {nullptr, "--stats", okStats, true},
                                       {"-h", "--help", okHelp, false},
                                       {"-V", "--version", okVersion, false}};

// Finds the option an argument names; Attached receives a value written into
// the same argument ("--generations=5", "-g5").
const TOptionName* FindOption(const std::string& Argument, std::string& Attached) {
    for (const TOptionName& option : OptionNames) {
        const std::string name = option.Long;
        if (Argument == name)
            return &option;
        if (option.TakesValue && Argument.rfind(name + "=", 0) == 0) {
            Attached = Argument.substr(name.size() + 1);
            return &option;
        }
        if (option.Short == nullptr || Argument.rfind(option.Short, 0) != 0)
            continue;
        if (Argument.size() == 2)
            return &option;
        if (option.TakesValue) {
            Attached = Argument.substr(2);
            return &option;
        }
    }
    return nullptr;
}

void ApplyOption(const TOptionName& Option, const std::string& Value, TCliOptions& Options) {
    switch (Option.Kind) {
    case okGenerations:
        if (!ParseGenerationCount(Value, Options.Generations))
            Usage("--generations must be a whole number from 0 to " +
                  std::to_string(std::numeric_limits<int64_t>::max()) +
                  " (also written as 1e12 or 2^40)");
        Options.GenerationsGiven = true;
        break;
    case okPerPass: {
        int64_t perPass = 0;
        if (!WholeNumber(Value, perPass) || perPass < 1 || perPass > 8)
            Usage("--per-pass must be 1..8");
        Options.PerPass = static_cast<int16_t>(perPass);
        break;
    }
    case okThreads: {
        int64_t threads = 0;
        if (!WholeNumber(Value, threads) || threads < 1 || threads > MostThreads)
            Usage("--threads must be 1.." + std::to_string(MostThreads));
        Options.Threads = static_cast<int16_t>(threads);
        break;
    }
    case okOutput:
        Options.Output = Value;
        break;
    case okFormat:
        Options.OutputFormat = FormatNamed(Value);
        break;
    case okMemory:
        if (!WholeNumber(Value, Options.MemoryMegabytes) || Options.MemoryMegabytes < 1 ||
            Options.MemoryMegabytes > MostMegabytes)
            Usage("--memory must be a number of megabytes from 1 to " +
                  std::to_string(MostMegabytes));
        break;
    case okQuiet:
        Options.Quiet = true;
        break;
    case okVerbose:
        Options.Verbose = true;
        break;
    case okProgress:
        Options.Progress = true;
        break;
    case okAlgorithm:
        if (Value == "block")
            Options.Algorithm = laBlock;
        else if (Value == "hash")
            Options.Algorithm = laHash;
        else if (Value == "auto")
            Options.Algorithm = laAuto;
        else
            Usage("--algo must be block, hash or auto, not \"" + Value + "\"");
        break;
    case okRule:
        try {
            Options.Rule = TLifeRule::Parse(Value);
        } catch (const TQuorvanError& error) {
            Usage(std::string("--rule: ") + error.what());
        }
        break;
    case okIdentify:
        Options.Identify = true;
        break;
    case okUntilStable:
        Options.UntilStable = true;
        break;
    case okStats:
        if (Value.empty())
            Usage("--stats needs a file name, or \"-\" for standard output");
        Options.Stats = Value;
        break;
    case okStatsEvery:
        if (!ParseGenerationCount(Value, Options.StatsEvery) || Options.StatsEvery < 1)
            Usage("--stats-every must be a whole number of generations from 1");
        break;
    case okHelp:
        Options.Action = caHelp;
        break;
    case okVersion:
        if (Options.Action != caHelp)
            Options.Action = caVersion;
        break;
    }
}

} // namespace

bool ParseGenerationCount(const std::string& Text, int64_t& Count) {
    const size_t power = Text.find('^');
    if (power != std::string::npos) {
        int64_t base = 0;
        int64_t exponent = 0;
        return WholeNumber(Text.substr(0, power), base) &&
               WholeNumber(Text.substr(power + 1), exponent) && Raised(base, exponent, Count);
    }
    const size_t ten = Text.find_first_of("eE");
    if (ten != std::string::npos) {
        const std::string mantissa = Text.substr(0, ten);
        int64_t exponent = 0;
        const bool mantissaDigits =
            !mantissa.empty() && mantissa.find_first_not_of("0123456789.") == std::string::npos &&
            mantissa.find('.') == mantissa.rfind('.') && mantissa != ".";
        return mantissaDigits && WholeNumber(Text.substr(ten + 1), exponent) &&
               ScaledByTen(mantissa, exponent, Count);
    }
    return WholeNumber(Text, Count);
}

TCliOptions ParseCliOptions(const std::vector<std::string>& Arguments) {
    TCliOptions options;
    std::vector<std::string> patterns;
    TArgumentReader reader(Arguments);
    bool optionsEnded = false;
    while (!reader.AtEnd()) {
        const std::string argument = reader.Next();
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            patterns.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string attached;
        const TOptionName* option = FindOption(argument, attached);
        if (option == nullptr)
            Usage("unknown option " + argument);
        ApplyOption(*option, option->TakesValue ? reader.Value(argument, attached) : "", options);
    }
    if (options.Action != caRun)
        return options;
    CheckOutput(options);
    CheckAnalysis(options);
    if (patterns.empty())
        Usage("no PATTERN file given");
    if (patterns.size() > 1)
        Usage("one PATTERN file only, not " + std::to_string(patterns.size()));
    options.Pattern = patterns.front();
    return options;
}

namespace {

// Text broken into lines of the help's width, the first after First, the
// others after Indent.
std::string Wrapped(const std::string& Text, const std::string& First, const std::string& Indent) {
    constexpr size_t Width = 80;
    std::string lines;
    std::string line = First;
    bool bare = true; // no word on the line yet
    for (size_t start = 0; start < Text.size();) {
        const size_t end = std::min(Text.find(' ', start), Text.size());
        const std::string word = Text.substr(start, end - start);
        if (!bare && line.size() + 1 + word.size() > Width) {
            lines += line + "\n";
            line = Indent;
            bare = true;
        }
        line += (bare ? "" : " ") + word;
        bare = false;
        start = end + 1;
    }
    return lines + line + "\n";
}

// An option's line: its flags, then its text in the column after them.
std::string OptionHelp(const std::string& Flags, const std::string& Text) {
    const std::string column(24, ' ');
    return Wrapped(Text, Flags + column.substr(std::min(Flags.size(), column.size() - 1)), column);
}

// "RLE (.rle), plaintext (.cells) ... or Life 1.05/1.06 (.lif, .life)".
std::string ReadableFormatsText() {
    const std::span<const TPatternFormatEntry> table = PatternFormatTable();
    std::string text;
    for (size_t index = 0; index < table.size(); ++index) {
        if (index > 0)
            text += index + 1 == table.size() ? " or " : ", ";
        text += std::string(table[index].Name) + " (";
        for (const std::string& extension : table[index].Extensions)
            text += (extension == table[index].Extensions.front() ? "" : ", ") + extension;
        text += ")";
    }
    return text;
}

} // namespace

std::string CliHelpText() {
    return "Usage: quorvan-cli [options] PATTERN\n"
           "Runs a Life pattern without a window and reports where it ends up.\n"
           "\n" +
           Wrapped("PATTERN is a file in " + ReadableFormatsText() +
                       ", told by its content (the extension is the hint), optionally "
                       "gzip-compressed (.gz); \"-\" reads standard input.",
                   "", "") +
           "\n"
           "Options:\n"
           "  -g, --generations N   generations to advance, up to 2^63 - 1, also written as\n"
           "                        1e12 or 2^40 (default 0)\n"
           "      --algo A          the engine: block, hash (HashLife) or auto, which picks\n"
           "                        the faster as the run goes (default auto)\n"
           "  -r, --rule RULE       run under RULE, not the file's own: B3/S23, B36/S23,\n"
           "                        23/3, Hensel letters (B2-a/S12), H and V (B2/S34H) or a\n"
           "                        MAP rule, on a bounded grid after \":\" (B3/S23:T64,64)\n"
           "                        (default: the file's rule, else Conway's)\n"
           "  -k, --per-pass K      generations per engine pass, 1..8 (default 8)\n"
           "  -j, --threads N       threads computing a pass, 1..64 (default: up to 8, as\n"
           "                        the machine has cores); given, also HashLife's steps\n" +
           OptionHelp("  -o, --output FILE",
                      "write the final pattern (" + WritableExtensionsText() +
                          " by extension, .gz after it compressed; \"-\": standard output, RLE)") +
           OptionHelp("      --format F", "the output's format where its name does not tell: " +
                                              WritableOptionsText()) +
           "      --memory MB       refuse patterns whose blocks need more memory, stop a\n"
           "                        block run whose two generations need more, and let\n"
           "                        HashLife use as much (default: a quarter of the\n"
           "                        machine's memory, for HashLife at most 4 GB);\n"
           "                        HashLife takes a step that does not fit in smaller ones\n"
           "      --identify        tell what the pattern is instead of running it: a still\n"
           "                        life, an oscillator, a spaceship (with its speed), a\n"
           "                        pattern that dies, or not periodic within -g generations\n"
           "                        (default 100000); its period, displacement, population,\n"
           "                        bounding box, heat and apgcode, a line each\n"
           "      --until-stable    run until the pattern repeats with a period up to 120,\n"
           "                        gliders and spaceships that have flown off left out, -g\n"
           "                        generations at most (default 100000); says where\n"
           "      --stats FILE      write generation,population,width,height rows as CSV\n"
           "                        (\"-\": standard output)\n"
           "      --stats-every K   a row every K generations (default 1 for runs up to\n"
           "                        100000 generations, else the power of two that keeps\n"
           "                        the rows to 100000)\n"
           "  -q, --quiet           print only errors\n"
           "  -v, --verbose         report each switch of engine on standard error, with\n"
           "                        its generation and its reason\n"
           "      --progress        a progress bar on standard error (on by default when it is "
           "a terminal)\n"
           "  -h, --help            show this help\n"
           "  -V, --version         show the version and the license\n"
           "\n"
           "Warnings (a pattern without its \"!\", cells beyond the header's size) go to\n"
           "standard error; so does the report when the pattern or the CSV goes to\n"
           "standard output.\n"
           "\n"
           "Exit status: 0 success, 1 a pattern file that cannot be read or written, 2 a usage\n"
           "error, 3 the run reached a limit of the field, the edge of the block field's\n"
           "32-bit board (with --algo block; auto goes on with HashLife) or the memory\n"
           "budget (the message names the generation and the limit).\n";
}

// The runner links no Qt, so it names none.
std::string CliVersionText() {
    return Program + " " + QUORVAN_VERSION + "\nLicense: " + QUORVAN_LICENSE + "\n";
}
