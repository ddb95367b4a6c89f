#include "MakeLine.h"

#include <cstdlib>

void MakeLine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, std::vector<TLinePoint>& List) {
    const int64_t dx = static_cast<int64_t>(X1) - X0;
    const int64_t dy = static_cast<int64_t>(Y1) - Y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int32_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int32_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;

    List.clear();
    List.reserve(static_cast<size_t>(major) + 1);
    int32_t along = xMajor ? X0 : Y0;
    int32_t across = xMajor ? Y0 : X0;
    List.push_back({X0, Y0});
    // The tie rule (> when the major coordinate grows, >= when it shrinks)
    // makes the line from A to B the same cells as the line from B to A.
    int64_t error = -major;
    for (int64_t step = 0; step < major; ++step) {
        along += majorStep;
        error += 2 * minor;
        if (majorStep > 0 ? error > 0 : error >= 0) {
            across += minorStep;
            error -= 2 * major;
        }
        List.push_back(xMajor ? TLinePoint{along, across} : TLinePoint{across, along});
    }
}
