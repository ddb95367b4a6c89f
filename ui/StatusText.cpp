#include "StatusText.h"

#include <cstdio>

namespace {

template <typename... TArgs> std::string Format(const char* Pattern, TArgs... Args) {
    char text[128];
    std::snprintf(text, sizeof text, Pattern, Args...);
    return text;
}

} // namespace

std::string CalcTimeText(int32_t CalcTime) {
    int32_t seconds = CalcTime / 1000;
    int32_t minutes = seconds / 60;
    const int32_t hours = minutes / 60;
    const int32_t tenths = (CalcTime % 1000) / 100;
    seconds %= 60;
    minutes %= 60;
    return Format(" Calc Time: %2.1d:%2.2d:%2.2d.%1.1d", hours, minutes, seconds, tenths);
}

std::string SpeedText(int32_t Generation, int32_t CalcTime) {
    if (CalcTime <= 10)
        return " Gen/sec: 0.0";
    const int64_t rate = static_cast<int64_t>(Generation) * 1000 / (CalcTime / 10);
    return Format(" Gen/sec: %6lld.%1lld", static_cast<long long>(rate / 10),
                  static_cast<long long>(rate % 10));
}

std::array<std::string, spCount> StatusTexts(int32_t CursorX, int32_t CursorY, int32_t Fishes,
                                             int32_t Generation, int32_t CalcTime) {
    return {Format("%7d : %7d", CursorX, CursorY), Format(" Fishes: %7d", Fishes),
            Format(" Generation: %6d", Generation), CalcTimeText(CalcTime),
            SpeedText(Generation, CalcTime)};
}
