#include "PlotScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint64_t LargestPowerOfTen = 10000000000000000000ULL;

uint64_t NextPowerOfTen(uint64_t Value) {
    uint64_t power = 1;
    while (power < Value && power < LargestPowerOfTen)
        power *= 10;
    return power;
}

double Log(uint64_t Population) {
    return std::log10(1.0 + static_cast<double>(Population));
}

} // namespace

uint64_t RoundStep(uint64_t Rough) {
    for (uint64_t power = 1;; power *= 10) {
        for (const uint64_t factor : {1, 2, 5})
            if (power * factor >= Rough)
                return power * factor;
        if (power >= LargestPowerOfTen / 10)
            return LargestPowerOfTen;
    }
}

TPlotScale::TPlotScale(int64_t First, int64_t Last, uint64_t Most, bool Logarithmic,
                       const TPlotRect& Area)
    : FFirst(First), FWidth(static_cast<uint64_t>(Last) - static_cast<uint64_t>(First)),
      FSpan(std::max(1.0, static_cast<double>(FWidth))), FLogarithmic(Logarithmic), FArea(Area) {
    const uint64_t most = std::max<uint64_t>(Most, 1);
    if (FLogarithmic) {
        FTop = NextPowerOfTen(most);
        FStep = 0;
        return;
    }
    FStep = RoundStep((most + 3) / 4);
    const uint64_t steps = most / FStep + (most % FStep != 0 ? 1 : 0);
    FTop = steps > std::numeric_limits<uint64_t>::max() / FStep ? most : steps * FStep;
}

double TPlotScale::X(int64_t Generation) const {
    const auto offset =
        static_cast<double>(static_cast<uint64_t>(Generation) - static_cast<uint64_t>(FFirst));
    return FArea.Left + offset / FSpan * FArea.Width;
}

double TPlotScale::Height(uint64_t Population) const {
    if (FLogarithmic)
        return Log(Population) / Log(FTop);
    return static_cast<double>(Population) / static_cast<double>(FTop);
}

double TPlotScale::Y(uint64_t Population) const {
    return FArea.Top + FArea.Height * (1.0 - Height(Population));
}

int64_t TPlotScale::GenerationAt(double X) const {
    const double share = std::clamp((X - FArea.Left) / FArea.Width, 0.0, 1.0);
    const auto offset = static_cast<uint64_t>(std::llround(share * FSpan));
    return static_cast<int64_t>(static_cast<uint64_t>(FFirst) + offset);
}

std::vector<int64_t> TPlotScale::GenerationTicks(int Count) const {
    const uint64_t span = FWidth;
    const auto step = static_cast<int64_t>(std::min<uint64_t>(
        RoundStep(std::max<uint64_t>(1, span / std::max(Count, 1))), uint64_t{1} << 62));
    // The first multiple of the step at or after the first generation.
    int64_t remainder = FFirst % step;
    if (remainder < 0)
        remainder += step;
    std::vector<int64_t> ticks;
    const auto step64 = static_cast<uint64_t>(step);
    for (uint64_t offset = remainder == 0 ? 0 : step64 - static_cast<uint64_t>(remainder);
         offset <= span; offset += step64) {
        ticks.push_back(static_cast<int64_t>(static_cast<uint64_t>(FFirst) + offset));
        if (span - offset < step64)
            break;
    }
    return ticks;
}

std::vector<uint64_t> TPlotScale::PopulationTicks(int Count) const {
    std::vector<uint64_t> ticks{0};
    if (!FLogarithmic) {
        for (uint64_t value = FStep; value <= FTop && value >= FStep; value += FStep)
            ticks.push_back(value);
        return ticks;
    }
    // Decades; every second or further one when there are too many.
    int decades = 0;
    for (uint64_t power = 1; power < FTop; power *= 10)
        ++decades;
    const int every = std::max(1, (decades + Count - 1) / std::max(Count, 1));
    uint64_t power = 1;
    for (int decade = 0; decade <= decades; ++decade, power *= 10) {
        if (decade % every == 0)
            ticks.push_back(power);
        if (decade == decades)
            break;
    }
    return ticks;
}

std::string AxisText(uint64_t Value) {
    if (Value < 10000)
        return std::to_string(Value);
    const char* const suffixes = "kMGTPE";
    double scaled = static_cast<double>(Value);
    int index = -1;
    while (index < 5 && std::round(scaled * 10) / 10 >= 1000) {
        scaled /= 1000;
        ++index;
    }
    const double tenths = std::round(scaled * 10) / 10;
    std::string text = std::to_string(static_cast<uint64_t>(tenths));
    const auto tenth = static_cast<int>(std::llround(tenths * 10)) % 10;
    if (tenth != 0 && tenths < 100) {
        text += '.';
        text += static_cast<char>('0' + tenth);
    }
    text += suffixes[index];
    return text;
}
