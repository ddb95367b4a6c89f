#include "SpaceshipSpeed.h"

#include <cstdlib>
#include <numeric>
#include <utility>

namespace {

// "c/4", "2c/5", "c": Cells cells in Period generations.
std::string Fraction(const std::string& Cells, int64_t Period) {
    return (Cells == "1" ? "" : Cells) + "c" + (Period == 1 ? "" : "/" + std::to_string(Period));
}

} // namespace

std::string SpaceshipSpeed(int64_t Dx, int64_t Dy, int64_t Period) {
    int64_t a = std::llabs(Dx);
    int64_t b = std::llabs(Dy);
    if (a < b)
        std::swap(a, b);
    if (b == 0 || a == b) {
        const int64_t common = std::gcd(a, Period);
        return Fraction(std::to_string(a / common), Period / common) +
               (b == 0 ? " orthogonal" : " diagonal");
    }
    const int64_t common = std::gcd(std::gcd(a, b), Period);
    return Fraction("(" + std::to_string(a / common) + "," + std::to_string(b / common) + ")",
                    Period / common) +
           " oblique";
}
