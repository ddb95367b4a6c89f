// A run's population over time for the window's plot: samples taken as the
// run goes, in a bounded store. It keeps at most Capacity samples; when full,
// every other one goes and the interval between samples doubles, so that a
// run of any length costs the same memory and the same few counts per
// screen, and the plot always spans the whole run at an even resolution.
//
// A sample is asked for only when one is due (Due), so that the caller
// counts the cells only then. A generation at or before the last sample's
// (a step back, Reset, an edit) ends the series there: what followed it is
// no longer the run's future.
#pragma once

#include "LifeUniverse.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TPopulationSample {
    int64_t Generation = 0;
    uint64_t Population = 0;
    int64_t Width = 0; // the bounding box; 0 by 0 when no cell lives
    int64_t Height = 0;

    bool operator==(const TPopulationSample&) const = default;
};

// The sample of Cells at Generation.
TPopulationSample SampleOf(int64_t Generation, const TLifeCells& Cells);

class TPopulationSeries {
public:
    static constexpr size_t DefaultCapacity = 2048;
    explicit TPopulationSeries(size_t Capacity = DefaultCapacity);

    // Whether a sample of Generation would be kept: the first, one at or
    // before the last (it replaces those after), or one an interval on.
    bool Due(int64_t Generation) const;
    // Keeps Sample, due or not (the last generation a run showed is
    // wanted whatever the interval).
    void Add(const TPopulationSample& Sample);
    void Clear();

    const std::vector<TPopulationSample>& Samples() const { return FSamples; }
    // Generations between two samples now: 1, doubled whenever the store filled.
    int64_t Interval() const { return FInterval; }
    size_t Capacity() const { return FCapacity; }
    // The largest population among the samples; 0 when there are none.
    uint64_t MostPopulation() const;
    // The sample nearest to Generation; nullptr when there are none.
    const TPopulationSample* Nearest(int64_t Generation) const;
    // The samples as quorvan-cli --stats writes them: a header, then a row each.
    std::string Csv() const;

private:
    void Halve();

    size_t FCapacity;
    int64_t FInterval = 1;
    std::vector<TPopulationSample> FSamples;
};
