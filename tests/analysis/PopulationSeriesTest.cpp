// The window's population series: that it samples only when due, spacing
// its samples evenly and halving its resolution when full; that a sample
// holds the generation's own count and box; that going back cuts off what
// followed; the nearest sample; and the CSV as quorvan-cli writes it.
#include "PopulationSeries.h"
#include "AnalysisSupport.h"
#include "PopulationCsv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const char* const RPentomino = "b2o$2o$bo!";

// Offers every generation from 0 to Last of Picture's run, measuring only
// when due, as the window does; returns how many times it measured.
int64_t OfferRun(TPopulationSeries& Series, const char* Picture, int64_t Last) {
    auto universe = Drawn(Picture);
    int64_t measured = 0;
    for (int64_t generation = 0; generation <= Last; ++generation) {
        if (Series.Due(generation)) {
            Series.Add(SampleOf(generation, *universe));
            ++measured;
        }
        universe->Step(1);
    }
    return measured;
}

std::vector<int64_t> Generations(const TPopulationSeries& Series) {
    std::vector<int64_t> generations;
    for (const TPopulationSample& sample : Series.Samples())
        generations.push_back(sample.Generation);
    return generations;
}

} // namespace

TEST(PopulationSeries, SamplesEvenlyAndHalvesWhenFull) {
    struct TCase {
        size_t Capacity;
        int64_t Last;
        int64_t Interval; // once the run is offered
    };
    for (const TCase& run : {TCase{4, 2, 1}, TCase{4, 3, 1}, TCase{4, 4, 2}, TCase{4, 9, 4},
                             TCase{64, 1000, 16}, TCase{2048, 3000, 2}}) {
        SCOPED_TRACE(testing::Message() << run.Capacity << " samples to " << run.Last);
        TPopulationSeries series(run.Capacity);
        const int64_t measured = OfferRun(series, RPentomino, run.Last);
        EXPECT_EQ(series.Interval(), run.Interval);
        EXPECT_LE(series.Samples().size(), run.Capacity);
        // Samples from 0 at every multiple of the interval up to the last offered.
        std::vector<int64_t> expected;
        for (int64_t generation = 0; generation <= run.Last; generation += run.Interval)
            expected.push_back(generation);
        EXPECT_EQ(Generations(series), expected);
        // Counted only when due: a store's worth, then half a store's worth
        // at each coarser resolution, never once per generation.
        int64_t halvings = 0;
        for (int64_t interval = run.Interval; interval > 1; interval /= 2)
            ++halvings;
        const auto capacity = static_cast<int64_t>(run.Capacity);
        EXPECT_LE(measured, capacity + capacity / 2 * halvings);
    }
}

TEST(PopulationSeries, SamplesHoldTheirGenerationsCountAndBox) {
    TPopulationSeries series(64);
    OfferRun(series, RPentomino, 1200);
    ASSERT_GT(series.Samples().size(), size_t{30});
    auto check = Drawn(RPentomino);
    for (const TPopulationSample& sample : series.Samples()) {
        check->Step(sample.Generation - check->Generation());
        TCellArea box{};
        ASSERT_TRUE(check->BoundingBox(box));
        EXPECT_EQ(sample.Population, check->Population()) << sample.Generation;
        EXPECT_EQ(sample.Width, box.Right - box.Left + 1) << sample.Generation;
        EXPECT_EQ(sample.Height, box.Bottom - box.Top + 1) << sample.Generation;
    }
    EXPECT_EQ(series.MostPopulation(), [&] {
        uint64_t most = 0;
        for (const TPopulationSample& sample : series.Samples())
            most = std::max(most, sample.Population);
        return most;
    }());
    EXPECT_GT(series.MostPopulation(), series.Samples().front().Population);
}

TEST(PopulationSeries, GoingBackCutsOffWhatFollowed) {
    struct TCase {
        int64_t Back;
        std::vector<int64_t> Kept;
    };
    for (const TCase& back :
         {TCase{5, {0, 1, 2, 3, 4, 5}}, TCase{9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, TCase{0, {0}},
          TCase{-4, {-4}}}) {
        SCOPED_TRACE(back.Back);
        TPopulationSeries series(64);
        for (int64_t generation = 0; generation <= 9; ++generation)
            series.Add({generation, 10, 1, 1});
        ASSERT_TRUE(series.Due(back.Back));
        // An edit at that generation: another count replaces the old one.
        series.Add({back.Back, 99, 3, 2});
        EXPECT_EQ(Generations(series), back.Kept);
        EXPECT_EQ(series.Samples().back(), (TPopulationSample{back.Back, 99, 3, 2}));
    }
}

TEST(PopulationSeries, DueOnlyAnIntervalOnOrBack) {
    TPopulationSeries series(4);
    EXPECT_TRUE(series.Due(100));
    for (int64_t generation = 0; generation < 5; ++generation)
        series.Add({generation, 1, 1, 1});
    ASSERT_EQ(series.Interval(), 2);
    const int64_t last = series.Samples().back().Generation;
    for (const auto& [generation, due] : std::vector<std::pair<int64_t, bool>>{
             {last + 1, false}, {last + 2, true}, {last + 50, true}, {last, true}, {0, true}})
        EXPECT_EQ(series.Due(generation), due) << generation;
    series.Clear();
    EXPECT_TRUE(series.Samples().empty());
    EXPECT_EQ(series.Interval(), 1);
}

TEST(PopulationSeries, NearestSample) {
    TPopulationSeries series;
    EXPECT_EQ(series.Nearest(5), nullptr);
    for (const int64_t generation : {0, 10, 20})
        series.Add({generation, static_cast<uint64_t>(generation + 1), 1, 1});
    for (const auto& [wanted, nearest] : std::vector<std::pair<int64_t, int64_t>>{{-3, 0},
                                                                                  {0, 0},
                                                                                  {4, 0},
                                                                                  {5, 0},
                                                                                  {6, 10},
                                                                                  {15, 10},
                                                                                  {16, 20},
                                                                                  {25, 20},
                                                                                  {INT64_MAX, 20},
                                                                                  {INT64_MIN, 0}}) {
        ASSERT_NE(series.Nearest(wanted), nullptr);
        EXPECT_EQ(series.Nearest(wanted)->Generation, nearest) << wanted;
    }
}

TEST(PopulationSeries, CsvIsTheCommandLinesFormat) {
    // A lone cell dies at once: the second row has no box.
    for (const char* picture : {RPentomino, "o!"}) {
        SCOPED_TRACE(picture);
        TPopulationSeries series;
        OfferRun(series, picture, 3);
        auto universe = Drawn(picture);
        std::string expected = PopulationCsvHeader();
        for (int64_t generation = 0; generation <= 3; ++generation, universe->Step(1)) {
            TCellArea box{};
            const bool live = universe->BoundingBox(box);
            expected += PopulationCsvRow(generation, universe->Population(), live ? &box : nullptr);
        }
        EXPECT_EQ(series.Csv(), expected);
    }
}
