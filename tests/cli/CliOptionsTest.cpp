#include "CliOptions.h"

#include "PatternFormatTable.h"

#include <gtest/gtest.h>

namespace {

TEST(CliOptions, DefaultsAndEverySpellingOfTheOptions) {
    const TCliOptions plain = ParseCliOptions({"acorn.rle"});
    EXPECT_EQ(plain.Action, caRun);
    EXPECT_EQ(plain.Pattern, "acorn.rle");
    EXPECT_EQ(plain.Generations, 0);
    EXPECT_EQ(plain.PerPass, 8);
    EXPECT_EQ(plain.Threads, 0);
    EXPECT_EQ(plain.Output, "");
    EXPECT_FALSE(plain.Quiet);
    EXPECT_FALSE(plain.Verbose);
    EXPECT_FALSE(plain.Progress);

    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"-g", "500", "-k", "3", "-j", "2", "-o", "out.RLE", "-q", "-v", "--progress",
              "gun.txt"},
             {"--generations", "500", "--per-pass", "3", "--threads", "2", "--output", "out.RLE",
              "--quiet", "--verbose", "--progress", "gun.txt"},
             {"--generations=500", "--per-pass=3", "--threads=2", "--output=out.RLE", "gun.txt",
              "--quiet", "--progress", "--verbose"},
             {"-g500", "-k3", "-j2", "-oout.RLE", "-q", "-v", "--progress", "--", "gun.txt"}}) {
        const TCliOptions options = ParseCliOptions(arguments);
        EXPECT_EQ(options.Pattern, "gun.txt");
        EXPECT_EQ(options.Generations, 500);
        EXPECT_EQ(options.PerPass, 3);
        EXPECT_EQ(options.Threads, 2);
        EXPECT_EQ(options.Output, "out.RLE");
        EXPECT_TRUE(options.Quiet);
        EXPECT_TRUE(options.Verbose);
        EXPECT_TRUE(options.Progress);
    }
    EXPECT_EQ(ParseCliOptions({"--", "-odd-name.txt"}).Pattern, "-odd-name.txt");
}

TEST(CliOptions, OutputFormatFromTheNameOrTold) {
    const TCliOptions standard = ParseCliOptions({"-o", "-", "-"});
    EXPECT_EQ(standard.Pattern, "-");
    EXPECT_EQ(standard.Output, "-");
    EXPECT_EQ(standard.OutputFormat, pfRle);
    EXPECT_EQ(ParseCliOptions({"-o", "-", "--format", "txt", "a.rle"}).OutputFormat, pfText);
    EXPECT_EQ(ParseCliOptions({"-o", "result", "--format=cells", "a.rle"}).OutputFormat, pfCells);
    EXPECT_EQ(ParseCliOptions({"-o", "x.rle.gz", "a.rle"}).OutputFormat, std::nullopt);
    EXPECT_EQ(ParseCliOptions({"--memory", "512", "a.rle"}).MemoryMegabytes, 512);
}

TEST(CliOptions, HelpAndVersionNeedNoPattern) {
    EXPECT_EQ(ParseCliOptions({"--help"}).Action, caHelp);
    EXPECT_EQ(ParseCliOptions({"-h", "--version"}).Action, caHelp);
    EXPECT_EQ(ParseCliOptions({"--version"}).Action, caVersion);
    EXPECT_EQ(ParseCliOptions({"-V", "-g", "5"}).Action, caVersion);
    EXPECT_EQ(ParseCliOptions({"-V", "-h"}).Action, caHelp);
    // The runner links no Qt, so its version names none.
    EXPECT_EQ(CliVersionText(), std::string("quorvan-cli ") + QUORVAN_VERSION + "\nLicense: MIT\n");
    EXPECT_NE(CliHelpText().find("  -V, --version "), std::string::npos);
    EXPECT_NE(CliHelpText().find("  -k, --per-pass K      generations per engine pass, 1..8"),
              std::string::npos);
}

struct TUsageCase {
    std::vector<std::string> Arguments;
    const char* Message;
};

TEST(CliOptions, GenerationCountsInEverySpelling) {
    const std::pair<const char*, int64_t> cases[] = {{"0", 0},
                                                     {"1000", 1000},
                                                     {"1e12", 1000000000000},
                                                     {"1E3", 1000},
                                                     {"2.5e9", 2500000000},
                                                     {"0.5e1", 5},
                                                     {"2^40", int64_t{1} << 40},
                                                     {"3^2", 9},
                                                     {"2^0", 1},
                                                     {"1^99999999999", 1},
                                                     {"0e99999999999", 0},
                                                     {"9223372036854775807", INT64_MAX}};
    for (const auto& [text, count] : cases) {
        const TCliOptions options = ParseCliOptions({"-g", text, "a.rle"});
        EXPECT_EQ(options.Generations, count) << text;
    }
}

TEST(CliOptions, MacrocellOutputByNameOrFormat) {
    EXPECT_EQ(ParseCliOptions({"-o", "-", "--format=mc", "a.rle"}).OutputFormat, pfMacrocell);
    EXPECT_EQ(ParseCliOptions({"-o", "big.MC", "a.rle"}).Output, "big.MC");
}

// The help's text as one line: its lines joined, their indents dropped.
std::string FlatHelp() {
    std::string flat;
    for (const char character : CliHelpText()) {
        const bool space = character == ' ' || character == '\n';
        if (!space || (!flat.empty() && flat.back() != ' '))
            flat += space ? ' ' : character;
    }
    return flat;
}

// --format takes the value of every format the table writes and no other;
// the help names every format the table reads with its extensions.
TEST(CliOptions, FormatValuesAndHelpFollowTheFormatsTable) {
    const std::string help = FlatHelp();
    for (const TPatternFormatEntry& entry : PatternFormatTable()) {
        const std::string value = entry.Write ? entry.Option : entry.Extensions.front().substr(1);
        if (entry.Write) {
            EXPECT_EQ(ParseCliOptions({"-o", "-", "--format", value, "a.rle"}).OutputFormat,
                      entry.Format);
        } else {
            EXPECT_THROW(ParseCliOptions({"-o", "-", "--format", value, "a.rle"}), TCliUsageError)
                << value;
        }
        std::string named = std::string(entry.Name) + " (";
        for (const std::string& extension : entry.Extensions)
            named += (extension == entry.Extensions.front() ? "" : ", ") + extension;
        EXPECT_NE(help.find(named + ")"), std::string::npos) << named;
    }
    EXPECT_NE(help.find("(.rle, .cells, .txt or .mc by extension"), std::string::npos);
    EXPECT_NE(help.find("does not tell: rle, cells, txt or mc "), std::string::npos);
}

TEST(CliOptions, AnalysisOptionsAndTheirLimit) {
    const TCliOptions identify = ParseCliOptions({"--identify", "a.rle"});
    EXPECT_TRUE(identify.Identify);
    EXPECT_EQ(identify.Generations, DefaultIdentifyGenerations);
    EXPECT_EQ(ParseCliOptions({"--identify", "-g", "50", "a.rle"}).Generations, 50);
    EXPECT_EQ(ParseCliOptions({"-g", "0", "--until-stable", "a.rle"}).Generations, 0);
    const TCliOptions stable = ParseCliOptions({"--until-stable", "a.rle"});
    EXPECT_TRUE(stable.UntilStable);
    EXPECT_EQ(stable.Generations, DefaultIdentifyGenerations);
    const TCliOptions stats = ParseCliOptions({"--stats=p.csv", "--stats-every", "1e3", "a.rle"});
    EXPECT_EQ(stats.Stats, "p.csv");
    EXPECT_EQ(stats.StatsEvery, 1000);
    EXPECT_EQ(stats.Generations, 0);
}

TEST(CliOptions, AlgorithmsByName) {
    EXPECT_EQ(ParseCliOptions({"a.rle"}).Algorithm, laAuto);
    EXPECT_EQ(ParseCliOptions({"--algo", "block", "a.rle"}).Algorithm, laBlock);
    EXPECT_EQ(ParseCliOptions({"--algo=hash", "a.rle"}).Algorithm, laHash);
    EXPECT_EQ(ParseCliOptions({"--algo", "auto", "a.rle"}).Algorithm, laAuto);
}

constexpr const char* GenerationsError =
    "quorvan-cli: --generations must be a whole number from 0 to "
    "9223372036854775807 (also written as 1e12 or 2^40)";

TEST(CliOptions, UsageErrorsSayWhatIsWrong) {
    const TUsageCase cases[] = {
        {{"-k", "0", "a.rle"}, "quorvan-cli: --per-pass must be 1..8"},
        {{"--per-pass=9", "a.rle"}, "quorvan-cli: --per-pass must be 1..8"},
        {{"-k", "two", "a.rle"}, "quorvan-cli: --per-pass must be 1..8"},
        {{"-j", "0", "a.rle"}, "quorvan-cli: --threads must be 1..64"},
        {{"--threads=65", "a.rle"}, "quorvan-cli: --threads must be 1..64"},
        {{"-g", "-5", "a.rle"},
         "quorvan-cli: --generations must be a whole number from 0 to 9223372036854775807 "
         "(also written as 1e12 or 2^40)"},
        {{"-g", "1.25e1", "a.rle"},
         "quorvan-cli: --generations must be a whole number from 0 to 9223372036854775807 "
         "(also written as 1e12 or 2^40)"},
        {{"-g", "99999999999999999999", "a.rle"},
         "quorvan-cli: --generations must be a whole number from 0 to 9223372036854775807 "
         "(also written as 1e12 or 2^40)"},
        {{"-g", "2^63", "a.rle"}, GenerationsError},
        {{"-g", "1e19", "a.rle"}, GenerationsError},
        {{"-g", "e5", "a.rle"}, GenerationsError},
        {{"-g", "2^", "a.rle"}, GenerationsError},
        {{"-g", "1.2.3e4", "a.rle"}, GenerationsError},
        {{"--algo", "quick", "a.rle"},
         "quorvan-cli: --algo must be block, hash or auto, not \"quick\""},
        {{"a.rle", "-g"}, "quorvan-cli: option -g needs a value"},
        {{"a.rle", "--output"}, "quorvan-cli: option --output needs a value"},
        {{"-o", "out.bmp", "a.rle"},
         "quorvan-cli: --output must name a .rle, .cells, .txt or .mc file, not \"out.bmp\""},
        {{"--fast", "a.rle"}, "quorvan-cli: unknown option --fast"},
        {{"--identify", "--until-stable", "a.rle"},
         "quorvan-cli: --identify reports on its own: it takes neither --until-stable nor --stats"},
        {{"--identify", "--stats", "-", "a.rle"},
         "quorvan-cli: --identify reports on its own: it takes neither --until-stable nor --stats"},
        {{"--identify", "-o", "b.rle", "a.rle"},
         "quorvan-cli: --identify writes no pattern: --output does not apply"},
        {{"--stats-every", "5", "a.rle"},
         "quorvan-cli: --stats-every applies to --stats, which is not given"},
        {{"--stats", "p.csv", "--stats-every", "0", "a.rle"},
         "quorvan-cli: --stats-every must be a whole number of generations from 1"},
        {{"--stats", "-", "-o", "-", "a.rle"},
         "quorvan-cli: --stats and --output cannot both write to standard output"},
        {{"-qv", "a.rle"}, "quorvan-cli: unknown option -qv"},
        {{"--progress=yes", "a.rle"}, "quorvan-cli: unknown option --progress=yes"},
        {{}, "quorvan-cli: no PATTERN file given"},
        {{"-g", "5"}, "quorvan-cli: no PATTERN file given"},
        {{"a.rle", "b.rle"}, "quorvan-cli: one PATTERN file only, not 2"},
        {{"-o", "out", "a.rle"},
         "quorvan-cli: --output \"out\" has no extension that names a "
         "format: use .rle, .cells, .txt or .mc, or --format"},
        {{"-o", "out.lif", "--format", "rle", "a.rle"},
         "quorvan-cli: --output must name a .rle, .cells, .txt or .mc file, not \"out.lif\""},
        {{"--format", "rle", "a.rle"},
         "quorvan-cli: --format applies to --output, which is not "
         "given"},
        {{"-o", "-", "--format", "bmp", "a.rle"},
         "quorvan-cli: --format must be rle, cells, txt or mc, not \"bmp\""},
        {{"--memory", "0", "a.rle"},
         "quorvan-cli: --memory must be a number of megabytes from 1 to 1073741824"},
        {{"--memory=lots", "a.rle"},
         "quorvan-cli: --memory must be a number of megabytes from 1 to 1073741824"}};
    for (const TUsageCase& usage : cases) {
        try {
            ParseCliOptions(usage.Arguments);
            ADD_FAILURE() << "no error for " << usage.Message;
        } catch (const TCliUsageError& error) {
            EXPECT_EQ(std::string(error.what()), usage.Message);
        }
    }
}

} // namespace
