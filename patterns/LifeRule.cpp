#include "LifeRule.h"

#include "Common.h"
#include "PatternText.h"

#include <bitset>
#include <cctype>
#include <string>

namespace {

// Neighbour counts 0 .. 8 as a set.
using TCounts = std::bitset<9>;

const TCounts ConwayBirth{0b000001000};
const TCounts ConwaySurvival{0b000001100};

std::string Compact(std::string_view Rule) {
    std::string compact;
    for (const char character : Rule)
        if (std::isspace(static_cast<unsigned char>(character)) == 0)
            compact += static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return compact;
}

// Reads digits from Position on into Counts; false on a repeated or invalid digit.
bool ReadCounts(const std::string& Text, size_t& Position, TCounts& Counts) {
    for (; Position < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Position]));
         ++Position) {
        const int count = Text[Position] - '0';
        if (count > 8 || Counts.test(static_cast<size_t>(count)))
            return false;
        Counts.set(static_cast<size_t>(count));
    }
    return true;
}

// "B3/S23", "S23/B3", "B3S23": each letter once, each followed by its digits.
bool ReadLettered(const std::string& Text, TCounts& Birth, TCounts& Survival) {
    bool seenBirth = false;
    bool seenSurvival = false;
    size_t position = 0;
    while (position < Text.size()) {
        const char letter = Text[position++];
        bool& seen = letter == 'B' ? seenBirth : seenSurvival;
        if ((letter != 'B' && letter != 'S') || seen)
            return false;
        seen = true;
        if (!ReadCounts(Text, position, letter == 'B' ? Birth : Survival))
            return false;
        if (position < Text.size() && Text[position] == '/' && position + 1 < Text.size())
            ++position;
    }
    return seenBirth && seenSurvival;
}

// "23/3": survival, a slash, birth.
bool ReadNumeric(const std::string& Text, TCounts& Birth, TCounts& Survival) {
    size_t position = 0;
    if (!ReadCounts(Text, position, Survival) || position >= Text.size() || Text[position] != '/')
        return false;
    ++position;
    return ReadCounts(Text, position, Birth) && position == Text.size();
}

} // namespace

bool IsConwayRule(std::string_view Rule) {
    const std::string text = Compact(Rule);
    if (text == "LIFE")
        return true;
    TCounts birth;
    TCounts survival;
    const bool lettered = text.find_first_of("BS") != std::string::npos;
    const bool read =
        lettered ? ReadLettered(text, birth, survival) : ReadNumeric(text, birth, survival);
    return read && birth == ConwayBirth && survival == ConwaySurvival;
}

void RequireConwayRule(std::string_view Rule) {
    // "rule = " with nothing after it names no rule, as a header without one.
    if (Trim(Rule).empty())
        return;
    // "B3/S23:T100,100": Conway's rule on a bounded grid, a torus here.
    const size_t colon = Rule.find(':');
    if (colon != std::string_view::npos && IsConwayRule(Rule.substr(0, colon)))
        throw TQuorvanError("the pattern is made for a bounded grid (" + QuoteText(Rule) +
                            "); Quorvan's board has no edges");
    if (!IsConwayRule(Rule))
        throw TQuorvanError("the pattern is made for the rule " + QuoteText(Rule) +
                            "; Quorvan runs only Conway's Life (B3/S23)");
}
