// A block field seen through the universe interface's cells: what writers,
// readers, the view and the editor use of a field without naming its blocks.
// Holds the field by reference and keeps nothing of its own, so that one can
// be made wherever a field is at hand. Standard library only.
#pragma once

#include "FieldBits.h"
#include "InfField.h"
#include "LifeUniverse.h"

class TFieldCells final : public TLifeCells {
public:
    explicit TFieldCells(TInfiniteLifeField& Field) : FField(&Field) {}

    // The field read and written from now on.
    void Attach(TInfiniteLifeField& Field) { FField = &Field; }
    TInfiniteLifeField& Field() const { return *FField; }

    // The signed 32-bit square, cut to the rule's bounded grid.
    TCellArea Board() const override;
    bool Cell(int64_t X, int64_t Y) const override;
    void SetCell(int64_t X, int64_t Y, bool Live) override;
    void SetRun(int64_t X, int64_t Y, int64_t Length, bool Live) override;
    void Clear() override { FField->ClearField(); }
    // Through the stored blocks that meet Area only.
    void ClearWithin(const TCellArea& Area) override;
    void SetRowBitsWithin(const TCellArea& Area, const TRowBitsSource& Fill) override;
    uint64_t Population() const override;
    bool BoundingBox(TCellArea& Box) const override;
    void VisitRunsWithin(const TCellArea& Area, const TRunVisitor& Visit) const override;
    void VisitSquaresWithin(int Level, const TCellArea& Area,
                            const TSquareVisitor& Visit) const override;
    void VisitRowBitsWithin(const TCellArea& Area, const TRowBitsVisitor& Visit) const override {
        VisitFieldRowBits(*FField, Area, Visit);
    }
    void VisitSquareBitsWithin(int Level, const TCellArea& Area,
                               const TRowBitsVisitor& Visit) const override {
        VisitFieldSquareBits(*FField, Level, Area, Visit);
    }

    // Against the field's lines and blocks, its 32-bit board (not a
    // rule's bounded grid: the rule a file brings may change it) and the
    // budget (BlockRoom.h); placed a block row at a time (FieldPlace.h).
    int64_t WidestPattern() const override;
    std::unique_ptr<TRoomCheck> RoomCheck(TRoomCheckKind Kind, int64_t MemoryBudget) const override;
    void RequireRoom(const TPlacedRows& Pattern, int64_t MemoryBudget) const override;
    void PlaceRows(const TPlacedRows& Pattern) override;

private:
    TInfiniteLifeField* FField;
};

// To becomes a copy of From's cells and rule, its generation's parity too:
// what a search or a jump runs on when HashLife cannot take the pattern (a
// bounded grid's).
void CopyField(const TInfiniteLifeField& From, TInfiniteLifeField& To);
