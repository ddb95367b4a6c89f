// The population plot's geometry: generations across and back, the
// population axis linear and logarithmic with a round top, the ticks
// along both axes, and the axis labels.
#include "PlotScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

const TPlotRect Area{40, 10, 200, 100};

} // namespace

TEST(PlotScale, GenerationsAcrossAndBack) {
    const TPlotScale scale(1000, 3000, 50, false, Area);
    for (const auto& [generation, x] :
         std::vector<std::pair<int64_t, double>>{{1000, 40}, {2000, 140}, {3000, 240}, {1500, 90}})
        EXPECT_DOUBLE_EQ(scale.X(generation), x) << generation;
    for (const auto& [x, generation] : std::vector<std::pair<double, int64_t>>{
             {40, 1000}, {140, 2000}, {240, 3000}, {0, 1000}, {500, 3000}, {41, 1010}})
        EXPECT_EQ(scale.GenerationAt(x), generation) << x;
    // One generation alone, and a span past int64_t's reach, stay finite.
    EXPECT_DOUBLE_EQ(TPlotScale(7, 7, 1, false, Area).X(7), 40);
    const TPlotScale widest(INT64_MIN, INT64_MAX, 1, false, Area);
    EXPECT_DOUBLE_EQ(widest.X(INT64_MAX), 240);
    EXPECT_EQ(widest.GenerationAt(40), INT64_MIN);
}

TEST(PlotScale, PopulationAxisEndsAtARoundValue) {
    struct TCase {
        uint64_t Most;
        bool Logarithmic;
        uint64_t Top;
    };
    for (const TCase& axis :
         {TCase{0, false, 1}, TCase{7, false, 8}, TCase{100, false, 100}, TCase{101, false, 150},
          TCase{123456, false, 150000}, TCase{0, true, 1}, TCase{7, true, 10},
          TCase{100, true, 100}, TCase{101, true, 1000},
          TCase{UINT64_MAX, true, 10000000000000000000ULL}}) {
        SCOPED_TRACE(testing::Message() << axis.Most << (axis.Logarithmic ? " log" : " linear"));
        const TPlotScale scale(0, 10, axis.Most, axis.Logarithmic, Area);
        EXPECT_EQ(scale.Top(), axis.Top);
        EXPECT_DOUBLE_EQ(scale.Y(0), 110);
        EXPECT_DOUBLE_EQ(scale.Y(scale.Top()), 10);
        // Higher counts higher up.
        EXPECT_LT(scale.Y(axis.Most), scale.Y(0) + (axis.Most == 0 ? 1 : 0));
    }
}

TEST(PlotScale, LogarithmicAxisGivesEachDecadeTheSameHeight) {
    const TPlotScale scale(0, 10, 9000, true, Area);
    ASSERT_EQ(scale.Top(), 10000u);
    // A quarter of the height each, but for the one cell added to keep 0 on the axis.
    for (const uint64_t low : {100, 1000})
        EXPECT_NEAR(scale.Y(low) - scale.Y(low * 10), 25, 0.2) << low;
    // Linearly, 10 and 100 lie almost together at the bottom.
    const TPlotScale linear(0, 10, 9000, false, Area);
    EXPECT_LT(linear.Y(10) - linear.Y(100), 2);
}

TEST(PlotScale, TicksAreRoundAndWithinTheAxes) {
    const TPlotScale linear(0, 10, 123456, false, Area);
    EXPECT_EQ(linear.PopulationTicks(5), (std::vector<uint64_t>{0, 50000, 100000, 150000}));
    const TPlotScale logarithmic(0, 10, 123456, true, Area);
    EXPECT_EQ(logarithmic.PopulationTicks(10),
              (std::vector<uint64_t>{0, 1, 10, 100, 1000, 10000, 100000, 1000000}));
    // Too many decades: every second one.
    EXPECT_EQ(logarithmic.PopulationTicks(3), (std::vector<uint64_t>{0, 1, 100, 10000, 1000000}));
    struct TCase {
        int64_t First;
        int64_t Last;
        std::vector<int64_t> Ticks;
    };
    for (const TCase& across :
         {TCase{0, 1000, {0, 200, 400, 600, 800, 1000}},
          TCase{130, 1000, {200, 400, 600, 800, 1000}}, TCase{5, 9, {5, 6, 7, 8, 9}},
          TCase{-30, 30, {-20, 0, 20}}, TCase{7, 7, {7}}}) {
        SCOPED_TRACE(testing::Message() << across.First << " to " << across.Last);
        EXPECT_EQ(TPlotScale(across.First, across.Last, 1, false, Area).GenerationTicks(5),
                  across.Ticks);
    }
}

TEST(PlotScale, RoundStepsAndAxisTexts) {
    for (const auto& [rough, step] : std::vector<std::pair<uint64_t, uint64_t>>{
             {0, 1}, {1, 1}, {2, 2}, {3, 5}, {6, 10}, {11, 20}, {250, 500}, {5000, 5000}})
        EXPECT_EQ(RoundStep(rough), step) << rough;
    for (const auto& [value, text] :
         std::vector<std::pair<uint64_t, std::string>>{{0, "0"},
                                                       {9999, "9999"},
                                                       {10000, "10k"},
                                                       {12345, "12.3k"},
                                                       {250000, "250k"},
                                                       {999999, "1M"},
                                                       {1500000, "1.5M"},
                                                       {2000000000, "2G"},
                                                       {UINT64_MAX, "18.4E"}})
        EXPECT_EQ(AxisText(value), text) << value;
}
