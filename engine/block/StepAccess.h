// What the generation step's units (TStepPass, TStepStore, TStepSpares,
// TLookAhead) may do to a field beyond its public interface, while a pass
// fills it: the storage, its records, its version and the state that all
// passes share. Each member is one such thing, inline, so that the step
// pays nothing for going through here; only the step's units include it.
// Between these calls a field may be left as no public operation leaves it
// (a line without blocks during a pass); the step restores that before the
// pass ends.
#pragma once

#include "InfField.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TInfiniteLifeField::TStepAccess {
    using TRecord = TComputedPosition;

    // The state all passes share; they exist while a field exists.
    static TStepShared& Shared() { return *FStepShared; }
    static uint8_t* WorkPlane() { return TInfiniteLifeField::WorkPlane; }
    static TRowBound* RowBounds() { return TInfiniteLifeField::RowBounds; }
    static TStepCounts& Counts() { return FStepCounts; }

    // The positions the last pass into Field computed, and the record before them.
    static std::vector<TRecord>& Records(TInfiniteLifeField& Field) { return Field.FComputed; }
    static const std::vector<TRecord>& Records(const TInfiniteLifeField& Field) {
        return Field.FComputed;
    }
    static std::vector<TRecord>& RecordsBefore(TInfiniteLifeField& Field) {
        return Field.FComputedBefore;
    }

    static const TRuleCircuit* Circuit(const TInfiniteLifeField& Field) {
        return Field.FCircuit.get();
    }
    static uint64_t Version(const TInfiniteLifeField& Field) { return Field.FVersion; }
    static void GiveNewIdentities(TInfiniteLifeField& Field, TLifeBlock& Block) {
        Field.GiveNewIdentities(Block);
    }
    static void TradeContent(TInfiniteLifeField& Field, TInfiniteLifeField& Other) {
        Field.TradeContent(Other);
    }
    // A field of the step's own (see THidden).
    static std::unique_ptr<TInfiniteLifeField> NewHiddenField() {
        return std::unique_ptr<TInfiniteLifeField>(new TInfiniteLifeField(THidden{}));
    }
    // Frees a line that is in no field.
    static void DeleteLine(TLifeLine* Line) { TInfiniteLifeField::DeleteLine(Line); }

    // Takes Field's lines out into Lines, leaving it empty; the line array
    // keeps its capacity.
    static void Detach(TInfiniteLifeField& Field, std::vector<TLifeLine*>& Lines) {
        Lines.assign(Field.MassLines, Field.MassLines + Field.FLineCount);
        Field.FLineCount = 0;
        Field.Changed();
    }
    // The last line, nullptr when there is none.
    static TLifeLine* LastLine(const TInfiniteLifeField& Field) {
        return Field.FLineCount == 0 ? nullptr : Field.MassLines[Field.FLineCount - 1];
    }
    // A new last line with Key: a new one, or Spare (which keeps its block slots).
    static void AppendLine(TInfiniteLifeField& Field, int32_t Key) {
        Field.InsertLine(Field.FLineCount, Key);
    }
    static void AppendLine(TInfiniteLifeField& Field, TLifeLine* Spare) {
        Field.InsertIndexAtMassLines(Field.FLineCount);
        Field.MassLines[Field.FLineCount - 1] = Spare;
    }
    // Removes the last line, which has no block.
    static void DropLastLine(TInfiniteLifeField& Field) {
        Field.DeleteLineByIndex(static_cast<int16_t>(Field.FLineCount - 1));
    }
    // A block with Key X behind the last line's blocks: a new one whose
    // cells the caller writes, or Existing.
    static TLifeBlock& AppendNewBlock(TInfiniteLifeField& Field, int32_t X) {
        const auto lineIndex = static_cast<int16_t>(Field.FLineCount - 1);
        return Field.InsertRawBlock(lineIndex, Field.MassLines[lineIndex]->BlockCount, X);
    }
    static void AppendBlock(TInfiniteLifeField& Field, TLifeBlock* Existing) {
        const auto lineIndex = static_cast<int16_t>(Field.FLineCount - 1);
        TLifeLine& line = *Field.MassLines[lineIndex];
        const int16_t blockIndex = line.BlockCount;
        Field.InsertIndexAtMassBlocks(lineIndex, blockIndex);
        line.MassBlocks[blockIndex] = Existing;
    }
    // Keeps the lines for which Keep(Line) is true, in order, and drops the
    // others from the line array (Keep disposes of them).
    template <typename TKeep> static void KeepLines(TInfiniteLifeField& Field, TKeep Keep) {
        Field.Changed();
        int16_t kept = 0;
        for (int16_t index = 0; index < Field.FLineCount; ++index)
            if (Keep(*Field.MassLines[index]))
                Field.MassLines[kept++] = Field.MassLines[index];
        Field.FLineCount = kept;
    }
};
