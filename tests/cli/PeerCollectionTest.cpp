// The rule files of the pattern collection that the golly package ships, run
// by the built quorvan-cli and by bgolly, the peer: each file either gives
// bgolly's cells after 100 and 1000 generations on every engine that runs it,
// or is refused with a message that names what Quorvan does not run, writing
// nothing. The cells are read back by a decoder of this test's own, so that a
// fault in Quorvan's readers or writers cannot hide one in its engines.
#include "../patterns/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include <sys/wait.h>

namespace {

const std::string Collection = GOLLY_PATTERNS;

struct TCollectionFile {
    const char* Path; // inside the collection
    // Empty: Quorvan runs the file. Else what its refusal says.
    const char* Refusal;
    // A refused file whose rule is Conway's with more states, of which only
    // the first is used: its cells then run as B3/S23 on the same grid.
    bool AsConway = false;
};

const TCollectionFile Files[] = {
    {"Life-Like/Day-and-Night-gun-and-antigun.rle", ""},
    {"Life-Like/HighLife-replicator-spaceship.rle", ""},
    {"Life-Like/Morley/breeder2.rle", ""},
    {"Life-Like/Morley/enterprise-gun.rle", ""},
    {"Life-Like/Morley/growing-ship.rle", ""},
    {"Life-Like/alt-wicks.lua", "the file is a Lua script, not a pattern"},
    {"Life-Like/coral.rle", ""},
    {"Life-Like/ice-nine.rle", ""},
    {"Life-Like/p168-knightship.rle", ""},
    {"Life-Like/persian-rugs.lif", ""},
    {"Life-Like/replicator.rle", ""},
    {"Life-Like/spiral-growth.rle", ""},
    {"Life-Like/white-whale.rle", ""},
    {"Non-Totalistic/JustFriends/oscillators.rle", ""},
    {"Non-Totalistic/JustFriends/p137loop.rle", ""},
    {"Non-Totalistic/JustFriends/p384drifter.rle", ""},
    {"Non-Totalistic/JustFriends/p8256c4dirtyrake.rle", ""},
    {"Non-Totalistic/JustFriends/spaceships.rle", ""},
    {"Non-Totalistic/Sierpinski-builder.rle", ""},
    {"Non-Totalistic/horiship-guns.rle", ""},
    {"Non-Totalistic/infinite-binary-ruler-generator.rle", ""},
    {"Non-Totalistic/intergalactic-cruise-ship-factory.rle", ""},
    {"Non-Totalistic/limited-spacefiller.rle", ""},
    {"Non-Totalistic/p42-knightship.rle", ""},
    {"Non-Totalistic/pondpuffer-spaceship.rle", ""},
    {"Non-Totalistic/reflectorless-rotating-oscillator-puffer.rle", ""},
    {"Non-Totalistic/rr14gun.rle", ""},
    {"Non-Totalistic/unit-fraction-orthogonal-spaceships.zip", "the file is a ZIP archive"},
    {"Life/Bounded-Grids/Klein-bottle.rle", "the rule \"LifeHistory:K40*,20\" is not supported",
     true},
    {"Life/Bounded-Grids/agar-p3.rle", ""},
    {"Life/Bounded-Grids/cross-surface.rle", "the rule \"LifeHistory:C40,20\" is not supported",
     true},
    {"Life/Bounded-Grids/herringbone-agar-p14.rle", ""},
    {"Life/Bounded-Grids/lightspeed-bubble.rle", ""},
    {"Life/Bounded-Grids/pulsars-in-tube.rle", ""},
    {"Life/Bounded-Grids/sphere.rle", "the rule \"LifeHistory:S30\" is not supported", true},
    {"Life/Bounded-Grids/torus-with-shift.rle",
     "the rule \"LifeHistory:T30+7,20\" is not supported", true},
    {"Life/Bounded-Grids/torus.rle", "the rule \"LifeHistory:T31,20\" is not supported", true},
};

const char* const Folders[] = {"Life-Like", "Non-Totalistic", "Life/Bounded-Grids"};

using TCells = std::set<std::pair<int64_t, int64_t>>;

struct TRleCells {
    std::string Rule; // as the header names it; empty where it names none
    TCells Cells;     // moved so that their box starts at (0, 0)
};

// The header's rule, up to the line's end.
std::string HeaderRule(const std::string& Header) {
    const size_t key = Header.find("rule");
    if (key == std::string::npos)
        return {};
    std::string rule = Header.substr(Header.find('=', key) + 1);
    rule.erase(std::remove_if(rule.begin(), rule.end(),
                              [](unsigned char character) { return std::isspace(character); }),
               rule.end());
    return rule;
}

// Both programs write two-state RLE with "b", "o", "$" and counts; the box
// is left out, so that where each program puts a pattern does not matter.
TRleCells DecodeRle(const std::string& Text) {
    TRleCells decoded;
    int64_t x = 0, y = 0, count = 0;
    bool header = false;
    size_t start = 0;
    while (start < Text.size()) {
        size_t end = Text.find('\n', start);
        if (end == std::string::npos)
            end = Text.size();
        const std::string line = Text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (!header) {
            header = true;
            decoded.Rule = HeaderRule(line);
            continue;
        }
        for (const char character : line) {
            if (std::isdigit(static_cast<unsigned char>(character))) {
                count = count * 10 + (character - '0');
                continue;
            }
            const int64_t run = count == 0 ? 1 : count;
            count = 0;
            if (character == 'o')
                for (int64_t i = 0; i < run; ++i)
                    decoded.Cells.insert({x + i, y});
            if (character == 'b' || character == 'o')
                x += run;
            else if (character == '$')
                y += run, x = 0;
        }
    }
    int64_t left = INT64_MAX, top = INT64_MAX;
    for (const auto& [cellX, cellY] : decoded.Cells)
        left = std::min(left, cellX), top = std::min(top, cellY);
    TCells moved;
    for (const auto& [cellX, cellY] : decoded.Cells)
        moved.insert({cellX - left, cellY - top});
    decoded.Cells = std::move(moved);
    return decoded;
}

// A count as bgolly prints it, its digits grouped by commas: 1,000.
std::string Grouped(int64_t Count) {
    const std::string digits = std::to_string(Count);
    std::string grouped;
    for (size_t at = 0; at < digits.size(); ++at) {
        if (at > 0 && (digits.size() - at) % 3 == 0)
            grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

struct TProgramRun {
    int Exit;
    std::string Out;
    std::string Err;
};

// Runs both programs on a file in a folder of the test's own.
class TPeerRuns : public testing::Test {
protected:
    TProgramRun Run(const std::string& Command) {
        const std::string out = FFolder.Path("stdout");
        const std::string err = FFolder.Path("stderr");
        const std::string line = Command + " >'" + out + "' 2>'" + err + "' </dev/null";
        const int status = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << line;
        return {WEXITSTATUS(status), ReadBack(out), ReadBack(err)};
    }
    TProgramRun Quorvan(const std::string& Arguments) {
        return Run(std::string("'") + QUORVAN_CLI + "' " + Arguments);
    }

    // bgolly's cells after Generations; it prints "generation: population"
    // as it goes, down to the generation it stopped at.
    TRleCells Reference(const std::string& File, int64_t Generations, const std::string& Rule) {
        const std::string output = FFolder.Path("reference.rle");
        const std::string rule = Rule.empty() ? "" : " -r '" + Rule + "'";
        const TProgramRun run = Run("bgolly -m " + std::to_string(Generations) + rule + " -o '" +
                                    output + "' '" + File + "'");
        EXPECT_EQ(run.Exit, 0) << run.Out << run.Err;
        const std::string last = '\n' + Grouped(Generations).append(":");
        EXPECT_NE(run.Out.find(last), std::string::npos) << File << " stopped elsewhere:\n"
                                                         << run.Out;
        return DecodeRle(ReadBack(output));
    }

    // Quorvan gives bgolly's cells and rule name after 100 and 1000
    // generations on each engine that runs the file's grid, under the file's
    // rule or Rule where one is given; HashLife, which runs the unbounded
    // board only, refuses a bounded grid, naming its rule.
    void ExpectBgollysCells(const std::string& File, const std::string& Rule = "") {
        const std::string ruleOption = Rule.empty() ? "" : " --rule '" + Rule + "'";
        for (const int64_t generations : {int64_t{100}, int64_t{1000}}) {
            const TRleCells reference = Reference(File, generations, Rule);
            const bool bounded = reference.Rule.find(':') != std::string::npos;
            for (const char* algo : {"block", bounded ? "auto" : "hash"}) {
                const std::string output = FFolder.Path(std::string(algo) + ".rle");
                const TProgramRun run =
                    Quorvan("-q --algo " + std::string(algo) + ruleOption + " -g " +
                            std::to_string(generations) + " -o '" + output + "' '" + File + "'");
                ASSERT_EQ(run.Exit, 0) << algo << ": " << run.Err;
                const TRleCells cells = DecodeRle(ReadBack(output));
                EXPECT_EQ(cells.Rule, reference.Rule) << algo << ", " << generations;
                EXPECT_EQ(cells.Cells.size(), reference.Cells.size())
                    << algo << ", " << generations;
                EXPECT_TRUE(cells.Cells == reference.Cells) << algo << ", " << generations;
            }
            if (bounded)
                ExpectHashLifeRefuses(File, ruleOption, reference.Rule);
        }
    }
    void ExpectHashLifeRefuses(const std::string& File, const std::string& RuleOption,
                               const std::string& Rule) {
        const TProgramRun run = Quorvan("-q --algo hash" + RuleOption + " -g 1 '" + File + "'");
        EXPECT_NE(run.Exit, 0);
        EXPECT_NE(run.Err.find("HashLife runs the unbounded board only; the rule " + Rule),
                  std::string::npos)
            << run.Err;
    }

    TTempFolder FFolder;
};

class PeerCollection : public TPeerRuns, public testing::WithParamInterface<TCollectionFile> {};

TEST_P(PeerCollection, RunsAsBgollyOrIsRefusedNamingWhy) {
    ASSERT_EQ(std::system("command -v bgolly >/dev/null"), 0)
        << "bgolly is missing (scripts/test installs the golly package)";
    const TCollectionFile& file = GetParam();
    const std::string path = Collection + "/" + file.Path;
    if (std::string(file.Refusal).empty()) {
        ExpectBgollysCells(path);
        return;
    }
    const std::string output = FFolder.Path("out.rle");
    const TProgramRun run = Quorvan("-g 100 -o '" + output + "' '" + path + "'");
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find(file.Refusal), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(output));
    if (!file.AsConway)
        return;
    // Its one used state is "A", the rule's name before the grid's ":".
    std::string text = ReadBack(path);
    const size_t rule = text.find("LifeHistory:");
    ASSERT_NE(rule, std::string::npos);
    text.replace(rule, std::string("LifeHistory").size(), "B3/S23");
    ASSERT_EQ(text.find_first_of("BCDEFGHIJKLMNOPQRSTUVWXYZ", text.find('\n', rule)),
              std::string::npos);
    for (size_t at = text.find('\n', rule); at < text.size(); ++at)
        if (text[at] == 'A' || text[at] == '.')
            text[at] = text[at] == 'A' ? 'o' : 'b';
    ExpectBgollysCells(FFolder.Write("as-conway.rle", text));
}

// Files of the unbounded board run by quorvan-cli --rule and bgolly -r on a
// grid of each kind that holds them as read: both place such a file as it
// lies, its first row and column at 0, whatever grid the rule brings.
struct TOnAnotherGrid {
    const char* Path;
    const char* Rule;
};

const TOnAnotherGrid OtherGrids[] = {
    {"Life-Like/replicator.rle", "B1357/S1357:T64,64"},
    {"Life-Like/Day-and-Night-gun-and-antigun.rle", "B3678/S34678:T240+5,180"},
    {"Life-Like/Day-and-Night-gun-and-antigun.rle", "B3678/S34678:K240,180*+1"},
    {"Non-Totalistic/p42-knightship.rle", "B37/S2-i34q:C80,70"},
    {"Life-Like/Morley/growing-ship.rle", "B368/S245:S520"},
    {"Life-Like/persian-rugs.lif", "B234/S:P64,48"},
};

using PeerOnAnotherGrid = TPeerRuns;

TEST_F(PeerOnAnotherGrid, RunsAsBgollyUnderTheRuleGiven) {
    ASSERT_EQ(std::system("command -v bgolly >/dev/null"), 0)
        << "bgolly is missing (scripts/test installs the golly package)";
    for (const TOnAnotherGrid& other : OtherGrids) {
        SCOPED_TRACE(std::string(other.Path) + " under " + other.Rule);
        ExpectBgollysCells(Collection + "/" + other.Path, other.Rule);
    }
}

// No file of the three folders goes untried.
TEST(PeerCollectionFiles, ListEveryFileOfTheFolders) {
    std::set<std::string> listed;
    for (const TCollectionFile& file : Files)
        listed.insert(file.Path);
    for (const char* folder : Folders)
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(Collection + "/" + folder))
            if (entry.is_regular_file()) {
                const std::string path =
                    std::filesystem::relative(entry.path(), Collection).string();
                EXPECT_TRUE(listed.count(path) == 1) << path << " is not in the table";
            }
}

std::string CaseName(const testing::TestParamInfo<TCollectionFile>& Info) {
    std::string name = Info.param.Path;
    for (char& character : name)
        if (!std::isalnum(static_cast<unsigned char>(character)))
            character = '_';
    return name;
}

void PrintTo(const TCollectionFile& File, std::ostream* Out) {
    *Out << File.Path;
}

INSTANTIATE_TEST_SUITE_P(Golly, PeerCollection, testing::ValuesIn(Files), CaseName);

} // namespace
