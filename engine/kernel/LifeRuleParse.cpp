// TLifeRule::Parse: the notations of two-state rules, and the refusals of
// the rules of other kinds with the reason.
#include "Common.h"
#include "HenselLetters.h"
#include "LifeRuleName.h"
#include "LifeRuleTable.h"

#include <array>
#include <bit>
#include <cctype>

// Per count of neighbours, the letters a half of a rule holds: bit i for
// letter i of the count's letters; bit 0 alone for the counts without letters.
using TCountLetters = std::array<uint16_t, 9>;

class TLifeRuleReader {
public:
    explicit TLifeRuleReader(std::string_view Text);
    TLifeRule Read();

private:
    [[noreturn]] void Refuse(const std::string& Reason) const;
    TLifeRule ReadMap() const;
    TLifeRule ReadBirthSurvival();
    bool ReadLettered(TCountLetters& Birth, TCountLetters& Survival);
    bool ReadNumeric(TCountLetters& Birth, TCountLetters& Survival);
    void ReadCounts(TCountLetters& Counts);
    void ReadLetters(int Count, TCountLetters& Counts);
    bool AtEnd() const { return FPosition >= FText.size(); }
    char Peek() const { return AtEnd() ? '\0' : FText[FPosition]; }

    std::string FOriginal;
    // Without spaces; lower case but for a MAP rule's digits.
    std::string FText;
    // FText as typed, before the lower case: what the messages name.
    std::string FTyped;
    size_t FPosition = 0;
    TRuleNeighbours FKind = rnMoore;
};

namespace {

constexpr const char* Supported =
    "Quorvan runs two-state rules of the eight-cell neighbourhood: B3/S23 and the other "
    "birth/survival rules, with Hensel letters (B2-a/S12), the H and V suffixes (B2/S34H) and "
    "MAP rules, on the unbounded board or a bounded grid (B3/S23:T30,20)";

constexpr const char* NotWritten =
    "it is neither a birth/survival rule (B3/S23, 23/3) nor a MAP rule; named rules and rule "
    "tables are not supported";

// The rule as the messages show it: quoted, cut when long, control characters replaced.
std::string Shown(std::string_view Text) {
    constexpr size_t Longest = 100;
    std::string shown = "\"";
    for (size_t index = 0; index < Text.size() && index < Longest; ++index)
        shown += std::isprint(static_cast<unsigned char>(Text[index])) != 0 ? Text[index] : '?';
    if (Text.size() > Longest)
        shown += "...";
    return shown + "\"";
}

bool IsDigit(char Character) {
    return Character >= '0' && Character <= '9';
}

uint16_t AllLetters(int Count) {
    const size_t letters = LettersOf(Count).size();
    return static_cast<uint16_t>(letters == 0 ? 1 : (1u << letters) - 1);
}

std::string Spaced(std::string_view Letters) {
    std::string spaced;
    for (const char letter : Letters) {
        if (!spaced.empty())
            spaced += ' ';
        spaced += letter;
    }
    return spaced;
}

} // namespace

TLifeRuleReader::TLifeRuleReader(std::string_view Text) : FOriginal(Text) {
    // "B3_S23" is also written: the underscore as the slash.
    for (const char character : Text)
        if (std::isspace(static_cast<unsigned char>(character)) == 0)
            FText += character == '_' ? '/' : character;
    FTyped = FText;
    const bool map = FText.size() >= 3 && (FText[0] == 'M' || FText[0] == 'm') &&
                     (FText[1] == 'A' || FText[1] == 'a') && (FText[2] == 'P' || FText[2] == 'p');
    for (size_t index = 0; index < (map ? 3 : FText.size()); ++index)
        FText[index] = static_cast<char>(std::tolower(static_cast<unsigned char>(FText[index])));
}

void TLifeRuleReader::Refuse(const std::string& Reason) const {
    throw TQuorvanError("the rule " + Shown(FOriginal) + " is not supported: " + Reason + ". " +
                        Supported);
}

TLifeRule TLifeRuleReader::Read() {
    if (FText.empty())
        Refuse("it is empty");
    const size_t colon = FText.find(':');
    if (colon != std::string::npos) {
        const std::string grid = FText.substr(colon + 1);
        FText.resize(colon);
        const TLifeRule rule = Read();
        TGridShape shape;
        try {
            shape = TGridShape::Parse(grid);
        } catch (const TQuorvanError& error) {
            Refuse(error.what());
        }
        return rule.OnGrid(shape);
    }
    if (FText.rfind("map", 0) == 0)
        return ReadMap();
    if (FText == "life")
        return TLifeRule();
    if (FText.find('@') != std::string::npos)
        Refuse("rule tables are not supported");
    if (FText[0] == 'r' || FText.find(',') != std::string::npos)
        Refuse("Larger than Life rules, which reach beyond the eight neighbours, are not "
               "supported");
    return ReadBirthSurvival();
}

TLifeRule TLifeRuleReader::ReadMap() const {
    std::string digits = FText.substr(3);
    if (digits.size() == 88 && digits.ends_with("=="))
        digits.resize(86);
    if (digits.size() != 86)
        Refuse("a MAP rule takes 86 base64 digits, this one has " + std::to_string(digits.size()));
    std::bitset<512> table;
    for (size_t index = 0; index < digits.size(); ++index) {
        const size_t value = MapDigits.find(digits[index]);
        if (value == std::string_view::npos)
            Refuse(std::string("'") + digits[index] + "' is no base64 digit");
        for (size_t bit = 0; bit < 6; ++bit) {
            const size_t position = index * 6 + bit;
            if (position < 512)
                table.set(position, ((value >> (5 - bit)) & 1) != 0);
        }
    }
    return TLifeRule::FromTable(table);
}

TLifeRule TLifeRuleReader::ReadBirthSurvival() {
    if (FText.back() == 'h' || FText.back() == 'v') {
        FKind = FText.back() == 'h' ? rnHexagonal : rnVonNeumann;
        FText.pop_back();
    }
    TCountLetters birth{};
    TCountLetters survival{};
    const bool lettered = FText.find_first_of("bs") != std::string::npos;
    const bool read = lettered ? ReadLettered(birth, survival) : ReadNumeric(birth, survival);
    if (!read) {
        // "B2/S/3", "12/34/3": a third part with the number of states.
        const std::string rest = FText.substr(FPosition);
        if (rest.size() > 1 && rest[0] == '/' &&
            rest.find_first_not_of("0123456789", 1) == std::string::npos)
            Refuse("rules with more than two states (Generations) are not supported");
        Refuse(NotWritten);
    }
    std::bitset<512> table;
    const uint8_t counted = CountedNeighbours(FKind);
    for (uint32_t index = 0; index < 512; ++index) {
        const uint8_t neighbours = NeighbourBits(index);
        const int count = std::popcount(static_cast<uint8_t>(neighbours & counted));
        const int letter = FKind == rnMoore ? ShapeLetter(neighbours) : 0;
        const TCountLetters& half = (index & RuleCentreBit) != 0 ? survival : birth;
        table.set(index, ((half[count] >> letter) & 1) != 0);
    }
    return TLifeRule(table, BirthSurvivalName(table, FKind));
}

// "b3/s23", "s23/b3", "b3s23", "b3": each letter at most once with its
// counts. False when more follows.
bool TLifeRuleReader::ReadLettered(TCountLetters& Birth, TCountLetters& Survival) {
    bool seenBirth = false;
    bool seenSurvival = false;
    while (!AtEnd() && (Peek() == 'b' || Peek() == 's')) {
        const bool isBirth = Peek() == 'b';
        bool& seen = isBirth ? seenBirth : seenSurvival;
        if (seen)
            Refuse(std::string("it gives ") + (isBirth ? "B" : "S") + " twice");
        seen = true;
        ++FPosition;
        ReadCounts(isBirth ? Birth : Survival);
        if (Peek() == '/' && !(seenBirth && seenSurvival))
            ++FPosition;
    }
    // A part left out ("B234") holds no count.
    return (seenBirth || seenSurvival) && AtEnd();
}

// "23/3": survival, a slash, birth.
bool TLifeRuleReader::ReadNumeric(TCountLetters& Birth, TCountLetters& Survival) {
    ReadCounts(Survival);
    if (Peek() != '/')
        Refuse(NotWritten);
    ++FPosition;
    ReadCounts(Birth);
    return AtEnd();
}

void TLifeRuleReader::ReadCounts(TCountLetters& Counts) {
    const int most = FKind == rnMoore ? 8 : FKind == rnHexagonal ? 6 : 4;
    while (IsDigit(Peek())) {
        const int count = Peek() - '0';
        ++FPosition;
        if (count > most)
            Refuse(std::to_string(count) + " is more neighbours than " +
                   (FKind == rnMoore       ? std::string("a cell has")
                    : FKind == rnHexagonal ? std::string("a hexagonal rule counts")
                                           : std::string("a von Neumann rule counts")));
        ReadLetters(count, Counts);
    }
}

// The letters after a count, "-" first for all but them; none for all.
void TLifeRuleReader::ReadLetters(int Count, TCountLetters& Counts) {
    const bool allBut = Peek() == '-';
    if (allBut)
        ++FPosition;
    uint16_t letters = 0;
    const std::string_view valid = LettersOf(Count);
    while (std::islower(static_cast<unsigned char>(Peek())) != 0 && Peek() != 'b' &&
           Peek() != 's') {
        const char letter = Peek();
        // A suffix only ends a rule: what follows it is the fault ("B2/S34Hx").
        if (letter == 'h' || letter == 'v')
            Refuse(std::string("the ") + FTyped[FPosition] + " suffix ends a rule, but " +
                   FTyped[FPosition + 1] + " follows it");
        if (HenselOrder.find(letter) == std::string_view::npos)
            Refuse(std::string("the letter ") + FTyped[FPosition] + " is no Hensel letter");
        if (FKind != rnMoore)
            Refuse("Hensel letters go only with the eight-cell neighbourhood");
        const size_t position = valid.find(letter);
        if (position == std::string_view::npos)
            Refuse(std::string("the letter ") + FTyped[FPosition] + " does not go with " +
                   std::to_string(Count) + " neighbours" +
                   (valid.empty()
                        ? std::string(", which take none")
                        : " (" + std::to_string(Count) + " takes " + Spaced(valid) + ")"));
        letters = static_cast<uint16_t>(letters | (1u << position));
        ++FPosition;
    }
    if (allBut && letters == 0)
        Refuse("\"-\" after " + std::to_string(Count) + " is not followed by letters");
    const uint16_t all = AllLetters(Count);
    const uint16_t chosen = letters == 0 ? all
                            : allBut     ? static_cast<uint16_t>(all & ~letters)
                                         : letters;
    Counts[Count] = static_cast<uint16_t>(Counts[Count] | chosen);
}

TLifeRule TLifeRule::Parse(std::string_view Text) {
    return TLifeRuleReader(Text).Read();
}
