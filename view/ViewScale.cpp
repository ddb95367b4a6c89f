/*
 * Steps, limits and labels the signed zoom value, whose scales run from 8 down to 1 and on from
 * -1, skipping 0.
 */
#include "ViewScale.h"

#include <algorithm>

// A side of 600 pixels gives -23, as 2^9 = 512 is the first span that fits. Sides under 4 fall
// through to -MaxShrink.
int16_t DeepestZoom(int32_t AreaWidth, int32_t AreaHeight) {
    const int64_t side = std::min(AreaWidth, AreaHeight);
    // The board spans 2^(32 - k) pixels at 1 : 2^k.
    for (int32_t shrink = 1; shrink < MaxShrink; ++shrink)
        if ((int64_t{1} << (32 - shrink)) <= side)
            return static_cast<int16_t>(-shrink);
    return -MaxShrink;
}

int16_t ZoomInFrom(int16_t Zoom) {
    return static_cast<int16_t>(Zoom == -1 ? 1 : Zoom + 1);
}

int16_t ZoomOutFrom(int16_t Zoom) {
    return static_cast<int16_t>(Zoom == 1 ? -1 : Zoom - 1);
}

int16_t ClampZoom(int16_t Zoom, int16_t Deepest) {
    // Caught first, since 0 lies inside the clamped range and would pass unchanged.
    if (Zoom == 0)
        return MinZoom;
    return std::clamp(Zoom, Deepest, MaxZoom);
}

// Scale -1 gets index 8, right after 8x at 7; ZoomOfItemIndex reverses this.
int32_t ZoomItemIndex(int16_t Zoom) {
    return Zoom > 0 ? Zoom - 1 : MaxZoom - 1 + ShrinkOf(Zoom);
}

int16_t ZoomOfItemIndex(int32_t Index) {
    return static_cast<int16_t>(Index < MaxZoom ? Index + 1 : -(Index - MaxZoom + 1));
}

std::string ZoomItemText(int16_t Zoom) {
    if (Zoom > 0)
        return std::to_string(Zoom) + "x";
    const int32_t shrink = ShrinkOf(Zoom);
    if (shrink < 7)
        return "1:" + std::to_string(1 << shrink);
    // Pixels per cell as a power of two in superscript digits (UTF-8):
    // "1:2^24" would not fit the narrow list.
    static const char* const superscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string text = "2⁻";
    for (const char digit : std::to_string(shrink))
        text += superscripts[digit - '0'];
    return text;
}
