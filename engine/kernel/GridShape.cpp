// TGridShape: reading and writing the suffixes, and where the cells just
// outside a grid take their states from.
#include "GridShape.h"

#include "Common.h"

#include <cctype>

namespace {

// Reads one side: digits (none for 0), "*" and a shift ("+5", "-2").
struct TGridSide {
    int64_t Length = 0;
    bool Twisted = false;
    int64_t Shift = 0;
};

class TGridReader {
public:
    explicit TGridReader(std::string_view Text) : FText(Text) {}

    bool AtEnd() const { return FPosition >= FText.size(); }
    char Peek() const { return AtEnd() ? '\0' : FText[FPosition]; }
    void Skip() { ++FPosition; }

    int64_t ReadNumber(const char* What) {
        int64_t value = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek())) != 0) {
            value = value * 10 + (Peek() - '0');
            if (value > MaxGridSide)
                throw TQuorvanError(std::string("the grid's ") + What + " is more than " +
                                    std::to_string(MaxGridSide));
            Skip();
        }
        return value;
    }

    TGridSide ReadSide(const char* What) {
        TGridSide side;
        side.Length = ReadNumber(What);
        if (Peek() == '*') {
            side.Twisted = true;
            Skip();
        }
        if (Peek() == '+' || Peek() == '-') {
            const bool negative = Peek() == '-';
            Skip();
            if (std::isdigit(static_cast<unsigned char>(Peek())) == 0)
                throw TQuorvanError("a shift takes a number after its sign");
            side.Shift = ReadNumber("shift");
            if (negative)
                side.Shift = -side.Shift;
        }
        return side;
    }

private:
    std::string_view FText;
    size_t FPosition = 0;
};

TGridTopology TopologyOf(char Letter) {
    switch (std::tolower(static_cast<unsigned char>(Letter))) {
    case 'p':
        return gtPlane;
    case 't':
        return gtTorus;
    case 'k':
        return gtKlein;
    case 'c':
        return gtCross;
    case 's':
        return gtSphere;
    default:
        throw TQuorvanError(std::string("the grid \"") +
                            static_cast<char>(std::toupper(static_cast<unsigned char>(Letter))) +
                            "\" is unknown; a bounded grid is P (plane), T (torus), K (Klein "
                            "bottle), C (cross-surface) or S (sphere) with its size, as in "
                            "\":T30,20\"");
    }
}

const char* TopologyName(TGridTopology Topology) {
    switch (Topology) {
    case gtPlane:
        return "a plane";
    case gtTorus:
        return "a torus";
    case gtKlein:
        return "a Klein bottle";
    case gtCross:
        return "a cross-surface";
    case gtSphere:
        return "a sphere";
    default:
        return "the unbounded board";
    }
}

char TopologyLetter(TGridTopology Topology) {
    constexpr const char* Letters = " PTKCS";
    return Letters[Topology];
}

// Value mod Side in 0 .. Side - 1.
int64_t Wrapped(int64_t Value, int64_t Side) {
    const int64_t rest = Value % Side;
    return rest < 0 ? rest + Side : rest;
}

std::string Signed(int32_t Value) {
    std::string text = std::to_string(Value);
    if (Value > 0)
        text.insert(text.begin(), '+');
    return text;
}

} // namespace

// The checks follow what each surface allows: twists on a Klein bottle
// alone, shifts on a torus's one pair of edges or a Klein bottle's twisted
// pair, no unbounded side but on a plane or a torus.
TGridShape TGridShape::Parse(std::string_view Text) {
    TGridShape grid;
    if (Text.empty())
        return grid;
    TGridReader reader(Text);
    const TGridTopology topology = TopologyOf(Text[0]);
    reader.Skip();
    const TGridSide across = reader.ReadSide("width");
    TGridSide down = across;
    down.Shift = 0;
    if (reader.Peek() == ',') {
        if (topology == gtSphere)
            throw TQuorvanError("a sphere takes one side, as in \":S30\"");
        reader.Skip();
        down = reader.ReadSide("height");
    } else {
        down.Twisted = false;
    }
    if (!reader.AtEnd())
        throw TQuorvanError("\"" + std::string(1, reader.Peek()) +
                            "\" does not belong in a bounded grid's size");
    const char* name = TopologyName(topology);
    if ((across.Twisted || down.Twisted) && topology != gtKlein)
        throw TQuorvanError(
            std::string("\"*\" marks the twisted edges of a Klein bottle, not of ") + name);
    if (across.Twisted && down.Twisted)
        throw TQuorvanError("a Klein bottle twists one pair of edges, not both");
    if ((across.Shift != 0 || down.Shift != 0) && topology != gtTorus && topology != gtKlein)
        throw TQuorvanError(std::string("the edges of ") + name + " cannot be shifted");
    if ((across.Length == 0 || down.Length == 0) && topology != gtPlane && topology != gtTorus)
        throw TQuorvanError(std::string("the sides of ") + name + " cannot be unbounded (0)");
    if ((across.Shift != 0 || down.Shift != 0) && (across.Length == 0 || down.Length == 0))
        throw TQuorvanError("a grid with an unbounded side (0) cannot be shifted");
    if (across.Shift != 0 && down.Shift != 0)
        throw TQuorvanError("a torus shifts one pair of edges, not both");
    if (across.Length == 0 && down.Length == 0)
        return grid;
    grid.FTopology = topology;
    grid.FWidth = static_cast<int32_t>(across.Length);
    grid.FHeight = static_cast<int32_t>(topology == gtSphere ? across.Length : down.Length);
    if (topology == gtTorus) {
        grid.FHorizontalShift =
            static_cast<int32_t>(across.Length == 0 ? 0 : across.Shift % across.Length);
        grid.FVerticalShift = static_cast<int32_t>(down.Length == 0 ? 0 : down.Shift % down.Length);
    } else if (topology == gtKlein) {
        // Without a mark the vertical edges are the twisted ones.
        grid.FTwistHorizontal = across.Twisted;
        const TGridSide& twisted = across.Twisted ? across : down;
        const TGridSide& straight = across.Twisted ? down : across;
        if (straight.Shift != 0)
            throw TQuorvanError("a Klein bottle shifts only its twisted edges");
        // Every shift of a twisted edge of even length joins the cells as one of 1 does;
        // on an odd one a shift joins them as none does.
        const int32_t shift = twisted.Shift != 0 && twisted.Length % 2 == 0 ? 1 : 0;
        (across.Twisted ? grid.FHorizontalShift : grid.FVerticalShift) = shift;
    }
    return grid;
}

bool TGridShape::Contains(int64_t X, int64_t Y) const {
    return (FWidth == 0 || (X >= Left() && X <= Right())) &&
           (FHeight == 0 || (Y >= Top() && Y <= Bottom()));
}

std::string TGridShape::Suffix() const {
    if (!Bounded())
        return "";
    std::string suffix = {':', TopologyLetter(FTopology)};
    suffix += std::to_string(FWidth);
    if (FTopology == gtSphere)
        return suffix;
    const bool klein = FTopology == gtKlein;
    if (klein && FTwistHorizontal)
        suffix += '*';
    if (FHorizontalShift != 0)
        suffix += Signed(FHorizontalShift);
    suffix += ',';
    suffix += std::to_string(FHeight);
    if (klein && !FTwistHorizontal)
        suffix += '*';
    if (FVerticalShift != 0)
        suffix += Signed(FVerticalShift);
    return suffix;
}

bool TGridShape::Across(int64_t& X, int64_t& Y) const {
    // In the grid's own coordinates: (0, 0) its top left cell.
    int64_t column = FWidth == 0 ? 0 : X - Left();
    int64_t row = FHeight == 0 ? 0 : Y - Top();
    bool joined = false;
    switch (FTopology) {
    case gtTorus:
        joined = AcrossTorus(column, row);
        break;
    case gtKlein:
        joined = AcrossKlein(column, row);
        break;
    case gtCross:
        joined = AcrossCross(column, row);
        break;
    case gtSphere:
        joined = AcrossSphere(column, row);
        break;
    default:
        return false;
    }
    if (FWidth != 0)
        X = column + Left();
    if (FHeight != 0)
        Y = row + Top();
    return joined;
}

// The torus tiles the plane: a step across the top or the bottom moves
// along by the horizontal shift, one across a side down by the vertical one.
bool TGridShape::AcrossTorus(int64_t& Column, int64_t& Row) const {
    if (FHeight != 0 && (Row < 0 || Row >= FHeight)) {
        Column += Row < 0 ? -FHorizontalShift : FHorizontalShift;
        Row = Wrapped(Row, FHeight);
    }
    if (FWidth != 0 && (Column < 0 || Column >= FWidth)) {
        Row += Column < 0 ? -FVerticalShift : FVerticalShift;
        Column = Wrapped(Column, FWidth);
        if (FHeight != 0)
            Row = Wrapped(Row, FHeight);
    }
    return true;
}

// Across a twisted edge the other coordinate runs backwards (moved on by
// the shift); across the straight pair it wraps as on a torus.
bool TGridShape::AcrossKlein(int64_t& Column, int64_t& Row) const {
    if (FTwistHorizontal) {
        if (Row < 0 || Row >= FHeight) {
            Row = Wrapped(Row, FHeight);
            Column = FWidth - 1 - Column - FHorizontalShift;
        }
        Column = Wrapped(Column, FWidth);
    } else {
        if (Column < 0 || Column >= FWidth) {
            Column = Wrapped(Column, FWidth);
            Row = FHeight - 1 - Row - FVerticalShift;
        }
        Row = Wrapped(Row, FHeight);
    }
    return true;
}

// Both pairs twisted; a corner just outside joins the grid's nearest corner.
bool TGridShape::AcrossCross(int64_t& Column, int64_t& Row) const {
    const bool beyondSide = Column < 0 || Column >= FWidth;
    const bool beyondEnd = Row < 0 || Row >= FHeight;
    if (beyondSide && beyondEnd) {
        Column = Column < 0 ? 0 : FWidth - 1;
        Row = Row < 0 ? 0 : FHeight - 1;
    } else if (beyondEnd) {
        Row = Row < 0 ? FHeight - 1 : 0;
        Column = FWidth - 1 - Column;
    } else if (beyondSide) {
        Column = Column < 0 ? FWidth - 1 : 0;
        Row = FHeight - 1 - Row;
    }
    return true;
}

// The top edge joins the left one and the right edge the bottom one, cell k
// of the one to cell k of the other; a corner just outside joins the grid's
// nearest corner.
bool TGridShape::AcrossSphere(int64_t& Column, int64_t& Row) const {
    const int64_t last = FWidth - 1;
    const bool beyondSide = Column < 0 || Column > last;
    const bool beyondEnd = Row < 0 || Row > last;
    if (beyondSide && beyondEnd) {
        Column = Column < 0 ? 0 : last;
        Row = Row < 0 ? 0 : last;
    } else if (beyondEnd) {
        const int64_t along = Column;
        Column = Row < 0 ? 0 : last;
        Row = along;
    } else if (beyondSide) {
        const int64_t along = Row;
        Row = Column < 0 ? 0 : last;
        Column = along;
    }
    return true;
}
