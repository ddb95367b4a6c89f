// The block field as a universe that runs: the field that holds the pattern,
// a second one that each pass fills from it, and the generation counter.
// The two fields trade places after every pass, so that each keeps the
// record of the passes into it that the next passes reuse. Serves the
// engine run and every caller that steps a pattern through the interface.
// Standard library only; one thread, as the field.
#pragma once

#include "FieldCells.h"
#include "InfField.h"
#include "LifeUniverse.h"

#include <memory>

class TBlockUniverse final : public TLifeUniverse {
public:
    // PerPass: generations per pass, 1 .. 8.
    explicit TBlockUniverse(int16_t PerPass = MaxGenerations);

    // The field that holds the pattern now; another one after a step.
    TInfiniteLifeField& Field() { return *FField; }
    const TInfiniteLifeField& Field() const { return *FField; }
    // The field the next pass fills. A caller may fill it itself, then make
    // it the pattern with TakeSpare, so that a fill that fails part way
    // leaves the pattern as it was.
    TInfiniteLifeField& Spare() { return *FSpare; }
    void TakeSpare();
    void SetStepOptions(const TInfiniteLifeField::TStepOptions& Options);

    TCellArea Board() const override { return FCells.Board(); }
    bool Cell(int64_t X, int64_t Y) const override { return FCells.Cell(X, Y); }
    void SetCell(int64_t X, int64_t Y, bool Live) override { FCells.SetCell(X, Y, Live); }
    void SetRun(int64_t X, int64_t Y, int64_t Length, bool Live) override {
        FCells.SetRun(X, Y, Length, Live);
    }
    void Clear() override { FCells.Clear(); }
    void ClearWithin(const TCellArea& Area) override { FCells.ClearWithin(Area); }
    void SetRowBitsWithin(const TCellArea& Area, const TRowBitsSource& Fill) override {
        FCells.SetRowBitsWithin(Area, Fill);
    }
    uint64_t Population() const override { return FCells.Population(); }
    bool BoundingBox(TCellArea& Box) const override { return FCells.BoundingBox(Box); }
    void VisitRunsWithin(const TCellArea& Area, const TRunVisitor& Visit) const override {
        FCells.VisitRunsWithin(Area, Visit);
    }
    void VisitSquaresWithin(int Level, const TCellArea& Area,
                            const TSquareVisitor& Visit) const override {
        FCells.VisitSquaresWithin(Level, Area, Visit);
    }
    void VisitRowBitsWithin(const TCellArea& Area, const TRowBitsVisitor& Visit) const override {
        FCells.VisitRowBitsWithin(Area, Visit);
    }
    void VisitSquareBitsWithin(int Level, const TCellArea& Area,
                               const TRowBitsVisitor& Visit) const override {
        FCells.VisitSquareBitsWithin(Level, Area, Visit);
    }

    int64_t WidestPattern() const override { return FCells.WidestPattern(); }
    std::unique_ptr<TRoomCheck> RoomCheck(TRoomCheckKind Kind,
                                          int64_t MemoryBudget) const override {
        return FCells.RoomCheck(Kind, MemoryBudget);
    }
    void RequireRoom(const TPlacedRows& Pattern, int64_t MemoryBudget) const override {
        FCells.RequireRoom(Pattern, MemoryBudget);
    }
    void PlaceRows(const TPlacedRows& Pattern) override { FCells.PlaceRows(Pattern); }

    int64_t Generation() const override { return FGeneration; }
    // The field's cells take the generation's parity.
    void SetGeneration(int64_t Generation) override;
    const TLifeRule& Rule() const override { return FField->Rule(); }
    // On both fields.
    void SetRule(const TLifeRule& Rule) override;
    // Passes of PerPass generations (the last one shorter); Control is told
    // and asked after each.
    int64_t Step(int64_t Generations, const TStepControl& Control = {}) override;

private:
    int16_t FPerPass;
    std::unique_ptr<TInfiniteLifeField> FField;
    std::unique_ptr<TInfiniteLifeField> FSpare;
    TFieldCells FCells;
    int64_t FGeneration = 0;
};
