// The canonical names of rules, as the reader makes them for the rules it
// reads: birth and survival counts with Hensel letters in alphabetical
// order and the shorter of a letter list and its complement, or the 512-bit
// table in base64. Standard library only.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

// The base64 digits of MAP rules, digit value order.
constexpr std::string_view MapDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Which of the eight neighbours a birth/survival rule counts.
enum TRuleNeighbours : uint8_t {
    rnMoore,      // all eight
    rnHexagonal,  // all but north-east and south-west: suffix H
    rnVonNeumann, // the four orthogonal ones: suffix V
};

// The neighbours a kind counts, as NeighbourBits lays them out.
uint8_t CountedNeighbours(TRuleNeighbours Kind);
// "B3/S23", "B2-a/S12", "B2/S34H": Table must be a rule of Kind's counts
// (and, for rnMoore, isotropic), as the reader makes them.
std::string BirthSurvivalName(const std::bitset<512>& Table, TRuleNeighbours Kind);
// "MAP" and the table's 64 bytes in base64 without padding.
std::string MapName(const std::bitset<512>& Table);
