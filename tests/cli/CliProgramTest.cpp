// Runs the built quorvan-cli as a user would, on the shipped example patterns.
#include "../patterns/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace {

// What the shipped glider's file says about it, as a plaintext file says it.
const std::string GliderNotes =
    "!Name: Glider\n!The smallest spaceship: moves one cell diagonally every 4 generations.\n";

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
    // Runs a shell script in the test's folder, the program as "$CLI".
    TProgramRun Shell(const std::string& Script) {
        ::setenv("CLI", QUORVAN_CLI, 1);
        const std::string out = FFolder.Path("stdout");
        const std::string err = FFolder.Path("stderr");
        const std::string command = "cd '" + FFolder.Path("") + "' && (" + Script + ") >" + out +
                                    " 2>" + err + " </dev/null";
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
    EXPECT_EQ(ReadBack(output), GliderNotes + ".O\n..O\nOOO\n");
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
    EXPECT_EQ(Run("-V").Out, version.Out);
    const TProgramRun help = Run("-h");
    EXPECT_EQ(help.Exit, 0);
    EXPECT_EQ(help.Out.rfind("Usage: quorvan-cli [options] PATTERN\n", 0), 0u);
}

TEST_F(CliProgram, ReadsStandardInputAndWritesStandardOutput) {
    const TProgramRun rle = Shell("printf 'x = 3, y = 1\\n3o!' | \"$CLI\" -g 1 -o - -");
    EXPECT_EQ(rle.Exit, 0);
    EXPECT_EQ(rle.Out, "#CXRLE Pos=0,-1 Gen=1\n#R 0 -1\nx = 1, y = 3, rule = B3/S23\n"
                       "o$o$o!\n");
    EXPECT_EQ(Shell("printf 'x = 3, y = 1\\n3o!' | \"$CLI\" -q -g 1 -o - /dev/stdin").Out, rle.Out);
    // The report stays apart from the pattern.
    EXPECT_NE(rle.Err.find("generation    1\npopulation    3\n"), std::string::npos) << rle.Err;

    const TProgramRun cells =
        Shell("printf '#Life 1.06\\n0 0\\n1 0\\n2 0\\n' | \"$CLI\" -q --format cells -o - -");
    EXPECT_EQ(cells.Exit, 0);
    EXPECT_EQ(cells.Out, "!Name:\nOOO\n");
    EXPECT_EQ(cells.Err, "");

    const TProgramRun compressed = Shell("\"$CLI\" -q -g 4 -o - " + Example("glider.rle") +
                                         " | gzip -c > g.rle.gz && "
                                         "\"$CLI\" -q -o back.cells g.rle.gz && cat back.cells");
    EXPECT_EQ(compressed.Exit, 0) << compressed.Err;
    EXPECT_EQ(compressed.Out, GliderNotes + ".O\n..O\nOOO\n");
}

// A file given as standard input is judged by its size before it is read,
// as a named one is (this one is sparse and takes no disk); a pipe is read up
// to one byte past the cap.
TEST_F(CliProgram, AFileOverTheCapIsRefusedAlsoAsStandardInput) {
    const std::string tooLarge = "quorvan-cli: Cannot read pattern file \"-\": the file is larger "
                                 "than 256 MB, more than a pattern file can be\n";
    const TProgramRun file = Shell("truncate -s 300M big.rle && \"$CLI\" - < big.rle");
    EXPECT_EQ(file.Exit, 1);
    EXPECT_EQ(file.Err, tooLarge);
    const TProgramRun pipe = Shell("yes o | \"$CLI\" -");
    EXPECT_EQ(pipe.Exit, 1);
    EXPECT_EQ(pipe.Err, tooLarge);
}

TEST_F(CliProgram, AFullStandardOutputIsAnError) {
    struct TCase {
        std::string Arguments;
        std::string Error;
    };
    const std::string glider = Example("glider.rle");
    const std::string lost =
        "quorvan-cli: cannot write to standard output: No space left on device\n";
    const TCase cases[] = {
        {"-g 4 " + glider, lost},
        {"--help", lost},
        {"--version", lost},
        {"-q -g 4 -o - " + glider,
         "quorvan-cli: Cannot write pattern file \"-\": No space left on device\n"},
    };
    for (const TCase& test : cases) {
        const TProgramRun run = Shell("\"$CLI\" " + test.Arguments + " >/dev/full");
        EXPECT_EQ(run.Exit, 1) << test.Arguments;
        EXPECT_EQ(run.Err, test.Error) << test.Arguments;
    }
    // Nothing written, nothing to lose.
    EXPECT_EQ(Shell("\"$CLI\" -q -g 4 " + glider + " >/dev/full").Exit, 0);
}

TEST_F(CliProgram, ReadsAFifoWhoseWriterComesLater) {
    const TProgramRun run = Shell("mkfifo in.rle && (sleep 0.2; cat " + Example("glider.rle") +
                                  " > in.rle) & sleep 0.05; \"$CLI\" -q -g 4 -o out.cells in.rle;"
                                  " status=$?; wait; cat out.cells; exit $status");
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, GliderNotes + ".O\n..O\nOOO\n");
}

TEST_F(CliProgram, AFileSizeLimitLeavesTheInputItWouldReplace) {
    std::string soup = "#R 0 0\nx = 200, y = 200\n";
    for (int row = 0; row < 200; ++row)
        soup += "o2bo3b2o4bo5bo" + std::string(row % 7 == 0 ? "$\n" : "$");
    const std::string input = FFolder.Write("soup.rle", soup + "!\n");
    const TProgramRun run = Shell("ulimit -f 2; \"$CLI\" -q -o soup.rle soup.rle");
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "quorvan-cli: Cannot write pattern file \"soup.rle\": File too large\n");
    EXPECT_EQ(ReadBack(input), soup + "!\n");
    const TProgramRun listed = Shell("ls -A");
    EXPECT_EQ(listed.Out, "soup.rle\nstderr\nstdout\n");
}

TEST_F(CliProgram, APatternOverTheMemoryBudgetIsRefused) {
    std::string rle = "#R 0 0\nx = 1, y = 1\n";
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 30; ++column)
            rle += column + 1 < 30 ? "o127b" : "o128$\n";
    const std::string path = FFolder.Write("spread.rle", rle + "!");
    const TProgramRun refused = Run("--memory 1 " + path);
    EXPECT_EQ(refused.Exit, 1);
    EXPECT_EQ(refused.Err, "quorvan-cli: Cannot read pattern file \"" + path +
                               "\": the pattern needs 900 blocks of 128 x 128 cells, about 2 MB, "
                               "more than the memory budget of 1 MB\n");
    EXPECT_EQ(Run("-q --memory 2 " + path).Exit, 0);
}

TEST_F(CliProgram, ARunAtTheFieldsLimitSaysWhereItStopped) {
    // A line of still blocks filling one block row but for the last block,
    // where a glider heads to the right, into a block the line cannot hold.
    std::string row;
    for (int block = 0; block + 1 < 8090; ++block)
        row += "2o126b";
    const std::string path =
        FFolder.Write("full.rle", "#R 0 0\nx = 1035520, y = 3\n" + row + "122bobo$" + row +
                                      "123b2o$" + row + "123bo!\n");
    const TProgramRun run = Run("-q -g 200 --algo block " + path);
    EXPECT_EQ(run.Exit, 3);
    const std::string prefix = "quorvan-cli: the run stopped at generation ";
    ASSERT_EQ(run.Err.rfind(prefix, 0), 0u) << run.Err;
    EXPECT_LT(std::stoll(run.Err.substr(prefix.size())), 200) << run.Err;
    EXPECT_NE(run.Err.find(", where the pattern reached a limit of the field: at most 8090 "
                           "blocks of 128 x 128 cells in one block row\n"),
              std::string::npos)
        << run.Err;
}

// A glider on the board's bottom right corner, heading past it.
TEST_F(CliProgram, TheBoardsEdgeStopsABlockRunWhereAutoGoesOn) {
    const std::string corner = FFolder.Write(
        "corner.lif", "#Life 1.06\n2147483646 2147483645\n2147483647 2147483646\n"
                      "2147483645 2147483647\n2147483646 2147483647\n2147483647 2147483647\n");
    const std::string centre = FFolder.Write("centre.lif", "#Life 1.06\n1 0\n2 1\n0 2\n1 2\n2 2\n");
    const TProgramRun block = Run("-g 100 --algo block " + corner);
    EXPECT_EQ(block.Exit, 3);
    EXPECT_EQ(block.Out, "");
    EXPECT_EQ(block.Err, "quorvan-cli: the run reached the edge of the board at generation 0: the "
                         "block field's board ends at the coordinates -2147483648 and 2147483647; "
                         "--algo hash or auto runs on past it\n");
    // 25 cells on in both directions, from 2147483645 and from 0.
    const TProgramRun automatic = Run("-g 100 " + corner);
    EXPECT_EQ(automatic.Exit, 0) << automatic.Err;
    EXPECT_NE(automatic.Out.find("population    5\nbounding box  x 2147483670..2147483672, y "
                                 "2147483670..2147483672 (3 x 3)\n"),
              std::string::npos)
        << automatic.Out;
    const TProgramRun atCentre = Run("-g 100 " + centre);
    EXPECT_NE(atCentre.Out.find("population    5\nbounding box  x 25..27, y 25..27 (3 x 3)\n"),
              std::string::npos)
        << atCentre.Out;
}

// 300 still blocks load within a budget of 1 MB, but a run holds two
// generations of them.
TEST_F(CliProgram, ABlockRunStopsAtTheMemoryBudget) {
    std::string row;
    for (int block = 0; block < 300; ++block)
        row += "2o126b";
    const std::string path =
        FFolder.Write("blocks.rle", "#R 0 0\nx = 38400, y = 2\n" + row + "$" + row + "!\n");
    const TProgramRun block = Run("-g 10 --algo block --memory 1 " + path);
    EXPECT_EQ(block.Exit, 3);
    EXPECT_EQ(block.Err, "quorvan-cli: the run ran out of memory at generation 0: the field's two "
                         "generations need more than the memory budget of 1 MB\n");
    const TProgramRun automatic = Run("-g 10 --memory 1 " + path);
    EXPECT_EQ(automatic.Exit, 0) << automatic.Err;
    EXPECT_NE(automatic.Out.find("population    1200\n"), std::string::npos) << automatic.Out;
    EXPECT_EQ(Run("-q -g 10 --algo block --memory 2 " + path).Exit, 0);
}

} // namespace
