#include "CliRun.h"

#include "../patterns/TempFolder.h"
#include "InfField.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sstream>

namespace {

class CliRun : public testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }

    TCliExit Run(const std::vector<std::string>& Arguments, bool ErrIsTerminal = false) {
        FOut.str("");
        FErr.str("");
        return CliMain(Arguments, FOut, FErr, ErrIsTerminal);
    }

    TTempFolder FFolder;
    std::ostringstream FOut;
    std::ostringstream FErr;
};

const char* const Glider = "x = 3, y = 3\nbo$2bo$3o!\n";

TEST_F(CliRun, ReportsGenerationPopulationBoxAndTime) {
    const std::string glider = FFolder.Write("glider.rle", Glider);
    ASSERT_EQ(Run({"-g", "8", glider}), ceSuccess);
    const std::string report = FOut.str();
    // Two diagonal steps from its centred start at x -1..1, y -1..1.
    EXPECT_EQ(report.substr(0, report.find("compute time")),
              "generation    8\npopulation    5\nbounding box  x 1..3, y 1..3 (3 x 3)\n");
    EXPECT_NE(report.find("compute time  "), std::string::npos);
    EXPECT_NE(report.find(" generations/s\n"), std::string::npos);
    EXPECT_EQ(FErr.str(), "");
}

TEST_F(CliRun, EveryPassSizeGivesTheSameResult) {
    const std::string glider = FFolder.Write("glider.rle", Glider);
    ASSERT_EQ(Run({"-g", "13", "-k", "8", "-o", FFolder.Path("eight.rle"), "-q", glider}),
              ceSuccess);
    EXPECT_EQ(FOut.str(), "");
    for (const char* perPass : {"1", "3", "5", "7"}) {
        ASSERT_EQ(Run({"-g", "13", "-k", perPass, "-o", FFolder.Path("other.rle"), "-q", glider}),
                  ceSuccess);
        EXPECT_EQ(ReadBack(FFolder.Path("other.rle")), ReadBack(FFolder.Path("eight.rle")))
            << perPass;
    }
    EXPECT_NE(ReadBack(FFolder.Path("eight.rle")).find(" Gen=13\n"), std::string::npos);
}

// A file saved at generation N goes on from N, in the report and the output,
// whichever engine reads it.
TEST_F(CliRun, TheCounterGoesOnFromTheFilesGeneration) {
    const std::string rle =
        FFolder.Write("later.rle", "#N Glider\n#CXRLE Pos=0,0 Gen=100\nx = 3, y = 3\nbo$2bo$3o!\n");
    ASSERT_EQ(Run({"-g", "4", "-o", FFolder.Path("out.mc"), rle}), ceSuccess);
    EXPECT_EQ(FOut.str().rfind("generation    104\n", 0), 0u) << FOut.str();
    const std::string macrocell = ReadBack(FFolder.Path("out.mc"));
    EXPECT_NE(macrocell.find("\n#G 104\n#C Name: Glider\n"), std::string::npos) << macrocell;
    ASSERT_EQ(Run({"-g", "4", "-o", FFolder.Path("again.rle"), FFolder.Path("out.mc")}), ceSuccess);
    EXPECT_EQ(FOut.str().rfind("generation    108\n", 0), 0u) << FOut.str();
    const std::string again = ReadBack(FFolder.Path("again.rle"));
    EXPECT_EQ(again.rfind("#N Glider\n#CXRLE Pos=2,2 Gen=108\n", 0), 0u) << again;

    const std::string last =
        FFolder.Write("last.rle", "#CXRLE Gen=9223372036854775800\nx = 1, y = 1\no!\n");
    EXPECT_EQ(Run({"-g", "7", last}), ceSuccess);
    EXPECT_EQ(Run({"-g", "8", last}), ceUsageError);
    EXPECT_EQ(FErr.str(), "quorvan-cli: the pattern is at generation 9223372036854775800, and 8 "
                          "more would pass the last generation that can be counted, "
                          "9223372036854775807\n");
}

// A result larger than the block field (the gun's glider stream needs more
// block rows than the field has lines) is written as RLE and read back into
// HashLife, which goes on from it.
TEST_F(CliRun, AResultLargerThanTheFieldIsWrittenAndReadBack) {
    const std::string gun = FFolder.Write(
        "gun.rle", "x = 36, y = 9\n24bo$22bobo$12b2o6b2o12b2o$11bo3bo4b2o12b2o$2o8bo5bo3b2o$"
                   "2o8bo3bob2o4bobo$10bo5bo7bo$11bo3bo$12b2o!\n");
    ASSERT_EQ(Run({"-g", "10000000", "-o", FFolder.Path("far.rle"), gun}), ceSuccess) << FErr.str();
    const std::string written = FOut.str();
    ASSERT_EQ(Run({"-o", FFolder.Path("again.rle"), FFolder.Path("far.rle")}), ceSuccess)
        << FErr.str();
    // The same cells: the report after the generation agrees line by line.
    const auto cells = [](const std::string& Report) {
        return Report.substr(0, Report.find("compute time"));
    };
    EXPECT_EQ(cells(FOut.str()), cells(written));
    EXPECT_EQ(ReadBack(FFolder.Path("again.rle")), ReadBack(FFolder.Path("far.rle")));
    ASSERT_EQ(Run({"-g", "30", FFolder.Path("far.rle")}), ceSuccess) << FErr.str();
    EXPECT_NE(FOut.str().find("generation    10000030\n"), std::string::npos) << FOut.str();
}

TEST_F(CliRun, EmptyResultAndNoGenerations) {
    const std::string blinker = FFolder.Write("dies.txt", "*.*");
    ASSERT_EQ(Run({"-g", "1", blinker}), ceSuccess);
    EXPECT_NE(FOut.str().find("population    0\nbounding box  none (no live cells)\n"),
              std::string::npos);
    ASSERT_EQ(Run({blinker}), ceSuccess);
    EXPECT_NE(FOut.str().find("generation    0\npopulation    2\n"), std::string::npos);
    EXPECT_NE(FOut.str().find("speed         n/a\n"), std::string::npos);
}

TEST_F(CliRun, ProgressBarOnATerminalOrWhenAskedFor) {
    const std::string glider = FFolder.Write("glider.rle", Glider);
    ASSERT_EQ(Run({"-g", "40", glider}, true), ceSuccess);
    EXPECT_NE(FErr.str().find("] 40/40 generations\n"), std::string::npos) << FErr.str();
    ASSERT_EQ(Run({"-g", "40", "-q", glider}, true), ceSuccess);
    EXPECT_EQ(FErr.str(), "");
    ASSERT_EQ(Run({"-g", "40", "--progress", glider}, false), ceSuccess);
    EXPECT_NE(FErr.str().find("[########################################] 40/40"),
              std::string::npos);
    ASSERT_EQ(Run({"-g", "40", glider}, false), ceSuccess);
    EXPECT_EQ(FErr.str(), "");
}

TEST_F(CliRun, EveryAlgorithmGivesTheSameResult) {
    const std::string acorn = FFolder.Write("acorn.rle", "x = 7, y = 3\nbo5b$3bo3b$2o2b3o!\n");
    const auto runWith = [&](const char* Algorithm) {
        EXPECT_EQ(Run({"-g", "1234", "--algo", Algorithm, "-o",
                       FFolder.Path(Algorithm + std::string(".rle")), acorn}),
                  ceSuccess);
        const std::string report = FOut.str();
        return report.substr(0, report.find("compute time"));
    };
    const std::string block = runWith("block");
    EXPECT_NE(block.find("generation    1234\npopulation    "), std::string::npos);
    for (const char* algorithm : {"hash", "auto"}) {
        EXPECT_EQ(runWith(algorithm), block) << algorithm;
        EXPECT_EQ(ReadBack(FFolder.Path(algorithm + std::string(".rle"))),
                  ReadBack(FFolder.Path("block.rle")))
            << algorithm;
    }
}

TEST_F(CliRun, HashLifeReportsBeyondTheBoardAndRefusesToWriteItThere) {
    const std::string glider = FFolder.Write("glider.rle", Glider);
    // 2^40 generations move the glider 2^38 cells down and right.
    for (const char* algorithm : {"hash", "auto"}) {
        ASSERT_EQ(Run({"-g", "2^40", "--algo", algorithm, glider}), ceSuccess);
        EXPECT_NE(FOut.str().find("generation    1099511627776\npopulation    5\n"
                                  "bounding box  x 274877906943..274877906945, "
                                  "y 274877906943..274877906945 (3 x 3)\n"),
                  std::string::npos)
            << FOut.str();
    }
    EXPECT_EQ(Run({"-g", "2^40", "-o", FFolder.Path("far.rle"), glider}), ceFileError);
    EXPECT_NE(FErr.str().find("32-bit"), std::string::npos) << FErr.str();
}

TEST_F(CliRun, MacrocellFilesCarryResultsBeyondTheBoard) {
    // The peer's glider at (5, -3).
    const std::string glider =
        FFolder.Write("glider.mc", "[M2] (golly 3.3)\n#R B3/S23\n$$$$......*$.......*$.....***$\n"
                                   "4 0 1 0 0\n");
    ASSERT_EQ(Run({"-g", "2^40", "-o", FFolder.Path("far.mc"), glider}), ceSuccess);
    const std::string far = "bounding box  x 274877906949..274877906951, "
                            "y 274877906941..274877906943 (3 x 3)\n";
    EXPECT_NE(FOut.str().find(far), std::string::npos) << FOut.str();
    for (const char* algorithm : {"block", "hash", "auto"}) {
        ASSERT_EQ(Run({"--algo", algorithm, FFolder.Path("far.mc")}), ceSuccess);
        EXPECT_NE(FOut.str().find(far), std::string::npos) << FOut.str();
    }
    EXPECT_NE(ReadBack(FFolder.Path("far.mc")).find("#G 1099511627776\n"), std::string::npos);
    EXPECT_NE(Run({"--algo", "block", "-g", "1", FFolder.Path("far.mc")}), ceSuccess);
    EXPECT_NE(FErr.str().find("only HashLife can run it"), std::string::npos) << FErr.str();
    // Within the board the block engine runs it and writes any format.
    ASSERT_EQ(Run({"--algo", "block", "-g", "4", "-o", FFolder.Path("near.rle"), glider}),
              ceSuccess);
    EXPECT_NE(FOut.str().find("bounding box  x 6..8, y -2..0 (3 x 3)\n"), std::string::npos)
        << FOut.str();
}

// -v names each switch of engine, its generation (counted on from the
// file's) and its reason, on standard error; without it nothing is said.
TEST_F(CliRun, VerboseReportsEachSwitchOfEngine) {
    const std::string later =
        FFolder.Write("later.rle", "#CXRLE Pos=0,0 Gen=100\nx = 3, y = 3\nbo$2bo$3o!\n");
    ASSERT_EQ(Run({"-g", "8", "--algo", "hash", "-v", later}), ceSuccess);
    EXPECT_EQ(FErr.str(), "quorvan-cli: generation 100: to HashLife: HashLife was asked for\n");
    ASSERT_EQ(Run({"-g", "8", "--algo", "hash", later}), ceSuccess);
    EXPECT_EQ(FErr.str(), "");

    ASSERT_EQ(Run({"-g", "8", "--algo", "hash", "-q", "-o", FFolder.Path("glider.mc"), later}),
              ceSuccess);
    ASSERT_EQ(Run({"-g", "8", "--algo", "block", "-v", FFolder.Path("glider.mc")}), ceSuccess);
    EXPECT_EQ(FErr.str(),
              "quorvan-cli: generation 108: to the block engine: the block engine was asked for\n");

    // The block engine cannot take a glider 2^40 generations far: auto hands it
    // to HashLife on the way, whatever made it switch first.
    const std::string glider = FFolder.Write("glider.rle", Glider);
    ASSERT_EQ(Run({"-g", "2^40", "-v", "-q", glider}), ceSuccess);
    std::istringstream lines(FErr.str());
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind("quorvan-cli: generation ", 0), 0u) << line;
        EXPECT_TRUE(line.find(": to HashLife: ") != std::string::npos ||
                    line.find(": to the block engine: ") != std::string::npos)
            << line;
        last = line;
    }
    EXPECT_NE(last.find(": to HashLife: "), std::string::npos) << FErr.str();
}

TEST_F(CliRun, ProgressBarForHashLifeRuns) {
    const std::string glider = FFolder.Write("glider.rle", Glider);
    ASSERT_EQ(Run({"-g", "1e6", "--algo", "hash", "--progress", glider}), ceSuccess);
    EXPECT_NE(FErr.str().find("] 1000000/1000000 generations\n"), std::string::npos) << FErr.str();
}

TEST_F(CliRun, UnreadablePatternIsExitOneWithTheReason) {
    const std::string missing = FFolder.Path("missing.rle");
    EXPECT_EQ(Run({missing}), ceFileError);
    EXPECT_EQ(FErr.str(), "quorvan-cli: Cannot read pattern file \"" + missing +
                              "\": No such file or directory\n");
    EXPECT_EQ(FOut.str(), "");
    const std::string rule = FFolder.Write("brain.rle", "x = 1, y = 1, rule = B2/S/3\no!");
    EXPECT_EQ(Run({rule}), ceFileError);
    EXPECT_NE(FErr.str().find("rules with more than two states (Generations) are not supported"),
              std::string::npos);
}

// The file's rule runs unless --rule overrides it; the report and the
// output name the rule that ran.
TEST_F(CliRun, RunsTheFilesRuleOrTheOneGiven) {
    // HighLife's replicator: 24 cells after 12 generations under B36/S23, as
    // bgolly finds, and 32 under Conway's rule.
    const std::string replicator =
        FFolder.Write("replicator.rle", "x = 5, y = 5, rule = B36/S23\n2b3o$bo2bo$o3bo$o2bo$3o!\n");
    const std::string output = FFolder.Path("out.rle");
    ASSERT_EQ(Run({"-g", "12", "-o", output, replicator}), ceSuccess);
    EXPECT_NE(FOut.str().find("population    24\n"), std::string::npos) << FOut.str();
    EXPECT_NE(FOut.str().find("rule          B36/S23\n"), std::string::npos) << FOut.str();
    EXPECT_NE(ReadBack(output).find(", rule = B36/S23\n"), std::string::npos);
    ASSERT_EQ(Run({"-g", "12", "--rule", "b3/s23", replicator}), ceSuccess);
    EXPECT_NE(FOut.str().find("rule          B3/S23\n"), std::string::npos) << FOut.str();
    EXPECT_NE(FOut.str().find("population    32\n"), std::string::npos) << FOut.str();
    EXPECT_EQ(Run({"--rule", "B2/S/3", replicator}), ceUsageError);
    EXPECT_NE(FErr.str().find("quorvan-cli: --rule: the rule \"B2/S/3\" is not supported: rules "
                              "with more than two states"),
              std::string::npos)
        << FErr.str();
    ASSERT_EQ(Run({"-g", "1", "-o", FFolder.Path("out.cells"), replicator}), ceSuccess);
    EXPECT_NE(FErr.str().find("warning: \"" + FFolder.Path("out.cells") +
                              "\": the format has no place for the rule B36/S23"),
              std::string::npos)
        << FErr.str();
}

// A B0 rule runs as both engines keep it, the report says which generations
// are kept inverted, and a result saved at an odd generation runs on from
// that generation's parity: in two runs as in one.
TEST_F(CliRun, RunsB0RulesOnFromTheGenerationTheFileWasSavedAt) {
    const std::pair<const char*, const char*> rules[] = {
        {"B03/S23", "odd generations are kept inverted"},
        {"B0123478/S34678", "every generation is kept inverted"}};
    const std::string soup = FFolder.Write("soup.rle", "x = 8, y = 5\n3o$3b3o$2o2bo2bo$2o$3b2o!\n");
    for (const auto& [rule, note] : rules) {
        std::string whole;
        for (const char* algorithm : {"block", "hash"}) {
            const std::string half = FFolder.Path(std::string("half-") + algorithm + ".rle");
            const std::string end = FFolder.Path(std::string("end-") + algorithm + ".rle");
            ASSERT_EQ(Run({"--algo", algorithm, "-r", rule, "-g", "5", "-o", half, soup}),
                      ceSuccess);
            EXPECT_NE(FOut.str().find(std::string("rule          ") + rule + "\n              B0 "),
                      std::string::npos)
                << FOut.str();
            EXPECT_NE(FOut.str().find(note), std::string::npos) << FOut.str();
            ASSERT_EQ(Run({"--algo", algorithm, "-g", "4", "-o", end, half}), ceSuccess);
            EXPECT_NE(FOut.str().find("generation    9\n"), std::string::npos) << FOut.str();
            ASSERT_EQ(Run({"--algo", algorithm, "-r", rule, "-g", "9", "-o",
                           FFolder.Path("whole.rle"), soup}),
                      ceSuccess);
            EXPECT_EQ(ReadBack(end), ReadBack(FFolder.Path("whole.rle"))) << rule << algorithm;
            if (whole.empty())
                whole = ReadBack(end);
            EXPECT_EQ(ReadBack(end), whole) << rule << algorithm;
        }
    }
}

std::string MacrocellCornerCell(int Level) {
    std::string text = "[M2]\n*$\n";
    for (int level = 4; level <= Level; ++level)
        text += std::to_string(level) + " " + std::to_string(level - 3) + " 0 0 0\n";
    return text;
}

TEST_F(CliRun, FilesThatHoldNoPatternAreExitOneAndWriteNothing) {
    const std::string empty = "it is empty";
    const struct {
        std::string Name;
        std::string Content;
        std::string Reason;
    } cases[] = {
        {"empty.rle", "", empty},
        {"empty.cells", "", empty},
        {"empty.mc", "", empty},
        {"empty.lif", "", empty},
        {"empty.txt", "", empty},
        {"comments.rle", "#C a comment and nothing else\n", empty},
        {"comments.cells", "!Name: nothing\n", empty},
        {"noise.rle", std::string("\x05\xf1\0\0\x80", 5),
         "it is not a pattern file: it holds binary data (NUL bytes)"},
        {"letter.txt", "Dear reader,\nthis is no pattern\n",
         "it is not a pattern file: it holds no cells (\"*\" or \".\")"},
        {"far.mc", MacrocellCornerCell(69),
         "the macrocell pattern has cells beyond the 64-bit coordinates (its root is a square "
         "of level 69)"},
    };
    const std::string kept = "x = 1, y = 1\no!\n";
    const std::string output = FFolder.Write("kept.rle", kept);
    for (const auto& [name, content, reason] : cases) {
        const std::string path = FFolder.Write(name, content);
        for (const char* algorithm : {"auto", "hash"}) {
            EXPECT_EQ(Run({"--algo", algorithm, "-g", "1", "-o", output, path}), ceFileError)
                << name;
            EXPECT_EQ(FErr.str(),
                      "quorvan-cli: Cannot read pattern file \"" + path + "\": " + reason + "\n");
            EXPECT_EQ(FOut.str(), "") << name;
            EXPECT_EQ(ReadBack(output), kept) << name;
        }
    }
}

// More block rows than the field has lines: HashLife takes the pattern, and
// the block engine alone stops at once with the field's limit.
TEST_F(CliRun, APatternTallerThanTheFieldRunsWithHashLifeOnly) {
    std::string tall = "x = 1, y = 1\n";
    for (int band = 0; band <= MassLimit; ++band)
        tall += "o128$\n";
    const std::string path = FFolder.Write("tall.rle", tall + "!\n");
    EXPECT_EQ(Run({"-g", "0", "-q", "-o", FFolder.Path("again.rle"), path}), ceSuccess);
    EXPECT_EQ(Run({"-g", "0", path}), ceSuccess) << FErr.str();
    EXPECT_EQ(FOut.str().rfind("generation    0\npopulation    8091\n", 0), 0u) << FOut.str();
    EXPECT_EQ(Run({"-g", "10", path}), ceSuccess) << FErr.str();
    EXPECT_EQ(FOut.str().rfind("generation    10\npopulation    0\n", 0), 0u) << FOut.str();
    EXPECT_EQ(Run({"-g", "10", "--algo", "block", path}), ceLimitReached);
    EXPECT_NE(FErr.str().find("a limit of the field: at most 8090 rows"), std::string::npos)
        << FErr.str();
}

TEST_F(CliRun, UnwritableOutputIsExitOne) {
    const std::string glider = FFolder.Write("glider.rle", Glider);
    const std::string output = FFolder.Path("missing/out.rle");
    EXPECT_EQ(Run({"-o", output, glider}), ceFileError);
    EXPECT_EQ(FErr.str(), "quorvan-cli: Cannot write pattern file \"" + output +
                              "\": No such file or directory\n");
}

TEST_F(CliRun, UsageErrorIsExitTwoWithAHint) {
    EXPECT_EQ(Run({"-k", "9", "x.rle"}), ceUsageError);
    EXPECT_EQ(FErr.str(), "quorvan-cli: --per-pass must be 1..8\n"
                          "Try 'quorvan-cli --help' for more information.\n");
    EXPECT_EQ(Run({"--help"}), ceSuccess);
    EXPECT_EQ(FOut.str(), CliHelpText());
}

} // namespace

namespace {

const char* const RPentomino = "x = 3, y = 3\nb2o$2o$bo!\n";

TEST_F(CliRun, IdentifyReportsWhatThePatternIs) {
    const std::string glider = FFolder.Write("glider.rle", Glider);
    ASSERT_EQ(Run({"--identify", glider}), ceSuccess);
    EXPECT_EQ(FOut.str(), "kind: spaceship\nperiod: 4\ndisplacement: 1 1\nspeed: c/4 diagonal\n"
                          "population: min 5, max 5, mean 5\nbounding box: 3 x 3\nheat: 4\n"
                          "apgcode: xq4_153\n");
    EXPECT_EQ(FErr.str(), "");
    // -g is the limit; the file's rule is the rule.
    const std::string soup = FFolder.Write("r.rle", RPentomino);
    ASSERT_EQ(Run({"--identify", "-g", "100", soup}), ceSuccess);
    EXPECT_EQ(FOut.str().substr(0, FOut.str().find('\n')),
              "kind: not periodic within 100 generations");
    const std::string high = FFolder.Write("high.rle", "x = 3, y = 1, rule = B36/S23\n3o!\n");
    ASSERT_EQ(Run({"--identify", high}), ceSuccess);
    EXPECT_NE(FOut.str().find("\napgcode: xp2_7 in b36s23\n"), std::string::npos);
}

TEST_F(CliRun, IdentifySearchesABoundedGridToo) {
    // On a 16 x 16 torus the R-pentomino's debris wraps round and is a lone
    // blinker from 67 on (as bgolly runs it), far before its 1103 on the
    // plane; --until-stable finds the same.
    const std::string soup = FFolder.Write("r.rle", RPentomino);
    ASSERT_EQ(Run({"--identify", "-r", "B3/S23:T16,16", "-g", "1000", soup}), ceSuccess);
    EXPECT_EQ(FOut.str(), "kind: not periodic within 1000 generations\n"
                          "settles at generation 67 with period 2\npopulation: 3\n"
                          "bounding box: 3 x 1\n");
    EXPECT_EQ(FErr.str(), "");
    ASSERT_EQ(Run({"--until-stable", "-r", "B3/S23:T16,16", soup}), ceSuccess);
    EXPECT_EQ(FOut.str().substr(0, FOut.str().find("bounding box")),
              "settled at generation 67 with period 2\ngeneration    67\npopulation    3\n");
    // A spaceship on a grid is one there too.
    ASSERT_EQ(Run({"--identify", "-r", "B3/S23:T8,8", FFolder.Write("glider.rle", Glider)}),
              ceSuccess);
    EXPECT_EQ(FOut.str().substr(0, FOut.str().find("population")),
              "kind: spaceship\nperiod: 4\ndisplacement: 1 1\nspeed: c/4 diagonal\n");
}

TEST_F(CliRun, UntilStableStopsWhereThePatternSettles) {
    const std::string soup = FFolder.Write("r.rle", RPentomino);
    ASSERT_EQ(Run({"--until-stable", "-o", FFolder.Path("settled.rle"), soup}), ceSuccess);
    EXPECT_EQ(FOut.str().substr(0, FOut.str().find("compute time")),
              "settled at generation 1103 with period 2\ngeneration    1103\npopulation    116\n"
              "bounding box  x -241..259, y -259..265 (501 x 525)\n");
    EXPECT_NE(ReadBack(FFolder.Path("settled.rle")).find(" Gen=1103\n"), std::string::npos);
    // Not settled within -g: the run goes all the way, and that is no failure.
    ASSERT_EQ(Run({"--until-stable", "-g", "500", soup}), ceSuccess);
    EXPECT_EQ(FOut.str().substr(0, FOut.str().find("population")),
              "not settled within 500 generations\ngeneration    500\n");
}

// On a bounded grid the search runs with the block field, which HashLife
// cannot stand in for: the pattern it stops at comes back a period later.
TEST_F(CliRun, UntilStableSearchesABoundedGridToo) {
    const std::string soup = FFolder.Write("r.rle", RPentomino);
    ASSERT_EQ(
        Run({"--until-stable", "-r", "B3/S23:T40,30", "-o", FFolder.Path("settled.rle"), soup}),
        ceSuccess);
    const std::string report = FOut.str();
    int64_t generation = 0;
    int64_t period = 0;
    ASSERT_EQ(std::sscanf(report.c_str(), "settled at generation %ld with period %ld", &generation,
                          &period),
              2)
        << report;
    EXPECT_GT(generation, 0);
    const std::string later = std::to_string(generation + period);
    ASSERT_EQ(Run({"-g", later, "-r", "B3/S23:T40,30", "-o", FFolder.Path("later.rle"), soup}),
              ceSuccess);
    const auto cells = [](const std::string& Text) { return Text.substr(Text.find("\nx = ")); };
    EXPECT_EQ(cells(ReadBack(FFolder.Path("later.rle"))),
              cells(ReadBack(FFolder.Path("settled.rle"))));
    EXPECT_NE(ReadBack(FFolder.Path("settled.rle")).find("rule = B3/S23:T40,30\n"),
              std::string::npos);
}

// Each row against the runner's own report of a run that far.
TEST_F(CliRun, StatsRowsAgreeWithTheRunsOwnPopulation) {
    const std::string soup = FFolder.Write("r.rle", RPentomino);
    ASSERT_EQ(Run({"-g", "300", "--stats", FFolder.Path("p.csv"), "--stats-every", "100", soup}),
              ceSuccess);
    const std::string csv = ReadBack(FFolder.Path("p.csv"));
    std::istringstream rows(csv);
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "generation,population,width,height");
    int64_t expected = 0;
    while (std::getline(rows, row)) {
        const std::string generation = row.substr(0, row.find(','));
        EXPECT_EQ(generation, std::to_string(expected));
        ASSERT_EQ(Run({"-q", "-g", generation, "-o", FFolder.Path("at.rle"), soup}), ceSuccess);
        ASSERT_EQ(Run({"-g", "0", FFolder.Path("at.rle")}), ceSuccess);
        const std::string report = FOut.str();
        const size_t population = report.find("population    ") + 14;
        const size_t open = report.find('(');
        const std::string box = report.substr(open + 1, report.find(')') - open - 1);
        EXPECT_EQ(row, generation + "," +
                           report.substr(population, report.find('\n', population) - population) +
                           "," + box.substr(0, box.find(' ')) + "," +
                           box.substr(box.rfind(' ') + 1));
        expected += 100;
    }
    EXPECT_EQ(expected, 400);
    // To standard output, with the report on standard error; every generation by default.
    ASSERT_EQ(Run({"-g", "3", "--stats", "-", FFolder.Write("glider.rle", Glider)}), ceSuccess);
    EXPECT_EQ(FOut.str(),
              "generation,population,width,height\n0,5,3,3\n1,5,3,3\n2,5,3,3\n3,5,3,3\n");
    EXPECT_NE(FErr.str().find("generation    3\n"), std::string::npos);
}

TEST_F(CliRun, AStatsFileThatCannotBeWrittenIsAFileError) {
    const std::string glider = FFolder.Write("glider.rle", Glider);
    EXPECT_EQ(Run({"-g", "3", "--stats", FFolder.Path("no/such/folder/p.csv"), glider}),
              ceFileError);
    EXPECT_NE(FErr.str().find("cannot write"), std::string::npos);
}

} // namespace
