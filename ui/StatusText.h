// The five texts of the status bar (cursor cell, fishes, generation,
// calculation time, speed), formatted from plain numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum TStatusPanel { spCoord, spFishes, spGeneration, spTime, spSpeed, spCount };

// CalcTime: milliseconds of running time, the run in progress included.
// Fishes: the live cells, 64-bit (a field may hold more than 2^31).
std::array<std::string, spCount> StatusTexts(int32_t CursorX, int32_t CursorY, int64_t Fishes,
                                             int64_t Generation, int32_t CalcTime);

std::string CalcTimeText(int32_t CalcTime);
// The rule's panel: its name, and whether the generation shown is the board
// inverted (under a B0 rule).
std::string RuleStatusText(const std::string& RuleName, bool Inverted);
std::string SpeedText(int64_t Generation, int32_t CalcTime);

// The widest text each panel can show: its largest values (for the fishes,
// ten digits: more cells than that need gigabytes). The speed panel has no
// such width; it takes the rest of the bar.
std::array<std::string, spCount> WidestStatusTexts();
