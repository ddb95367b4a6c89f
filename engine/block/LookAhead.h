// Look-ahead of the generation step: a pass of a small pattern by 1 to 4
// generations computes the passes after it too (its later stages), up to 8
// generations in all, into fields of the step's own; the next passes, each
// from the field that took the stage before, take them at once by trading
// contents. A stage is taken only while that field's content version is the
// one it had when it took the stage before: every change of a field's
// storage gives it a new version (see TInfiniteLifeField::Changed), so no
// writer has anything to invalidate. Serves TInfiniteLifeField's step.
#pragma once

#include "InfField.h"
#include "StepAccess.h"

#include <cstdint>
#include <memory>
#include <vector>

class TLookAhead {
public:
    // Sources of at most this many blocks are stepped ahead: there a pass's
    // fixed costs are most of its work, and the stages kept stay small.
    static constexpr int32_t MostBlocks = 512;

    TLookAhead();
    ~TLookAhead();
    TLookAhead(const TLookAhead&) = delete;
    TLookAhead& operator=(const TLookAhead&) = delete;

    // How many stages of Count generations a pass from Source with Options
    // computes: 1 when it does not look ahead.
    static int16_t Depth(const TInfiniteLifeField& Source, int16_t Count,
                         const TInfiniteLifeField::TStepOptions& Options);
    // The next stage into Destination, when Source holds the stage before it
    // and passes of Count reached it; false, nothing changed, otherwise.
    bool Take(const TInfiniteLifeField& Source, int16_t Count, TInfiniteLifeField& Destination);
    // A pass that looks ahead begins: the stage fields' previous lines go to
    // OldLines[s] (stage s + 1's), to be taken over where a new stage holds
    // the same cells, and Stages[s] is the field for stage s + 1. False,
    // nothing changed, when there is no memory for that.
    bool Begin(std::vector<TLifeLine*>* OldLines, TInfiniteLifeField** Stages);
    // After that pass into Destination: when Kept, its later stages wait to
    // be taken and its record goes to the field that takes the last one;
    // else the destination's record, which may name stages not kept, is
    // dropped.
    void End(TInfiniteLifeField& Destination, int16_t Count, int16_t Depth, bool Kept);
    int64_t MemoryBytes() const;

private:
    void Hold(const TInfiniteLifeField& Holder);

    // FStages[s] holds stage s + 1.
    std::unique_ptr<TInfiniteLifeField> FStages[MaxGenerations - 1];
    // The pass's record, for the field that takes its last stage: the next
    // pass that looks ahead starts from there.
    std::vector<TInfiniteLifeField::TStepAccess::TRecord> FRecord;
    // The field that took stage FTaken - 1 (the pass's destination took
    // stage 0), nullptr when none may be taken, and its version then.
    const TInfiniteLifeField* FHolder = nullptr;
    uint64_t FHolderVersion = 0;
    int16_t FCount = 0;
    int16_t FDepth = 0;
    int16_t FTaken = 0;
};
