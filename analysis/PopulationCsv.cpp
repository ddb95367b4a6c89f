#include "PopulationCsv.h"

namespace {

constexpr int64_t MostDefaultRows = 100000;

std::string Extent(int64_t Low, int64_t High) {
    return std::to_string(static_cast<uint64_t>(High) - static_cast<uint64_t>(Low) + 1);
}

} // namespace

std::string PopulationCsvHeader() {
    return "generation,population,width,height\n";
}

std::string PopulationCsvRow(int64_t Generation, uint64_t Population, const TCellArea* Box) {
    return std::to_string(Generation) + "," + std::to_string(Population) + "," +
           (Box == nullptr ? "0,0"
                           : Extent(Box->Left, Box->Right) + "," + Extent(Box->Top, Box->Bottom)) +
           "\n";
}

int64_t DefaultStatsEvery(int64_t Generations) {
    int64_t every = 1;
    while (Generations / every > MostDefaultRows)
        every *= 2;
    return every;
}
