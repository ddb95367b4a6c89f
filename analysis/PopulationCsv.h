// A run's population over time as CSV: "generation,population,width,height"
// and a row per sample, width and height those of the bounding box (0 for
// no live cells).
#pragma once

#include "LifeUniverse.h"

#include <cstdint>
#include <string>

std::string PopulationCsvHeader();
// Box: the bounding box, nullptr when no cell lives.
std::string PopulationCsvRow(int64_t Generation, uint64_t Population, const TCellArea* Box);

// The sampling interval for a run of Generations: every generation up to
// 10^5 of them, beyond that the smallest power of two that keeps the rows to
// 10^5, the steps HashLife takes anyway.
int64_t DefaultStatsEvery(int64_t Generations);
