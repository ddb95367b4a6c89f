#include "StepStore.h"

#include <algorithm>

using TAccess = TInfiniteLifeField::TStepAccess;

// Room for the spares kept, taken once, so that keeping them never allocates.
TStepSpares::TStepSpares() {
    Blocks.reserve(KeptBlocks);
    Lines.reserve(KeptLines);
}

TStepSpares::~TStepSpares() {
    for (TLifeLine* line : Lines)
        TAccess::DeleteLine(line);
    for (TLifeBlock* block : Blocks)
        delete block;
}

void TStepSpares::KeepBlock(TLifeBlock* Block) noexcept {
    if (Blocks.size() < std::min(KeptBlocks, Blocks.capacity()))
        Blocks.push_back(Block);
    else
        delete Block;
}

void TStepSpares::KeepLine(TLifeLine* Line) noexcept {
    Line->BlockCount = 0;
    if (Lines.size() < std::min(KeptLines, Lines.capacity()))
        Lines.push_back(Line);
    else
        TAccess::DeleteLine(Line);
}

void TStepSpares::Trim() noexcept {
    for (; Blocks.size() > KeptBlocks; Blocks.pop_back())
        delete Blocks.back();
    for (; Lines.size() > KeptLines; Lines.pop_back())
        TAccess::DeleteLine(Lines.back());
}

int64_t TStepSpares::Bytes() const {
    int64_t bytes = static_cast<int64_t>(Blocks.size() * sizeof(TLifeBlock));
    for (const TLifeLine* line : Lines)
        bytes += static_cast<int64_t>(sizeof(TLifeLine)) +
                 static_cast<int64_t>(line->BlockCapacity * sizeof(void*));
    return bytes;
}

TStepStore::~TStepStore() {
    if (FOld == nullptr)
        return;
    for (TLifeLine* line : *FOld) {
        if (line == nullptr)
            continue;
        for (int16_t index = 0; index < line->BlockCount; ++index)
            if (line->MassBlocks[index] != nullptr)
                FSpares.KeepBlock(line->MassBlocks[index]);
        FSpares.KeepLine(line);
    }
    FOld->clear();
}

// The lines array keeps its capacity as with ClearField.
void TStepStore::Detach(std::vector<TLifeLine*>& OldLines) {
    TAccess::Detach(FField, OldLines);
    FOld = &OldLines;
}

void TStepStore::Retire(TLifeBlock*& Slot) {
    if (Slot == nullptr)
        return;
    FSpares.Blocks.push_back(Slot);
    Slot = nullptr;
}

TLifeBlock** TStepStore::OldBlockAt(int32_t X, int32_t Y) {
    if (FOld == nullptr)
        return nullptr;
    std::vector<TLifeLine*>& lines = *FOld;
    while (FOldLine < lines.size() && lines[FOldLine]->Key < Y) {
        TLifeLine& passed = *lines[FOldLine];
        for (; FOldBlock < passed.BlockCount; ++FOldBlock)
            Retire(passed.MassBlocks[FOldBlock]);
        passed.BlockCount = 0;
        FSpares.Lines.push_back(&passed);
        lines[FOldLine] = nullptr;
        ++FOldLine;
        FOldBlock = 0;
    }
    if (FOldLine == lines.size() || lines[FOldLine]->Key != Y)
        return nullptr;
    TLifeLine& line = *lines[FOldLine];
    while (FOldBlock < line.BlockCount &&
           (line.MassBlocks[FOldBlock] == nullptr || line.MassBlocks[FOldBlock]->Key < X)) {
        Retire(line.MassBlocks[FOldBlock]);
        ++FOldBlock;
    }
    if (FOldBlock < line.BlockCount && line.MassBlocks[FOldBlock]->Key == X)
        return &line.MassBlocks[FOldBlock];
    return nullptr;
}

// Behind everything stored so far: Existing when given, else a new block.
TLifeBlock* TStepStore::Append(int32_t X, int32_t Y, TLifeBlock* Existing) {
    const TLifeLine* last = TAccess::LastLine(FField);
    const bool newLine = last == nullptr || last->Key != Y;
    if (newLine)
        AppendLine(Y);
    try {
        if (Existing == nullptr)
            return &TAccess::AppendNewBlock(FField, X);
        TAccess::AppendBlock(FField, Existing);
    } catch (...) {
        // A line is never stored without a block.
        if (newLine)
            TAccess::DropLastLine(FField);
        throw;
    }
    return Existing;
}

// A new last line, in a spare line's storage when there is one (it keeps its
// capacity), which stays a spare when the append fails.
void TStepStore::AppendLine(int32_t Key) {
    if (FSpares.Lines.empty()) {
        TAccess::AppendLine(FField, Key);
        return;
    }
    TLifeLine* line = FSpares.Lines.back();
    TAccess::AppendLine(FField, line);
    FSpares.Lines.pop_back();
    line->Key = Key;
}

void TStepStore::DropEmptyBlocks() {
    TAccess::KeepLines(FField, [this](TLifeLine& Line) {
        int16_t kept = 0;
        for (int16_t block = 0; block < Line.BlockCount; ++block) {
            if (Line.MassBlocks[block]->Population > 0)
                Line.MassBlocks[kept++] = Line.MassBlocks[block];
            else
                FSpares.KeepBlock(Line.MassBlocks[block]);
        }
        Line.BlockCount = kept;
        if (kept > 0)
            return true;
        FSpares.KeepLine(&Line);
        return false;
    });
}
