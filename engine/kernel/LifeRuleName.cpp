#include "LifeRuleName.h"

#include "HenselLetters.h"
#include "Neighbourhood.h"

#include <array>
#include <bit>

namespace {

constexpr std::string_view AlphabeticalLetters = "aceijknqrtwyz";

// Per count of counted neighbours, the letters (bit i for HenselOrder[i])
// whose shapes live next, the cell dead (Centre 0) or alive.
std::array<uint16_t, 9> LiveLetters(const std::bitset<512>& Table, TRuleNeighbours Kind,
                                    uint32_t Centre) {
    std::array<uint16_t, 9> letters{};
    const uint8_t counted = CountedNeighbours(Kind);
    for (uint32_t index = 0; index < 512; ++index) {
        if ((index & RuleCentreBit) != Centre || !Table.test(index))
            continue;
        const uint8_t neighbours = NeighbourBits(index);
        const int count = std::popcount(static_cast<uint8_t>(neighbours & counted));
        const int letter = Kind == rnMoore ? ShapeLetter(neighbours) : 0;
        letters[count] = static_cast<uint16_t>(letters[count] | (1u << letter));
    }
    return letters;
}

// The digits and letters of one half of a name.
std::string CountsPart(const std::array<uint16_t, 9>& Letters, TRuleNeighbours Kind) {
    std::string part;
    for (int count = 0; count <= 8; ++count) {
        if (Letters[count] == 0)
            continue;
        part += static_cast<char>('0' + count);
        const std::string_view letters = Kind == rnMoore ? LettersOf(count) : std::string_view{};
        const int present = std::popcount(Letters[count]);
        const int total = static_cast<int>(letters.size());
        if (total == 0 || present == total)
            continue;
        // The shorter text, in alphabetical order; on a tie, the letters that are
        // there: seven of the thirteen letters of 4 stay as they are, since "-"
        // and the other six is as long.
        const bool listAbsent = 1 + (total - present) < present;
        if (listAbsent)
            part += '-';
        for (const char letter : AlphabeticalLetters)
            if (const size_t position = letters.find(letter);
                position != std::string_view::npos &&
                (((Letters[count] >> position) & 1) != 0) != listAbsent)
                part += letter;
    }
    return part;
}

} // namespace

uint8_t CountedNeighbours(TRuleNeighbours Kind) {
    switch (Kind) {
    case rnHexagonal:
        return 0xDB;
    case rnVonNeumann:
        return 0x5A;
    case rnMoore:
        break;
    }
    return 0xFF;
}

std::string BirthSurvivalName(const std::bitset<512>& Table, TRuleNeighbours Kind) {
    constexpr const char* Suffix[] = {"", "H", "V"};
    std::string name = "B";
    name += CountsPart(LiveLetters(Table, Kind, 0), Kind);
    name += "/S";
    name += CountsPart(LiveLetters(Table, Kind, RuleCentreBit), Kind);
    return name + Suffix[Kind];
}

std::string MapName(const std::bitset<512>& Table) {
    // 512 bits in groups of six from index 0 on; the last group holds two.
    std::string name = "MAP";
    for (size_t first = 0; first < 512; first += 6) {
        uint32_t value = 0;
        for (size_t bit = first; bit < first + 6; ++bit)
            value = (value << 1) | (bit < 512 && Table.test(bit) ? 1u : 0u);
        name += MapDigits[value];
    }
    return name;
}
