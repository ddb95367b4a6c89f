#include "CliOptions.h"

#include "PatternFile.h"

#include <charconv>
#include <limits>

namespace {

const std::string Program = "quorvan-cli";
constexpr int64_t MostThreads = 64;

[[noreturn]] void Usage(const std::string& Message) {
    throw TCliUsageError(Program + ": " + Message);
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
        if (!CanSavePatternAs(Value))
            Usage("--output must name a .rle, .cells or .txt file, not \"" + Value + "\"");
        Options.Output = Value;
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
           "PATTERN is a .txt, .bmp, .rle, .cells, .lif or .life file (by extension, any case).\n"
           "\n"
           "Options:\n"
           "  -g, --generations N   generations to advance (default 0)\n"
           "  -k, --per-pass K      generations per engine pass, 1..8 (default 8)\n"
           "  -j, --threads N       threads computing a pass, 1..64 (default: up to 8, as\n"
           "                        the machine has cores)\n"
           "  -o, --output FILE     write the final pattern (.rle, .cells, .txt by extension)\n"
           "  -q, --quiet           print only errors\n"
           "      --progress        a progress bar on standard error (on by default when it is "
           "a terminal)\n"
           "  -h, --help            show this help\n"
           "      --version         show the version\n"
           "\n"
           "Exit status: 0 success, 1 a pattern file that cannot be read or written, 2 a usage "
           "error.\n";
}

std::string CliVersionText() {
    return Program + " " + QUORVAN_VERSION + "\n";
}
