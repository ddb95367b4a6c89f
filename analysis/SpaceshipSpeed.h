// A spaceship's speed as Life users write it, from its displacement per
// period: "c/4 diagonal", "c/2 orthogonal", "2c/5 orthogonal",
// "(2,1)c/6 oblique", the fraction reduced.
#pragma once

#include <cstdint>
#include <string>

// Dx, Dy: the shift per Period (> 0), not both 0.
std::string SpaceshipSpeed(int64_t Dx, int64_t Dy, int64_t Period);
