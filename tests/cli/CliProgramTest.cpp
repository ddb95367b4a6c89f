// Runs the built quorvan-cli as a user would, on the shipped example patterns.
#include "../patterns/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace {

struct TProgramRun {
    int Exit;
    std::string Out;
    std::string Err;
};

class CliProgram : public testing::Test {
protected:
    // Arguments are joined as they are: the tests pass no spaces or quotes;
    // the program's own path is quoted, as a build folder may hold spaces.
    TProgramRun Run(const std::string& Arguments) {
        const std::string out = FFolder.Path("stdout");
        const std::string err = FFolder.Path("stderr");
        std::string command = "'";
        command += QUORVAN_CLI;
        command += "' " + Arguments + " >" + out + " 2>" + err + " </dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << command;
        return {WEXITSTATUS(status), ReadBack(out), ReadBack(err)};
    }
    static std::string Example(const std::string& Name) {
        return std::string(QUORVAN_EXAMPLES) + "/" + Name;
    }

    TTempFolder FFolder;
};

TEST_F(CliProgram, RunsAcornToItsEnd) {
    const TProgramRun run = Run("-g 5206 " + Example("acorn.rle"));
    EXPECT_EQ(run.Exit, 0);
    EXPECT_NE(run.Out.find("generation    5206\npopulation    633\n"), std::string::npos)
        << run.Out;
    EXPECT_EQ(run.Err, "");
}

TEST_F(CliProgram, TextAndRleExamplesAreTheSamePatterns) {
    for (const char* name : {"glider", "r-pentomino", "acorn", "gosper-glider-gun"}) {
        const TProgramRun rle = Run("-g 100 -q -o " + FFolder.Path("a.txt") + " " +
                                    Example(std::string(name) + ".rle"));
        const TProgramRun text = Run("-g 100 -q -o " + FFolder.Path("b.txt") + " " +
                                     Example(std::string(name) + ".txt"));
        EXPECT_EQ(rle.Exit, 0) << name;
        EXPECT_EQ(text.Exit, 0) << name;
        EXPECT_EQ(rle.Out + text.Out, "") << name;
        EXPECT_EQ(ReadBack(FFolder.Path("a.txt")), ReadBack(FFolder.Path("b.txt"))) << name;
        EXPECT_FALSE(ReadBack(FFolder.Path("a.txt")).empty()) << name;
    }
}

TEST_F(CliProgram, WritesTheOutputFile) {
    const std::string output = FFolder.Path("glider.cells");
    const TProgramRun run = Run("--generations=4 --output=" + output + " " + Example("glider.rle"));
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(ReadBack(output), "!Generation 4\n.O\n..O\nOOO\n");
}

TEST_F(CliProgram, ExitCodesAndMessages) {
    const TProgramRun usage = Run("--per-pass 12 " + Example("glider.rle"));
    EXPECT_EQ(usage.Exit, 2);
    EXPECT_EQ(usage.Out, "");
    EXPECT_EQ(usage.Err, "quorvan-cli: --per-pass must be 1..8\n"
                         "Try 'quorvan-cli --help' for more information.\n");

    const TProgramRun missing = Run(FFolder.Path("nothing.rle"));
    EXPECT_EQ(missing.Exit, 1);
    EXPECT_EQ(missing.Err, "quorvan-cli: Cannot read pattern file \"" +
                               FFolder.Path("nothing.rle") + "\": No such file or directory\n");

    const std::string binary = FFolder.Write("binary.bmp", std::string("\x7f"
                                                                       "ELF\0\1\2",
                                                                       7));
    const TProgramRun bad = Run(binary);
    EXPECT_EQ(bad.Exit, 1);
    EXPECT_NE(bad.Err.find("Bitmap image is not valid"), std::string::npos) << bad.Err;

    const TProgramRun version = Run("--version");
    EXPECT_EQ(version.Exit, 0);
    EXPECT_EQ(version.Out.rfind("quorvan-cli ", 0), 0u);
    const TProgramRun help = Run("-h");
    EXPECT_EQ(help.Exit, 0);
    EXPECT_EQ(help.Out.rfind("Usage: quorvan-cli [options] PATTERN\n", 0), 0u);
}

} // namespace
