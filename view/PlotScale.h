// The geometry of the population plot: generations across, the population
// upwards, linearly or logarithmically, in a rectangle of pixels; the ticks
// of both axes and their labels, and the way back from a pixel to a
// generation for the crosshair. Knows no widget.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TPlotRect {
    double Left;
    double Top;
    double Width;
    double Height;
};

class TPlotScale {
public:
    // Generations First .. Last across Area, populations 0 .. Most upwards.
    // The population axis ends at a round value at or above Most: the
    // next multiple of its tick step, linearly, the next power of ten,
    // logarithmically (where 0 stands at the bottom, one cell a step up).
    TPlotScale(int64_t First, int64_t Last, uint64_t Most, bool Logarithmic, const TPlotRect& Area);

    double X(int64_t Generation) const;
    double Y(uint64_t Population) const;
    // The generation under pixel column X, kept within First .. Last.
    int64_t GenerationAt(double X) const;
    // The population at the axis' top.
    uint64_t Top() const { return FTop; }
    // Round values along each axis, in order, at most about Count of them.
    std::vector<int64_t> GenerationTicks(int Count) const;
    std::vector<uint64_t> PopulationTicks(int Count) const;

private:
    double Height(uint64_t Population) const;

    int64_t FFirst;
    uint64_t FWidth; // generations from the first to the last
    double FSpan;    // the same, at least 1, for the pixels
    bool FLogarithmic;
    uint64_t FTop;
    uint64_t FStep; // between population ticks, linearly
    TPlotRect FArea;
};

// The smallest of 1, 2 and 5 times a power of ten that is at least Rough.
uint64_t RoundStep(uint64_t Rough);
// A count as an axis shows it: in full below 10000, else shortened with
// k, M, G, T, P or E and at most one decimal ("12k", "1.5M").
std::string AxisText(uint64_t Value);
