#include "MacrocellPattern.h"

#include "Common.h"
#include "HashLifeConvert.h"
#include "HashLifeShift.h"
#include "HashLifeTree.h"
#include "LifeRule.h"
#include "PatternCells.h"
#include "PatternText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

enum TQuadrant { qdNorthWest, qdNorthEast, qdSouthWest, qdSouthEast };

// The runs a macrocell pattern may take on its way to the field.
constexpr int64_t MostMacrocellRunBytes = int64_t{1} << 30;

[[noreturn]] void LineError(size_t Line, const std::string& What) {
    throw TQuorvanError("macrocell line " + std::to_string(Line) + ": " + What);
}

// The squares read so far, by their number in the file (0: empty).
class TMacrocellReader {
public:
    explicit TMacrocellReader(THashLifeTree& Tree) : FTree(Tree) {
        FNodes.push_back(0);
        FLevels.push_back(0);
    }

    void Leaf(std::string_view Text, size_t Line) {
        uint64_t bits = 0;
        int row = 0;
        int column = 0;
        for (const char cell : Text) {
            if (cell == '$') {
                ++row;
                column = 0;
                continue;
            }
            if (cell != '.' && cell != '*')
                LineError(Line,
                          std::string("a leaf holds only '.', '*' and '$', not '") + cell + "'");
            if (row >= 8 || column >= 8)
                LineError(Line, "a leaf holds 8 x 8 cells, this one more");
            if (cell == '*')
                bits |= uint64_t{1} << (63 - 8 * row - column);
            ++column;
        }
        Add(FTree.Leaf(bits), LeafLevel);
    }

    void Node(std::string_view Text, size_t Line) {
        int64_t numbers[5];
        const char* next = Text.data();
        const char* end = Text.data() + Text.size();
        for (int64_t& number : numbers) {
            while (next < end && *next == ' ')
                ++next;
            const auto [last, error] = std::from_chars(next, end, number);
            if (error != std::errc() || number < 0)
                LineError(Line, "a node line is a level and four node numbers");
            next = last;
        }
        if (Trim(std::string_view(next, static_cast<size_t>(end - next))).size() != 0)
            LineError(Line, "a node line is a level and four node numbers");
        const int64_t level = numbers[0];
        if (level == 1)
            LineError(Line, "this is a macrocell file of more than two states; Quorvan runs only "
                            "two-state Conway's Life");
        // One level is kept for placing the pattern (see ShiftUniverseRows).
        if (level <= LeafLevel || level >= MaxNodeLevel)
            LineError(Line, "a node's level must be 4 to " + std::to_string(MaxNodeLevel - 1) +
                                ", not " + std::to_string(level));
        uint32_t children[4];
        for (int quadrant = 0; quadrant < 4; ++quadrant)
            children[quadrant] = Child(numbers[quadrant + 1], static_cast<int>(level - 1), Line);
        Add(FTree.Join(children[0], children[1], children[2], children[3]),
            static_cast<int>(level));
    }

    // The last square read, a leaf padded to be centred; 0 when there is none.
    uint32_t Root() {
        if (FNodes.size() == 1)
            return 0;
        if (FLevels.back() != LeafLevel)
            return FNodes.back();
        return CentredLeaf(FTree.LeafBitsOf(FNodes.back()));
    }

private:
    uint32_t Child(int64_t Number, int Level, size_t Line) {
        if (Number == 0)
            return FTree.Empty(Level);
        if (Number >= static_cast<int64_t>(FNodes.size()))
            LineError(Line, "node " + std::to_string(Number) + " is not defined before it");
        if (FLevels[static_cast<size_t>(Number)] != Level)
            LineError(Line, "node " + std::to_string(Number) + " is of level " +
                                std::to_string(FLevels[static_cast<size_t>(Number)]) + ", not " +
                                std::to_string(Level));
        return FNodes[static_cast<size_t>(Number)];
    }

    void Add(uint32_t Node, int Level) {
        FNodes.push_back(Node);
        FLevels.push_back(static_cast<uint8_t>(Level));
    }

    // A leaf as the middle of a level 4 square: its quarters go to the
    // facing corners of four leaves.
    uint32_t CentredLeaf(uint64_t Bits) {
        uint64_t quarters[4] = {};
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                if ((Bits >> (63 - 8 * row - column) & 1) == 0)
                    continue;
                const int quadrant = (row >= 4 ? 2 : 0) + (column >= 4 ? 1 : 0);
                const int targetRow = (row + 4) % 8;
                const int targetColumn = (column + 4) % 8;
                quarters[quadrant] |= uint64_t{1} << (63 - 8 * targetRow - targetColumn);
            }
        uint32_t leaves[4];
        for (int quadrant = 0; quadrant < 4; ++quadrant)
            leaves[quadrant] = FTree.Leaf(quarters[quadrant]);
        return FTree.Join(leaves[qdNorthWest], leaves[qdNorthEast], leaves[qdSouthWest],
                          leaves[qdSouthEast]);
    }

    THashLifeTree& FTree;
    std::vector<uint32_t> FNodes;
    std::vector<uint8_t> FLevels;
};

std::string_view NextLine(std::string_view& Data) {
    const size_t end = Data.find('\n');
    std::string_view line = Data.substr(0, end);
    Data.remove_prefix(end == std::string_view::npos ? Data.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

int64_t GenerationOf(std::string_view Text, size_t Line) {
    Text = Trim(Text);
    int64_t generation = 0;
    const auto [last, error] = std::from_chars(Text.data(), Text.data() + Text.size(), generation);
    if (error != std::errc() || last != Text.data() + Text.size() || generation < 0)
        LineError(Line, "#G needs a generation from 0 to 9223372036854775807");
    return generation;
}

// Whether every live cell, once moved one row down as the file places it,
// has 64-bit coordinates: a file may name a root far larger, and a pattern
// beyond them would load but could not be reported or written back.
bool WithinCoordinates(const THashLifeUniverse& Universe) {
    TCellArea box{};
    try {
        return !Universe.BoundingBox(box) || box.Bottom < std::numeric_limits<int64_t>::max();
    } catch (const TQuorvanError&) {
        return false;
    }
}

// "#C" and "#c" lines are comments, labelled or not; "#N" and "#O" the name
// and the author, as in RLE.
void ReadNoteLine(std::string_view Line, TPatternNotes& Notes) {
    if (StartsWith(Line, "#C") || StartsWith(Line, "#c"))
        AddLabelledNote(NoteText(Line.substr(2)), Notes);
    else if (StartsWith(Line, "#N"))
        SetNote(Notes.Name, NoteText(Line.substr(2)), Notes);
    else if (StartsWith(Line, "#O"))
        SetNote(Notes.Author, NoteText(Line.substr(2)), Notes);
}

// Writes each distinct square once, children before parents, and names it
// by its line's number.
class TMacrocellWriter {
public:
    explicit TMacrocellWriter(const THashLifeTree& Tree) : FTree(Tree) {}

    uint64_t Write(uint32_t Index) {
        if (FTree.IsEmpty(Index))
            return 0;
        if (const auto known = FNumbers.find(Index); known != FNumbers.end())
            return known->second;
        const int level = FTree.LevelOf(Index);
        if (level == LeafLevel) {
            WriteLeaf(FTree.LeafBitsOf(Index));
        } else {
            const std::array<uint32_t, 4> quadrants = FTree.QuadrantsOf(Index);
            uint64_t children[4];
            for (int quadrant = 0; quadrant < 4; ++quadrant)
                children[quadrant] = Write(quadrants[quadrant]);
            FText += std::to_string(level);
            for (uint64_t child : children)
                FText += " " + std::to_string(child);
            FText += '\n';
        }
        return FNumbers[Index] = ++FLines;
    }

    std::string& Text() { return FText; }

private:
    void WriteLeaf(uint64_t Bits) {
        int lastRow = 7;
        while (lastRow >= 0 && (Bits >> (56 - 8 * lastRow) & 0xFF) == 0)
            --lastRow;
        for (int row = 0; row <= lastRow; ++row) {
            const auto cells = static_cast<unsigned>(Bits >> (56 - 8 * row) & 0xFF);
            for (unsigned mask = 0x80; cells & (2 * mask - 1) && mask != 0; mask >>= 1)
                FText += (cells & mask) ? '*' : '.';
            FText += '$';
        }
        FText += '\n';
    }

    const THashLifeTree& FTree;
    std::unordered_map<uint32_t, uint64_t> FNumbers;
    uint64_t FLines = 0;
    std::string FText;
};

} // namespace

TPatternNotes ReadMacrocell(std::string_view Data, THashLifeUniverse& Universe) {
    if (Trim(NextLine(Data)).substr(0, 4) != "[M2]")
        throw TQuorvanError("a macrocell file starts with a \"[M2]\" line");
    TPatternNotes notes;
    uint32_t root = 0;
    {
        THashLifeTree tree(Universe);
        TMacrocellReader reader(tree);
        // Kept through the reading, so that a refused pattern can give way to it.
        const uint32_t previous = Universe.Root();
        tree.Keep(previous);
        for (size_t line = 2; !Data.empty(); ++line) {
            const std::string_view text = Trim(NextLine(Data));
            if (text.empty())
                continue;
            if (text.substr(0, 2) == "#R")
                notes.Rule = ReadPatternRule(Trim(text.substr(2)));
            else if (text.substr(0, 2) == "#G")
                notes.Generation = GenerationOf(text.substr(2), line);
            else if (text[0] == '#')
                ReadNoteLine(text, notes);
            else if (text[0] == '.' || text[0] == '*' || text[0] == '$')
                reader.Leaf(text, line);
            else if (text[0] >= '0' && text[0] <= '9')
                reader.Node(text, line);
            else
                LineError(line, "neither a leaf, a node nor a # line");
        }
        root = reader.Root();
        if (root == 0) {
            Universe.Clear();
            return notes;
        }
        Universe.SetPattern(root);
        if (!WithinCoordinates(Universe)) {
            Universe.SetPattern(previous);
            throw TQuorvanError("the macrocell pattern has cells beyond the 64-bit coordinates "
                                "(its root is a square of level " +
                                std::to_string(tree.LevelOf(root)) + ")");
        }
    }
    ShiftUniverseRows(Universe, 1);
    return notes;
}

TParsedPattern ParseMacrocell(std::string_view Data) {
    THashLifeUniverse universe;
    TPatternNotes notes = ReadMacrocell(Data, universe);
    if (!UniverseFitsBoard(universe))
        throw TQuorvanError("the macrocell pattern reaches beyond the field's 32-bit board; "
                            "quorvan-cli runs it with HashLife");
    // A few lines can describe more cells than any memory holds as runs: a
    // leaf row has at most 4 runs, and the runs must fit the memory budget.
    const int64_t budget =
        std::min({TRunMemoryLimit::Current(), DefaultMemoryBudget(), MostMacrocellRunBytes});
    const uint64_t leaves = universe.SquareCount(LeafLevel);
    if (leaves > static_cast<uint64_t>(budget) / (32 * sizeof(TRowRun)))
        throw TQuorvanError("the macrocell pattern has too many cells for the field (" +
                            std::to_string(leaves) +
                            " leaves of 8 x 8 cells); quorvan-cli runs it with HashLife");
    TParsedPattern parsed{{}, false, 0, 0, {}, std::nullopt, std::move(notes)};
    universe.VisitRuns(
        [&](int64_t X, int64_t Y, int64_t Length) { parsed.Cells.AddRun(X, Y, Length, 1); });
    return parsed;
}

std::string FormatMacrocell(THashLifeUniverse& Universe, const TPatternNotes& Notes) {
    std::string header = "[M2] (Quorvan " QUORVAN_VERSION ")\n#R " + Notes.Rule.Name() + "\n#G " +
                         std::to_string(Notes.Generation) + "\n";
    for (const std::string& line : LabelledNotes(Notes))
        header += line.empty() ? "#C\n" : "#C " + line + "\n";
    // Written one row higher, so that a reader puts the cells back in place.
    ShiftUniverseRows(Universe, -1);
    std::string body;
    {
        const THashLifeTree tree(Universe);
        TMacrocellWriter writer(tree);
        writer.Write(Universe.Root());
        body = std::move(writer.Text());
    }
    ShiftUniverseRows(Universe, 1);
    return header + body;
}
