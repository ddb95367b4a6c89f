// The cells' hash of the universe interface: the sum it is defined as,
// counted cell by cell, on both engines; the same for every translate of a
// pattern; and HashLife's hash kept per node the same as the one made from
// the runs, generation after generation, across collections of its store.
#include "CellsHash.h"
#include "BlockUniverse.h"
#include "HashLifeUniverse.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using TCells = std::vector<std::pair<int64_t, int64_t>>;

// The definition, one cell at a time.
uint64_t ReferenceHash(const TCells& Cells) {
    int64_t left = INT64_MAX;
    int64_t top = INT64_MAX;
    for (const auto& [x, y] : Cells) {
        left = std::min(left, x);
        top = std::min(top, y);
    }
    uint64_t sum = 0;
    for (const auto& [x, y] : Cells)
        sum += HashPower(CellsHashX, static_cast<uint64_t>(x - left)) *
               HashPower(CellsHashY, static_cast<uint64_t>(y - top));
    return sum;
}

TCells Moved(const TCells& Cells, int64_t Dx, int64_t Dy) {
    TCells moved;
    for (const auto& [x, y] : Cells)
        moved.emplace_back(x + Dx, y + Dy);
    return moved;
}

TCells Run(int64_t X, int64_t Y, int64_t Length) {
    TCells cells;
    for (int64_t i = 0; i < Length; ++i)
        cells.emplace_back(X + i, Y);
    return cells;
}

const std::vector<std::pair<const char*, TCells>> Patterns = {
    {"one cell", {{0, 0}}},
    {"glider", {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
    {"a run of 300 across leaves", Run(-150, 3, 300)},
    {"far apart", {{-70, -9}, {64, 200}, {7, 7}}},
};

struct TEngine {
    const char* Name;
    std::function<std::unique_ptr<TLifeUniverse>()> Make;
};
const TEngine Engines[] = {
    {"block", [] { return std::make_unique<TBlockUniverse>(); }},
    {"HashLife", [] { return std::make_unique<THashLifeUniverse>(); }},
};

} // namespace

TEST(CellsHash, IsTheSumOverTheCellsFromTheBoxCorner) {
    BuildKernelTables();
    for (const TEngine& engine : Engines) {
        auto empty = engine.Make();
        uint64_t untouched = 42;
        EXPECT_FALSE(empty->CellsHash(untouched)) << engine.Name;
        EXPECT_EQ(untouched, 42u);
        for (const auto& [name, cells] : Patterns) {
            SCOPED_TRACE(std::string(engine.Name) + ", " + name);
            auto universe = engine.Make();
            for (const auto& [x, y] : cells)
                universe->SetCell(x, y, true);
            uint64_t hash = 0;
            ASSERT_TRUE(universe->CellsHash(hash));
            EXPECT_EQ(hash, ReferenceHash(cells));
        }
    }
}

TEST(CellsHash, EveryTranslateSharesItAndOtherPatternsDoNot) {
    const TCells& glider = Patterns[1].second;
    const uint64_t expected = ReferenceHash(glider);
    // Moves across HashLife's root centre and far out along both axes.
    for (const auto& [dx, dy] : std::vector<std::pair<int64_t, int64_t>>{
             {-1, -1}, {5, -300}, {1 << 20, 3}, {-(int64_t{1} << 40), int64_t{1} << 41}}) {
        THashLifeUniverse universe;
        for (const auto& [x, y] : Moved(glider, dx, dy))
            universe.SetCell(x, y, true);
        uint64_t hash = 0;
        ASSERT_TRUE(universe.CellsHash(hash));
        EXPECT_EQ(hash, expected) << dx << " " << dy;
    }
    for (size_t first = 0; first < Patterns.size(); ++first)
        for (size_t second = first + 1; second < Patterns.size(); ++second)
            EXPECT_NE(ReferenceHash(Patterns[first].second),
                      ReferenceHash(Patterns[second].second));
}

TEST(CellsHash, HashLifeKeepsItRightAlongARunAndAcrossCollections) {
    BuildKernelTables();
    // A small budget: the store collects several times in the run.
    THashLifeUniverse universe(int64_t{1} << 20);
    std::mt19937 random(5);
    std::bernoulli_distribution live(0.45);
    for (int64_t y = 0; y < 48; ++y)
        for (int64_t x = 0; x < 48; ++x)
            if (live(random))
                universe.SetCell(x, y, true);
    for (int generation = 0; generation < 1500; ++generation) {
        uint64_t kept = 0;
        uint64_t made = 0;
        const bool liveKept = universe.CellsHash(kept);
        ASSERT_EQ(liveKept, universe.TLifeCells::CellsHash(made)) << generation;
        ASSERT_EQ(kept, made) << generation;
        universe.Step(1);
    }
    EXPECT_GT(universe.Store().Collections(), 0);
}
