// Helpers for the pattern tests: an engine's live cells as a sorted set read
// through the universe interface, moved or normalised for comparison, and
// the message of the error a read or save raises.
#pragma once

#include "BlockUniverse.h"
#include "Common.h"
#include "LifeUniverse.h"
#include "PatternNotes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

using TCellSet = std::set<std::pair<int64_t, int64_t>>; // (x, y)

inline TCellSet LiveCells(const TLifeCells& Cells) {
    TCellSet cells;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        for (int64_t cell = 0; cell < Length; ++cell)
            cells.emplace(X + cell, Y);
    });
    return cells;
}

inline TCellSet Shifted(const TCellSet& Cells, int64_t DX, int64_t DY) {
    TCellSet shifted;
    for (const auto& [x, y] : Cells)
        shifted.emplace(x + DX, y + DY);
    return shifted;
}

// The cells moved so that their bounding box starts at (0, 0).
inline TCellSet Normalised(const TCellSet& Cells) {
    int64_t left = INT64_MAX;
    int64_t top = INT64_MAX;
    for (const auto& [x, y] : Cells) {
        left = std::min(left, x);
        top = std::min(top, y);
    }
    return Shifted(Cells, -left, -top);
}

// The message of the error of type TError that Action raises, or "no error"
// where it raises none; an error of another type escapes and fails the test.
template <typename TError = TQuorvanError, typename TAction> std::string ErrorOf(TAction Action) {
    try {
        Action();
    } catch (const TError& Error) {
        return Error.what();
    }
    return "no error";
}

// Notes that give only the generation, as a save of a drawn pattern has.
inline TPatternNotes AtGeneration(int64_t Generation) {
    TPatternNotes notes;
    notes.Generation = Generation;
    return notes;
}

// An empty block engine to read patterns for: its room is what the checks
// of a read measure.
inline const TLifeCells& BlockTarget() {
    static const TBlockUniverse target;
    return target;
}
