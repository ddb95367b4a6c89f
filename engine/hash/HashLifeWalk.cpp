// Reading a HashLife universe row by row, from its tree: the live cells as
// runs and the non-empty squares of a level, in row order, within an area.
//
// The walk goes down the tree a strip at a time: a strip is the row of
// non-empty nodes of one level that meet the area, left to right; its top
// halves make the next strip down, then its bottom halves. So it holds one
// strip per level, never the pattern's area, and a square that repeats is
// read where it lies each time, as the rows need.
#include "HashLifeUniverse.h"

#include "Common.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

__extension__ typedef __int128 TWide;

int64_t Narrow(TWide Value) {
    if (Value < std::numeric_limits<int64_t>::min() || Value > std::numeric_limits<int64_t>::max())
        throw TQuorvanError("The pattern has cells beyond the 64-bit coordinates");
    return static_cast<int64_t>(Value);
}

// A non-empty node of a strip and its left edge.
struct TStripNode {
    uint32_t Node;
    TWide X;
};

// What a walk ends on: a strip of nodes of Level whose top row is Y.
using TStripVisitor = std::function<void(const std::vector<TStripNode>& Strip, TWide Y)>;

// Walks Strip (nodes of Level, top row Y) down to the nodes of Last that
// meet Area, handing each strip of them to Visit, from the top.
void WalkStrip(const THashNodeStore& Store, const std::vector<TStripNode>& Strip, int Level,
               TWide Y, int Last, const TCellArea& Area, const TStripVisitor& Visit) {
    if (Strip.empty())
        return;
    if (Level == Last) {
        Visit(Strip, Y);
        return;
    }
    const TWide half = TWide{1} << (Level - 1);
    for (int part = 0; part < 2; ++part) {
        const TWide top = Y + part * half;
        if (top > Area.Bottom || top + half - 1 < Area.Top)
            continue;
        std::vector<TStripNode> next;
        for (const TStripNode& node : Strip) {
            const uint32_t* child = Store.At(node.Node).Child;
            for (int side = 0; side < 2; ++side) {
                const TWide left = node.X + side * half;
                if (!Store.IsEmpty(child[part * 2 + side]) && left <= Area.Right &&
                    left + half - 1 >= Area.Left)
                    next.push_back({child[part * 2 + side], left});
            }
        }
        WalkStrip(Store, next, Level - 1, top, Last, Area, Visit);
    }
}

// Walks the whole universe: its root as a strip of one.
void WalkUniverse(const THashLifeUniverse& Universe, int Last, const TCellArea& Area,
                  const TStripVisitor& Visit) {
    const THashNodeStore& store = Universe.Store();
    if (store.IsEmpty(Universe.Root()) || Area.Left > Area.Right || Area.Top > Area.Bottom)
        return;
    const TWide corner = -(TWide{1} << (Universe.RootLevel() - 1));
    WalkStrip(store, {{Universe.Root(), corner}}, Universe.RootLevel(), corner, Last, Area, Visit);
}

int LeafRow(uint64_t Bits, int Row) {
    return static_cast<int>(Bits >> (56 - 8 * Row) & 0xFF);
}

// The runs of row Row of a strip of leaves whose top row is Y, cut to Area's
// columns; a run goes on across leaves that touch.
void VisitLeafRow(const THashNodeStore& Store, const std::vector<TStripNode>& Strip, TWide Y,
                  int Row, const TCellArea& Area, const TRunVisitor& Visit) {
    TWide runStart = 0;
    TWide runEnd = 0; // one past the run's last cell; runStart == runEnd: no run
    const auto flush = [&] {
        if (runEnd > runStart)
            Visit(Narrow(runStart), Narrow(Y + Row), Narrow(runEnd - runStart));
        runStart = runEnd = 0;
    };
    for (const TStripNode& leaf : Strip) {
        const int cells = LeafRow(THashNodeStore::LeafBits(Store.At(leaf.Node)), Row);
        for (int column = 0; cells != 0 && column < 8; ++column) {
            const TWide x = leaf.X + column;
            if ((cells >> (7 - column) & 1) == 0 || x < Area.Left || x > Area.Right)
                continue;
            if (runEnd != runStart && x == runEnd) {
                ++runEnd;
                continue;
            }
            flush();
            runStart = x;
            runEnd = x + 1;
        }
    }
    flush();
}

// The squares of 2^Level cells (below a leaf) of a strip of leaves.
void VisitLeafSquares(const THashNodeStore& Store, const std::vector<TStripNode>& Strip, TWide Y,
                      int Level, const TCellArea& Area, const TSquareVisitor& Visit) {
    const int side = 1 << Level;
    for (int band = 0; band < 8; band += side) {
        if (Y + band > Area.Bottom || Y + band + side - 1 < Area.Top)
            continue;
        for (const TStripNode& leaf : Strip) {
            const uint64_t bits = THashNodeStore::LeafBits(Store.At(leaf.Node));
            int cells = 0;
            for (int row = band; row < band + side; ++row)
                cells |= LeafRow(bits, row);
            for (int column = 0; column < 8; column += side) {
                const int mask = (0xFF00 >> side & 0xFF) >> column;
                const TWide x = leaf.X + column;
                if ((cells & mask) != 0 && x <= Area.Right && x + side - 1 >= Area.Left)
                    Visit(Narrow(x), Narrow(Y + band));
            }
        }
    }
}

// Row Row of each leaf of a strip ORed into Bits, the row of cells from
// Left on (with a dead byte after it); cells left of Left dropped.
void OrLeafRow(const THashNodeStore& Store, const std::vector<TStripNode>& Strip, int Row,
               int64_t Left, uint8_t* Bits) {
    for (const TStripNode& leaf : Strip) {
        const auto cells =
            static_cast<uint8_t>(LeafRow(THashNodeStore::LeafBits(Store.At(leaf.Node)), Row));
        if (cells == 0)
            continue;
        const TWide offset = leaf.X - Left;
        if (offset < 0) {
            Bits[0] |= static_cast<uint8_t>(cells << -offset);
            continue;
        }
        const auto index = static_cast<size_t>(offset / 8);
        const int shift = static_cast<int>(offset % 8);
        Bits[index] |= static_cast<uint8_t>(cells >> shift);
        if (shift != 0)
            Bits[index + 1] |= static_cast<uint8_t>(cells << (8 - shift));
    }
}

TWide FloorToMultiple(TWide Value, int Level) {
    const TWide side = TWide{1} << Level;
    const TWide remainder = Value % side;
    return remainder < 0 ? Value - remainder - side : Value - remainder;
}

// Squares as large as the root's children or larger: the ones that hold a
// non-empty child, at most four, sorted by row, then column.
void VisitRootSquares(const THashLifeUniverse& Universe, int Level, const TCellArea& Area,
                      const TSquareVisitor& Visit) {
    const THashNodeStore& store = Universe.Store();
    const TWide half = TWide{1} << (Universe.RootLevel() - 1);
    const TWide side = TWide{1} << Level;
    std::vector<std::pair<TWide, TWide>> squares; // (Y, X)
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        if (store.IsEmpty(store.At(Universe.Root()).Child[quadrant]))
            continue;
        const TWide x = FloorToMultiple(-half + (quadrant % 2) * half, Level);
        const TWide y = FloorToMultiple(-half + (quadrant / 2) * half, Level);
        if (x <= Area.Right && x + side - 1 >= Area.Left && y <= Area.Bottom &&
            y + side - 1 >= Area.Top)
            squares.emplace_back(y, x);
    }
    std::sort(squares.begin(), squares.end());
    squares.erase(std::unique(squares.begin(), squares.end()), squares.end());
    for (const auto& [y, x] : squares)
        Visit(Narrow(x), Narrow(y));
}

} // namespace

void THashLifeUniverse::VisitRunsWithin(const TCellArea& Area, const TRunVisitor& Visit) const {
    WalkUniverse(*this, LeafLevel, Area, [&](const std::vector<TStripNode>& Strip, TWide Y) {
        for (int row = 0; row < 8; ++row)
            if (Y + row >= Area.Top && Y + row <= Area.Bottom)
                VisitLeafRow(FStore, Strip, Y, row, Area, Visit);
    });
}

void THashLifeUniverse::VisitSquaresWithin(int Level, const TCellArea& Area,
                                           const TSquareVisitor& Visit) const {
    if (Level < 0 || Level > 62)
        throw TQuorvanError("A square's level must be 0 to 62");
    // The root's children lie at multiples of their side; the root itself
    // does not, so a square as large as the root is found from them.
    const int last = std::max(Level, LeafLevel);
    if (last >= RootLevel() - 1) {
        VisitRootSquares(*this, Level, Area, Visit);
        return;
    }
    WalkUniverse(*this, last, Area, [&](const std::vector<TStripNode>& Strip, TWide Y) {
        if (Level < LeafLevel) {
            VisitLeafSquares(FStore, Strip, Y, Level, Area, Visit);
            return;
        }
        for (const TStripNode& node : Strip)
            Visit(Narrow(node.X), Narrow(Y));
    });
}

void THashLifeUniverse::VisitRowBitsWithin(const TCellArea& Area,
                                           const TRowBitsVisitor& Visit) const {
    if (Area.Left > Area.Right || Area.Top > Area.Bottom)
        return;
    const uint64_t width = RowBitsWidth(Area.Left, Area.Right);
    const auto bytes = static_cast<size_t>((width + 7) / 8);
    const std::vector<uint8_t> dead(bytes + 1, 0);
    std::vector<uint8_t> row(bytes + 1);
    TWide next = Area.Top; // the first row not handed on yet
    const auto handOnDeadUntil = [&](TWide End) {
        for (; next < End; ++next)
            Visit(Narrow(next), dead.data());
    };
    WalkUniverse(*this, LeafLevel, Area, [&](const std::vector<TStripNode>& Strip, TWide Y) {
        handOnDeadUntil(Y);
        for (int line = 0; line < 8; ++line) {
            if (Y + line < Area.Top || Y + line > Area.Bottom)
                continue;
            std::fill(row.begin(), row.end(), 0);
            OrLeafRow(FStore, Strip, line, Area.Left, row.data());
            if (width % 8 != 0)
                row[bytes - 1] &= static_cast<uint8_t>(0xFFu << (8 - width % 8));
            Visit(Narrow(Y + line), row.data());
            next = Y + line + 1;
        }
    });
    handOnDeadUntil(TWide{Area.Bottom} + 1);
}
