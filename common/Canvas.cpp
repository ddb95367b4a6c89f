/*
 * Draws a ruler label through TCanvas, whole or stacked one character per line.
 */
#include "Canvas.h"

void DrawLabel(int16_t X, int16_t Y, bool Horizontal, const std::string& Text, TCanvas& Canvas) {
    if (Horizontal) {
        Canvas.TextOut(X, Y, Text);
        return;
    }
    if (Text.empty())
        return;
    const int32_t lineHeight = Canvas.TextHeight(Text);
    size_t next = 0;
    int32_t line = 0;
    if (Text[0] == '-') {
        Canvas.TextOut(X, Y, Text.substr(0, 2));
        next = 2;
        line = 1;
    }
    for (; next < Text.size(); ++next, ++line)
        Canvas.TextOut(X + 4, Y + line * lineHeight, std::string(1, Text[next]));
}
