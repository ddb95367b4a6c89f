#include "StatusText.h"

#include <cstdio>
#include <limits>

namespace {

// Wide enough for a 64-bit generation times 1000.
__extension__ typedef __int128 TInt128;
__extension__ typedef unsigned __int128 TUInt128;

template <typename... TArgs> std::string Format(const char* Pattern, TArgs... Args) {
    char text[128];
    std::snprintf(text, sizeof text, Pattern, Args...);
    return text;
}

// The decimal text of a 128-bit number, right-aligned in Width.
std::string DecimalText(TInt128 Value, size_t Width) {
    const bool negative = Value < 0;
    auto magnitude = static_cast<TUInt128>(negative ? -Value : Value);
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        text.insert(text.begin(), '-');
    if (text.size() < Width)
        text.insert(0, Width - text.size(), ' ');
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

std::string RuleStatusText(const std::string& RuleName, bool Inverted) {
    return " Rule: " + RuleName + (Inverted ? " (inverted)" : "");
}

std::string SpeedText(int64_t Generation, int32_t CalcTime) {
    if (CalcTime <= 10)
        return " Gen/sec: 0.0";
    const TInt128 rate = static_cast<TInt128>(Generation) * 1000 / (CalcTime / 10);
    return " Gen/sec: " + DecimalText(rate / 10, 6) + "." + DecimalText(rate % 10, 1);
}

std::array<std::string, spCount> StatusTexts(int32_t CursorX, int32_t CursorY, int64_t Fishes,
                                             int64_t Generation, int32_t CalcTime) {
    return {Format("%7d : %7d", CursorX, CursorY),
            Format(" Fishes: %7lld", static_cast<long long>(Fishes)),
            Format(" Generation: %6lld", static_cast<long long>(Generation)),
            CalcTimeText(CalcTime), SpeedText(Generation, CalcTime)};
}

std::array<std::string, spCount> WidestStatusTexts() {
    using TInt32 = std::numeric_limits<int32_t>;
    std::array<std::string, spCount> texts =
        StatusTexts(TInt32::min(), TInt32::min(), TInt32::max(),
                    std::numeric_limits<int64_t>::max(), TInt32::max());
    texts[spSpeed].clear();
    return texts;
}
