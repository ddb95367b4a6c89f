#include "PopulationSeries.h"

#include "PopulationCsv.h"

#include <algorithm>

TPopulationSample SampleOf(int64_t Generation, const TLifeCells& Cells) {
    TPopulationSample sample;
    sample.Generation = Generation;
    sample.Population = Cells.Population();
    TCellArea box{};
    if (Cells.BoundingBox(box)) {
        sample.Width = box.Right - box.Left + 1;
        sample.Height = box.Bottom - box.Top + 1;
    }
    return sample;
}

// Two samples at least, so that halving always leaves room for the next.
TPopulationSeries::TPopulationSeries(size_t Capacity) : FCapacity(std::max<size_t>(Capacity, 4)) {
    FSamples.reserve(FCapacity);
}

bool TPopulationSeries::Due(int64_t Generation) const {
    if (FSamples.empty())
        return true;
    const int64_t last = FSamples.back().Generation;
    return Generation <= last || Generation - last >= FInterval;
}

void TPopulationSeries::Add(const TPopulationSample& Sample) {
    const auto later = std::lower_bound(FSamples.begin(), FSamples.end(), Sample.Generation,
                                        [](const TPopulationSample& Kept, int64_t Generation) {
                                            return Kept.Generation < Generation;
                                        });
    FSamples.erase(later, FSamples.end());
    if (FSamples.size() == FCapacity)
        Halve();
    FSamples.push_back(Sample);
}

// The first sample and every second one after it stay: samples an interval
// apart become two intervals apart, and the next one, due two intervals
// after the last kept, keeps the spacing even.
void TPopulationSeries::Halve() {
    size_t kept = 0;
    for (size_t index = 0; index < FSamples.size(); index += 2)
        FSamples[kept++] = FSamples[index];
    FSamples.resize(kept);
    FInterval *= 2;
}

void TPopulationSeries::Clear() {
    FSamples.clear();
    FInterval = 1;
}

uint64_t TPopulationSeries::MostPopulation() const {
    uint64_t most = 0;
    for (const TPopulationSample& sample : FSamples)
        most = std::max(most, sample.Population);
    return most;
}

const TPopulationSample* TPopulationSeries::Nearest(int64_t Generation) const {
    if (FSamples.empty())
        return nullptr;
    const auto after = std::lower_bound(
        FSamples.begin(), FSamples.end(), Generation,
        [](const TPopulationSample& Kept, int64_t Wanted) { return Kept.Generation < Wanted; });
    if (after == FSamples.begin())
        return &*after;
    const auto before = after - 1;
    if (after == FSamples.end())
        return &*before;
    // Unsigned distances: generations may lie further apart than int64_t holds.
    const bool beforeNearer =
        static_cast<uint64_t>(Generation) - static_cast<uint64_t>(before->Generation) <=
        static_cast<uint64_t>(after->Generation) - static_cast<uint64_t>(Generation);
    return beforeNearer ? &*before : &*after;
}

std::string TPopulationSeries::Csv() const {
    std::string text = PopulationCsvHeader();
    for (const TPopulationSample& sample : FSamples) {
        const TCellArea box{0, 0, sample.Width - 1, sample.Height - 1};
        text += PopulationCsvRow(sample.Generation, sample.Population,
                                 sample.Population == 0 ? nullptr : &box);
    }
    return text;
}
