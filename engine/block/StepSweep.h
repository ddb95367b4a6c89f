// The sweep of a generation step: which block positions a pass visits, in
// order (block rows from top to bottom, columns from left to right), each
// with the 3 x 3 source blocks around it. Only positions that read a block or
// an edge strip that may be live are visited; every other position stays
// empty. Reads the source through its public view only; keeps its lists'
// room from pass to pass. Serves TStepPass.
#pragma once

#include "BlockStep.h"
#include "InfField.h"

#include <cstdint>
#include <vector>

// A source block as the sweep reads it: its column, the columns it reads
// into from each line of the window (three bits per line, the line above
// first) and the block. A line's list ends with an entry of column NoColumn,
// so that the sweep's loops need no other end test; its Sides are those of
// all the line's blocks together.
struct TSweptBlock {
    int32_t Key;
    uint32_t Sides;
    const TLifeBlock* Block;
};

class TStepSweep {
public:
    // Calls Visit(X, Y, Around) for every position of a pass from Source, in
    // sweep order; Around is valid during the call. Positions beyond the
    // board's edge are not visited: their cells are dropped.
    template <typename TVisit> void Run(const TInfiniteLifeField& Source, TVisit&& Visit);

private:
    // One source line as the sweep passes along it, column by column.
    struct TLineCursor {
        const TSweptBlock* Next; // the first block not taken yet

        // The block at column X, or nullptr; X lies right of every column asked before.
        const TLifeBlock* At(int32_t X) {
            while (Next->Key < X)
                ++Next;
            return Next->Key == X ? (Next++)->Block : nullptr;
        }
    };
    static void Slide(TNeighbourhood& Around, TLineCursor (&Lines)[3], int32_t X, int32_t Step);

    void Start(const TInfiniteLifeField& Source);
    // Moves on to the next block row with a position to visit and lists its
    // columns; false after the last.
    bool NextRow(const TInfiniteLifeField& Source);
    bool ListRowColumns();

    // The window: the source lines of block rows FRow - 1, FRow and FRow + 1.
    std::vector<TSweptBlock> FWindow[3];
    // The columns of row FRow whose position reads anything, in order.
    std::vector<int32_t> FColumns;
    int32_t FRow = 0;
    int32_t FLastRow = 0;
    int16_t FNextLine = 0;
    int32_t FNextLineKey = 0;
};

// Moves the neighbourhood Step columns right, to column X: the blocks still
// inside it shift along, the others are taken from the lines.
inline void TStepSweep::Slide(TNeighbourhood& Around, TLineCursor (&Lines)[3], int32_t X,
                              int32_t Step) {
    for (int line = 0; line < 3; ++line) {
        const TLifeBlock** row = Around.Block + 3 * line;
        TLineCursor& cursor = Lines[line];
        if (Step == 1) {
            row[0] = row[1];
            row[1] = row[2];
        } else {
            row[0] = Step == 2 ? row[2] : cursor.At(X - 1);
            row[1] = cursor.At(X);
        }
        row[2] = cursor.At(X + 1);
    }
}

template <typename TVisit> void TStepSweep::Run(const TInfiniteLifeField& Source, TVisit&& Visit) {
    if (Source.LineCount() == 0)
        return;
    Start(Source);
    while (NextRow(Source)) {
        TLineCursor lines[3] = {{FWindow[0].data()}, {FWindow[1].data()}, {FWindow[2].data()}};
        TNeighbourhood around{};
        // Far enough left that the first column takes all its blocks anew.
        int32_t last = MinBlockKey - 4;
        for (const int32_t x : FColumns) {
            if (x < MinBlockKey || x > MaxBlockKey)
                continue;
            Slide(around, lines, x, x - last);
            last = x;
            Visit(x, FRow, static_cast<const TNeighbourhood&>(around));
        }
    }
}
