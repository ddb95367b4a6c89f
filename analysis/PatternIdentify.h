// What a pattern is: a still life, an oscillator, a spaceship, a pattern
// that dies, or none of these within a limit; with its period, motion,
// population, box, heat and census code. The pattern is run from its
// current generation one generation at a time; it repeats when a later
// generation holds the starting cells, moved or not. Each generation is one
// number, the universe's cells hash (kept per node by HashLife, so that a
// generation costs about what its step does), and only a matching hash is
// confirmed cell by cell. The figures come from running the period found
// once more; a pattern that does not repeat has its settling searched for
// by halves over short watched stretches of a HashLife copy.
#pragma once

#include "Apgcode.h"
#include "PatternSettling.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum TIdentifiedKind { ikStillLife, ikOscillator, ikSpaceship, ikDiesOut, ikNotPeriodic };

struct TIdentification {
    TIdentifiedKind Kind = ikNotPeriodic;
    int64_t Limit = 0;      // the generations searched at most
    int64_t Generation = 0; // where it died out, or where the search ended
    // Periodic patterns: over one period from the start.
    int64_t Period = 0;
    int64_t Dx = 0;
    int64_t Dy = 0;
    uint64_t PopulationMin = 0;
    uint64_t PopulationMax = 0;
    double PopulationMean = 0;
    int64_t Width = 0; // the box of largest area over the period, or at the end
    int64_t Height = 0;
    double Heat = 0; // cells changed per generation
    std::optional<std::string> Apgcode;
    // Patterns that do not repeat: their count at the end, and their settling.
    uint64_t Population = 0;
    std::optional<TSettling> Settles;
    std::optional<TGrowth> Growth; // a gun's, when it does not settle
};

// Runs Universe from its generation for up to Limit generations; the
// universe is left at the repeat, where it died, or at the limit. Control's Progress is told the
// generations done now and then; when Cancelled answers true the search ends
// and nothing is returned.
std::optional<TIdentification> IdentifyPattern(TLifeUniverse& Universe, int64_t Limit,
                                               const TStepControl& Control = {});

// The report: one "key: value" line each, in the order users read them.
std::vector<std::string> IdentificationLines(const TIdentification& Found, const TLifeRule& Rule);
