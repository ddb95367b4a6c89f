#include "CliOptions.h"

#include "PatternFile.h"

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
    if (Name == "rle")
        return pfRle;
    if (Name == "cells")
        return pfCells;
    if (Name == "txt")
        return pfText;
    if (Name == "mc")
        Usage("--format mc: this version of quorvan-cli cannot write macrocell files");
    Usage("--format must be rle, cells or txt, not \"" + Name + "\"");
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
        Usage("--output must name a .rle, .cells or .txt file, not \"" + Options.Output + "\"");
    if (Options.OutputFormat)
        return;
    if (Options.Output == "-") {
        Options.OutputFormat = pfRle;
        return;
    }
    Usage("--output \"" + Options.Output +
          "\" has no extension that names a format: use .rle, .cells or .txt, or --format");
}

bool WholeNumber(const std::string& Text, int64_t& Value) {
    const char* end = Text.data() + Text.size();
    const auto [last, error] = std::from_chars(Text.data(), end, Value);
    return !Text.empty() && Text[0] != '-' && error == std::errc() && last == end;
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
    okProgress,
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
                                       {nullptr, "--progress", okProgress, false},
                                       {"-h", "--help", okHelp, false},
                                       {nullptr, "--version", okVersion, false}};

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
        if (!WholeNumber(Value, Options.Generations))
            Usage("--generations must be a whole number from 0 to " +
                  std::to_string(std::numeric_limits<int64_t>::max()));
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
    case okProgress:
        Options.Progress = true;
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
    if (patterns.empty())
        Usage("no PATTERN file given");
    if (patterns.size() > 1)
        Usage("one PATTERN file only, not " + std::to_string(patterns.size()));
    options.Pattern = patterns.front();
    return options;
}

std::string CliHelpText() {
    return "Usage: quorvan-cli [options] PATTERN\n"
           "Runs a Life pattern without a window and reports where it ends up.\n"
           "\n"
           "PATTERN is a file in RLE, plaintext (.cells), Life 1.05/1.06 (.lif, .life), a\n"
           "Windows bitmap (.bmp) or Quorvan's text grid (.txt), told by its content (the\n"
           "extension is the hint), optionally gzip-compressed (.gz); \"-\" reads standard\n"
           "input.\n"
           "\n"
           "Options:\n"
           "  -g, --generations N   generations to advance (default 0)\n"
           "  -k, --per-pass K      generations per engine pass, 1..8 (default 8)\n"
           "  -j, --threads N       threads computing a pass, 1..64 (default: up to 8, as\n"
           "                        the machine has cores)\n"
           "  -o, --output FILE     write the final pattern (.rle, .cells, .txt by extension,\n"
           "                        .gz after it compressed; \"-\": standard output, RLE)\n"
           "      --format F        the output's format where its name does not tell:\n"
           "                        rle, cells or txt\n"
           "      --memory MB       refuse patterns whose blocks need more memory (default:\n"
           "                        a quarter of the machine's memory)\n"
           "  -q, --quiet           print only errors\n"
           "      --progress        a progress bar on standard error (on by default when it is "
           "a terminal)\n"
           "  -h, --help            show this help\n"
           "      --version         show the version\n"
           "\n"
           "Warnings (a pattern without its \"!\", cells beyond the header's size) go to\n"
           "standard error; so does the report when the pattern goes to standard output.\n"
           "\n"
           "Exit status: 0 success, 1 a pattern file that cannot be read or written, 2 a usage\n"
           "error, 3 the run reached a limit of the field or ran out of memory (the message\n"
           "names the generation and the limit).\n";
}

std::string CliVersionText() {
    return Program + " " + QUORVAN_VERSION + "\n";
}
