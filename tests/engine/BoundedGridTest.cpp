// The block field on bounded grids: against a naive stepper of its own (a
// bordered array and the rule's 512-entry table) for random rules and soups
// on every surface, and against results bgolly computed.
#include "BlockUniverse.h"
#include "Common.h"
#include "EngineRun.h"
#include "HashLifeUniverse.h"
#include "RulePhases.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

class BoundedGrid : public testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
};

// A surface as the naive stepper knows it, spelt out apart from the grid
// type: the letter, the sides (0 unbounded), the shifts along the horizontal
// and the vertical edges, and for a Klein bottle which pair is twisted.
struct TSurface {
    const char* Suffix;
    char Kind;
    int Width;
    int Height;
    int HorizontalShift;
    int VerticalShift;
    bool TwistHorizontal;
};

int Mod(int Value, int Side) {
    return ((Value % Side) + Side) % Side;
}

// Cells row by row with a one-cell border that each generation fills from
// the surface before the table steps the inside. An unbounded side is made
// wide enough that nothing reaches its border in Generations.
class TNaiveGrid {
public:
    TNaiveGrid(const TSurface& Surface, int SoupWidth, int SoupHeight, int Generations)
        : FSurface(Surface),
          FWidth(Surface.Width != 0 ? Surface.Width : SoupWidth + 2 * Generations + 4),
          FHeight(Surface.Height != 0 ? Surface.Height : SoupHeight + 2 * Generations + 4),
          FCells(static_cast<size_t>((FWidth + 2) * (FHeight + 2)), 0) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // What lies beyond an edge that joins no other, and beyond an unbounded
    // side's border: dead, or under a B0 rule the background of the board.
    void SetBeyond(uint8_t State) { FBeyond = State; }
    // Inside cells from (0, 0); the border at -1 and Width or Height.
    uint8_t& At(int X, int Y) {
        return FCells[static_cast<size_t>((Y + 1) * (FWidth + 2) + X + 1)];
    }

    void Step(const TLifeRule& Rule) {
        FillBorder();
        std::vector<uint8_t> next(FCells.size(), 0);
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
                uint32_t index = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        index = (index << 1) | At(x + dx, y + dy);
                next[static_cast<size_t>((y + 1) * (FWidth + 2) + x + 1)] = Rule.Next(index);
            }
        FCells = std::move(next);
    }

private:
    // The border cell (X, Y) takes the state of this inside cell, or none.
    bool Source(int X, int Y, int& FromX, int& FromY) const {
        const int w = FWidth;
        const int h = FHeight;
        const bool side = X < 0 || X >= w;
        const bool end = Y < 0 || Y >= h;
        switch (FSurface.Kind) {
        case 'T':
            if ((side && FSurface.Width == 0) || (end && FSurface.Height == 0))
                return false;
            FromX = X;
            FromY = Y;
            if (end) {
                FromX -= (Y < 0 ? 1 : -1) * FSurface.HorizontalShift;
                FromY = Mod(Y, h);
            }
            if (FromX < 0 || FromX >= w) {
                FromY -= (FromX < 0 ? 1 : -1) * FSurface.VerticalShift;
                FromX = Mod(FromX, w);
            }
            FromX = Mod(FromX, w);
            FromY = Mod(FromY, h);
            return true;
        case 'K':
            FromX = X;
            FromY = Y;
            if (FSurface.TwistHorizontal) {
                if (end) {
                    FromX = w - 1 - X - FSurface.HorizontalShift;
                    FromY = Mod(Y, h);
                }
            } else if (side) {
                FromY = h - 1 - Y - FSurface.VerticalShift;
                FromX = Mod(X, w);
            }
            FromX = Mod(FromX, w);
            FromY = Mod(FromY, h);
            return true;
        case 'C':
        case 'S':
            if (side && end) {
                FromX = X < 0 ? 0 : w - 1;
                FromY = Y < 0 ? 0 : h - 1;
            } else if (FSurface.Kind == 'C') {
                FromX = end ? w - 1 - X : Mod(X, w);
                FromY = side ? h - 1 - Y : Mod(Y, h);
            } else if (end) {
                FromX = Y < 0 ? 0 : w - 1;
                FromY = X;
            } else {
                FromX = Y;
                FromY = X < 0 ? 0 : h - 1;
            }
            return true;
        default:
            return false;
        }
    }

    void FillBorder() {
        for (int y = -1; y <= FHeight; ++y)
            for (int x = -1; x <= FWidth; ++x) {
                if (x >= 0 && x < FWidth && y >= 0 && y < FHeight)
                    continue;
                int fromX = 0;
                int fromY = 0;
                At(x, y) = Source(x, y, fromX, fromY) ? At(fromX, fromY) : FBeyond;
            }
    }

    TSurface FSurface;
    int FWidth;
    int FHeight;
    std::vector<uint8_t> FCells;
    uint8_t FBeyond = 0;
};

const TSurface Surfaces[] = {
    {":P13,9", 'P', 13, 9, 0, 0, false},       {":P16,0", 'P', 16, 0, 0, 0, false},
    {":T13,9", 'T', 13, 9, 0, 0, false},       {":T16,10", 'T', 16, 10, 0, 0, false},
    {":T16+5,10", 'T', 16, 10, 5, 0, false},   {":T13-4,9", 'T', 13, 9, -4, 0, false},
    {":T13,10+3", 'T', 13, 10, 0, 3, false},   {":T0,9", 'T', 0, 9, 0, 0, false},
    {":T12,0", 'T', 12, 0, 0, 0, false},       {":K13*,9", 'K', 13, 9, 0, 0, true},
    {":K13,9*", 'K', 13, 9, 0, 0, false},      {":K14*+1,9", 'K', 14, 9, 1, 0, true},
    {":K13,10*+1", 'K', 13, 10, 0, 1, false},  {":C13,9", 'C', 13, 9, 0, 0, false},
    {":C16,10", 'C', 16, 10, 0, 0, false},     {":S11", 'S', 11, 11, 0, 0, false},
    {":S16", 'S', 16, 16, 0, 0, false},        {":T2,3", 'T', 2, 3, 0, 0, false},
    {":K1,2*+1", 'K', 1, 2, 0, 1, false},      {":C2,2", 'C', 2, 2, 0, 0, false},
    {":S1", 'S', 1, 1, 0, 0, false},           {":T200+7,130", 'T', 200, 130, 7, 0, false},
    {":K150*,140", 'K', 150, 140, 0, 0, true}, {":S130", 'S', 130, 130, 0, 0, false},
};

// A rule from a random table in which empty space stays empty, and the
// rules people run on grids.
TLifeRule RandomRule(std::mt19937& Random, int Index) {
    const char* const named[] = {"B3/S23", "B36/S23", "B2/S", "B3678/S34678", "B2-a/S12"};
    if (Index < 5)
        return TLifeRule::Parse(named[Index]);
    std::bitset<512> table;
    for (size_t bit = 1; bit < 512; ++bit)
        table.set(bit, Random() % 3 == 0);
    return TLifeRule::FromTable(table);
}

TEST_F(BoundedGrid, MatchesTheNaiveStepperOnEverySurface) {
    constexpr int Generations = 24;
    std::mt19937 random(2027);
    for (const TSurface& surface : Surfaces)
        for (int ruleIndex = 0; ruleIndex < 7; ++ruleIndex) {
            const TLifeRule plain = RandomRule(random, ruleIndex);
            const TLifeRule rule = TLifeRule::Parse(plain.Name() + surface.Suffix);
            const TGridShape& grid = rule.Grid();
            const int soupWidth = surface.Width != 0 ? surface.Width : 12;
            const int soupHeight = surface.Height != 0 ? surface.Height : 12;
            TNaiveGrid naive(surface, soupWidth, soupHeight, Generations);
            // The naive grid's (0, 0) in the field; an unbounded side has the soup in its middle.
            const int64_t left = surface.Width != 0 ? grid.Left() : -(naive.Width() / 2);
            const int64_t top = surface.Height != 0 ? grid.Top() : -(naive.Height() / 2);
            // One pass a generation and eight: the field steps by whole passes.
            TBlockUniverse single(1);
            TBlockUniverse eight(8);
            single.SetRule(rule);
            eight.SetRule(rule);
            const int offsetX = (naive.Width() - soupWidth) / 2;
            const int offsetY = (naive.Height() - soupHeight) / 2;
            for (int y = 0; y < soupHeight; ++y)
                for (int x = 0; x < soupWidth; ++x)
                    if (random() % 5 < 2) {
                        naive.At(x + offsetX, y + offsetY) = 1;
                        single.SetCell(left + x + offsetX, top + y + offsetY, true);
                        eight.SetCell(left + x + offsetX, top + y + offsetY, true);
                    }
            for (int generation = 1; generation <= Generations; ++generation) {
                naive.Step(rule);
                single.Step(1);
                if (generation % 8 == 0 || generation == Generations)
                    eight.Step(generation % 8 == 0 ? 8 : generation % 8);
                uint64_t population = 0;
                for (int y = 0; y < naive.Height(); ++y)
                    for (int x = 0; x < naive.Width(); ++x) {
                        population += naive.At(x, y);
                        ASSERT_EQ(single.Cell(left + x, top + y), naive.At(x, y) != 0)
                            << rule.Name() << " generation " << generation << " at " << x << ","
                            << y;
                    }
                ASSERT_EQ(single.Population(), population) << rule.Name() << " " << generation;
                if (eight.Generation() == generation) {
                    ASSERT_EQ(eight.Population(), population) << rule.Name() << " " << generation;
                }
            }
            for (int y = 0; y < naive.Height(); ++y)
                for (int x = 0; x < naive.Width(); ++x)
                    ASSERT_EQ(eight.Cell(left + x, top + y), naive.At(x, y) != 0) << rule.Name();
        }
}

// B0 rules on every surface: the naive grid runs the board itself under the
// rule, beyond a plane's edge the background the cells kept stand for (as
// bgolly keeps them, RulePhases.h), and the field's cells are the board, or
// its inverse at a generation kept inverted.
TEST_F(BoundedGrid, RunsB0RulesAsTheBoardOrItsInverse) {
    constexpr int Generations = 12;
    std::mt19937 random(31);
    for (const TSurface& surface : Surfaces)
        for (const char* name : {"B0123478/S34678", "B03/S23", "B013568/S01", "B0/S8"}) {
            const TLifeRule rule = TLifeRule::Parse(std::string(name) + surface.Suffix);
            const TRulePhases phases(rule);
            const TGridShape& grid = rule.Grid();
            const int soupWidth = surface.Width != 0 ? surface.Width : 12;
            const int soupHeight = surface.Height != 0 ? surface.Height : 12;
            TNaiveGrid naive(surface, soupWidth, soupHeight, Generations);
            const int64_t left = surface.Width != 0 ? grid.Left() : -(naive.Width() / 2);
            const int64_t top = surface.Height != 0 ? grid.Top() : -(naive.Height() / 2);
            const auto kept = [&](int Generation) -> uint8_t {
                return phases.Inverted(Generation) ? 1 : 0;
            };
            TBlockUniverse universe;
            universe.SetRule(rule);
            const int offsetX = (naive.Width() - soupWidth) / 2;
            const int offsetY = (naive.Height() - soupHeight) / 2;
            for (int y = 0; y < naive.Height(); ++y)
                for (int x = 0; x < naive.Width(); ++x) {
                    const bool inSoup = x >= offsetX && x < offsetX + soupWidth && y >= offsetY &&
                                        y < offsetY + soupHeight;
                    const bool live = inSoup && random() % 5 < 2;
                    naive.At(x, y) = static_cast<uint8_t>(live ? 1 - kept(0) : kept(0));
                    if (live)
                        universe.SetCell(left + x, top + y, true);
                }
            for (int generation = 1; generation <= Generations; ++generation) {
                naive.SetBeyond(kept(generation - 1));
                naive.Step(rule);
                universe.Step(1);
                for (int y = 0; y < naive.Height(); ++y)
                    for (int x = 0; x < naive.Width(); ++x)
                        ASSERT_EQ(universe.Cell(left + x, top + y),
                                  naive.At(x, y) != kept(generation))
                            << rule.Name() << " generation " << generation << " at " << x << ","
                            << y;
            }
        }
}

// Soups of the grid's size, placed as bgolly places a file (its top left
// cell at minus half its size), run by bgolly 3.3 ("bgolly -m 25 -o out.rle
// soup.rle", the soup an RLE file with "rule = " the rule); the results as
// bgolly wrote them, cut to their bounding box.
struct TPeerResult {
    const char* Rule;
    int Generations;
    std::vector<std::string> Soup;
    std::vector<std::string> Result;
};

const TPeerResult PeerResults[] = {
    {"B3/S23:T12+5,10",
     25,
     {"oo.oo.oooo.o", "o.o...oooo..", ".o..o....o.o", ".oo.o.......", ".ooooo..o...",
      "....o.o.ooo.", "oo..o...oooo", "o..o...o...o", "oo.o.o..o..o", "o.o.oo...o.o"},
     {".oooooo.....", "...o...o....", "oo.o...o....", "....o.......", "............",
      "............", "............", "o...........", "o.........oo", ".........o.."}},
    {"B3/S23:T12,10-3",
     25,
     {"o..o...ooo.o", "........oooo", "o.o...o.oooo", ".......oo.o.", ".oo..o..oo..",
      "oo.o..o.o.o.", ".o....oo....", "...o....o...", "o.oo...o....", "o.o...o....o"},
     {"o......o....", "...........o", "ooo........o", "........oo.o", "..o......oo.",
      "oo.......ooo", "..........oo", "............", ".........o.o", "o.......o.oo"}},
    {"B3/S23:K12*,10",
     25,
     {"o.o.....oo.o", ".o.......oo.", ".o..ooo...oo", ".o......oo.o", "o..oo..o....",
      "oo.o...o..oo", ".o.oo.o.....", "oo..o.....oo", "ooo...oooo..", "o.o.oo...ooo"},
     {"..........o.", "o........o.o", ".........o.o", ".........o..", "........o...",
      "......ooo...", ".....o.o....", ".....oo.o...", "......o.o..."}},
    {"B3/S23:K12,10*+1",
     25,
     {"oo.o.....ooo", ".....o...ooo", ".o...o...o..", "o.oo.oooooo.", "o.o.o....o..",
      "...o.o.o.ooo", ".oo.oo...ooo", "oo.oo....o.o", "o...o..oo.o.", "o...o....o.o"},
     {"..o.oooo", "ooo..ooo", "oooo.o..", "..o.o...", ".oo.oo..", "..o.o...", "..o..o..",
      "...o.o..", "..oo.oo.", "...o.o.."}},
    {"B3/S23:C12,10",
     25,
     {"oo...oo....o", "o....oooo.o.", ".o...o...ooo", ".o...oooo..o", "o......ooo.o",
      ".oo.....o...", "o..o......oo", "o......oo...", "o...o...o..o", "ooo..oo.o..o"},
     {".....o...o..", "....o.o.....", "...oo.o.....", "o..oo.......", "....ooo.....",
      "...........o", "............", "...........o"}},
    {"B3/S23:S11",
     25,
     {"o...oo....o", "..o.....o..", "o..o...oo..", "..oo....o..", ".o.o.o.o.o.", "o.oo..o...o",
      ".ooo...oo.o", ".o..o..oo.o", "o..o.ooo...", ".o.oooo.o.o", "oo.o..o.ooo"},
     {"...oo......", ".o...o.....", "oo..oo.....", ".o.oo....oo", "oo.o.......", ".o.......oo",
      "...........", "..........o", "....ooo...o", "....ooo.o..", "...o....o.."}},
    {"B36/S23:P12,10",
     25,
     {"o.o.o..o.o.o", "..o......oo.", "..oo.....ooo", ".o.o.....oo.", ".oo..oo...oo",
      "ooo..o...o..", "o.o......o..", "........o...", "........o.o.", "oooo.oo.o..o"},
     {".oo.......", ".oo.......", "....ooo...", "..ooooo...", ".ooooo.oo.", "o.o....oo.",
      "o.......o.", "o.o.o.....", "o...o...oo", ".o.o......"}},
    {"B3/S23:T0,10",
     25,
     {"oo..o.oo.ooo", ".oo....oo.oo", ".....o.oo...", "o...o.oo.oo.", "oo...o.o.o.o",
      "ooo.o...oo..", "o.......o.o.", "oo.o....o..o", "o...oo.....o", "o.o..o.o.o.o"},
     {"...........oo....", "..........o..o...", "oo.........oo....", "oo...............",
      "...............oo", "...............oo"}},
};

TEST_F(BoundedGrid, GivesBgollysResults) {
    for (const TPeerResult& peer : PeerResults) {
        TBlockUniverse universe;
        universe.SetRule(TLifeRule::Parse(peer.Rule));
        const auto width = static_cast<int64_t>(peer.Soup[0].size());
        const auto height = static_cast<int64_t>(peer.Soup.size());
        for (int64_t y = 0; y < height; ++y)
            for (int64_t x = 0; x < width; ++x)
                if (peer.Soup[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'o')
                    universe.SetCell(x - width / 2, y - height / 2, true);
        universe.Step(peer.Generations);
        TCellArea box{};
        ASSERT_TRUE(universe.BoundingBox(box)) << peer.Rule;
        std::vector<std::string> result;
        for (int64_t y = box.Top; y <= box.Bottom; ++y) {
            std::string row;
            for (int64_t x = box.Left; x <= box.Right; ++x)
                row += universe.Cell(x, y) ? 'o' : '.';
            result.push_back(row);
        }
        EXPECT_EQ(result, peer.Result) << peer.Rule;
    }
}

// Cells beyond the grid: a new grid drops them, writes there are refused,
// the board is the grid.
TEST_F(BoundedGrid, KeepsNoCellBeyondTheGrid) {
    TBlockUniverse universe;
    for (const auto& [x, y] : {std::pair{-6, -5}, {5, 4}, {6, 0}, {0, -6}, {300, 300}, {0, 0}})
        universe.SetCell(x, y, true);
    universe.SetRule(TLifeRule::Parse("B3/S23:T12,10"));
    EXPECT_EQ(universe.Population(), 3u);
    EXPECT_TRUE(universe.Cell(-6, -5));
    EXPECT_TRUE(universe.Cell(5, 4));
    const TCellArea board = universe.Board();
    EXPECT_EQ(board.Left, -6);
    EXPECT_EQ(board.Top, -5);
    EXPECT_EQ(board.Right, 5);
    EXPECT_EQ(board.Bottom, 4);
    EXPECT_THROW(universe.SetCell(6, 0, true), TQuorvanError);
    EXPECT_THROW(universe.SetRun(3, 0, 4, true), TQuorvanError);
    const auto fill = [](int64_t, uint8_t* Bits) { Bits[0] = 0xFF; };
    EXPECT_THROW(universe.SetRowBitsWithin({3, 0, 6, 0}, fill), TQuorvanError);
    EXPECT_THROW(universe.SetRowBitsWithin({0, -6, 3, 0}, fill), TQuorvanError);
    EXPECT_EQ(universe.Population(), 3u);

    universe.SetRule(TLifeRule::Parse("B3/S23:T0,4"));
    EXPECT_EQ(universe.Board().Top, -2);
    EXPECT_EQ(universe.Board().Left, int64_t{INT32_MIN});
    universe.SetCell(100000, 1, true);
    EXPECT_EQ(universe.Population(), 2u);
}

// HashLife cannot fill a grid's edge a generation at a time: it refuses,
// and a run that would choose it stays with the block field.
TEST_F(BoundedGrid, RunsWithTheBlockEngineAlone) {
    const TLifeRule torus = TLifeRule::Parse("B3/S23:T8,8");
    THashLifeUniverse universe;
    try {
        universe.SetRule(torus);
        ADD_FAILURE() << "HashLife took a bounded grid";
    } catch (const TQuorvanError& error) {
        EXPECT_STREQ(error.what(), "HashLife runs the unbounded board only; the rule B3/S23:T8,8 "
                                   "on its bounded grid runs with the block engine");
    }
    EXPECT_TRUE(universe.Rule().IsConway());

    // A glider on an 8 x 8 torus is back where it started after 32 generations.
    for (const TLifeAlgorithm algorithm : {laAuto, laHash}) {
        TEngineRun run(algorithm, 8);
        run.SetRule(torus);
        for (const auto& [x, y] : {std::pair{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}})
            run.Field().SetCell(x, y, 1);
        if (algorithm == laHash) {
            EXPECT_THROW(run.Run(4), TQuorvanError);
            continue;
        }
        run.Run(32 * 1000);
        EXPECT_EQ(run.HashGenerations(), 0);
        EXPECT_EQ(run.Rule().Name(), "B3/S23:T8,8");
        EXPECT_EQ(run.Population(), 5u);
        const TInfiniteLifeField& field = run.ResultField();
        for (const auto& [x, y] : {std::pair{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}) {
            uint8_t cell = 0;
            field.ReadRowSpan(&cell, x, y, 1);
            EXPECT_EQ(cell & 0x80, 0x80) << x << "," << y;
        }
    }
}

} // namespace
