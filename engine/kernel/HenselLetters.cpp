#include "HenselLetters.h"

#include <array>
#include <bit>

namespace {

// One shape of each letter for 1 .. 4 live neighbours (bits as NeighbourBits
// lays them out); the shapes of 5 .. 7 are the complements of those of 3 .. 1.
struct TLetterShape {
    int Count;
    char Letter;
    uint8_t Shape;
};
constexpr TLetterShape Shapes[] = {
    {1, 'c', 1},   {1, 'e', 2},  {2, 'c', 5},  {2, 'e', 10}, {2, 'k', 12}, {2, 'a', 3},
    {2, 'i', 24},  {2, 'n', 36}, {3, 'c', 37}, {3, 'e', 26}, {3, 'k', 50}, {3, 'a', 11},
    {3, 'i', 7},   {3, 'n', 13}, {3, 'y', 49}, {3, 'q', 38}, {3, 'j', 14}, {3, 'r', 25},
    {4, 'c', 165}, {4, 'e', 90}, {4, 'k', 51}, {4, 'a', 15}, {4, 'i', 29}, {4, 'n', 39},
    {4, 'y', 53},  {4, 'q', 54}, {4, 'j', 58}, {4, 'r', 27}, {4, 't', 57}, {4, 'w', 46},
    {4, 'z', 60}};

// The neighbours' offsets in bit order.
constexpr int OffsetX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int OffsetY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

int BitAt(int X, int Y) {
    for (int bit = 0; bit < 8; ++bit)
        if (OffsetX[bit] == X && OffsetY[bit] == Y)
            return bit;
    return -1;
}

// Neighbours turned a quarter clockwise, and mirrored left to right.
uint8_t Turned(uint8_t Neighbours, bool Mirror) {
    uint8_t result = 0;
    for (int bit = 0; bit < 8; ++bit)
        if ((Neighbours >> bit) & 1) {
            const int target =
                Mirror ? BitAt(-OffsetX[bit], OffsetY[bit]) : BitAt(-OffsetY[bit], OffsetX[bit]);
            result = static_cast<uint8_t>(result | (1u << target));
        }
    return result;
}

// Gives every shape in the orbit of Shape under the eight symmetries Letter.
void MarkOrbit(std::array<int8_t, 256>& Letters, uint8_t Shape, int Letter) {
    uint8_t shape = Shape;
    for (int mirror = 0; mirror < 2; ++mirror) {
        for (int turn = 0; turn < 4; ++turn) {
            Letters[shape] = static_cast<int8_t>(Letter);
            shape = Turned(shape, false);
        }
        shape = Turned(shape, true);
    }
}

std::array<int8_t, 256> BuildShapeLetters() {
    std::array<int8_t, 256> letters{};
    for (const TLetterShape& shape : Shapes) {
        const int letter = static_cast<int>(HenselOrder.find(shape.Letter));
        MarkOrbit(letters, shape.Shape, letter);
        if (shape.Count < 4)
            MarkOrbit(letters, static_cast<uint8_t>(~shape.Shape), letter);
    }
    return letters;
}

} // namespace

uint8_t NeighbourBits(uint32_t Neighbourhood) {
    // Index bits 8 7 6 5 | 3 2 1 0 are bits 0 .. 7 here, in the same order read backwards.
    uint32_t result = 0;
    constexpr int IndexBit[8] = {8, 7, 6, 5, 3, 2, 1, 0};
    for (int bit = 0; bit < 8; ++bit)
        result |= ((Neighbourhood >> IndexBit[bit]) & 1u) << bit;
    return static_cast<uint8_t>(result);
}

std::string_view LettersOf(int Count) {
    constexpr int Letters[9] = {0, 2, 6, 10, 13, 10, 6, 2, 0};
    return HenselOrder.substr(0, static_cast<size_t>(Letters[Count]));
}

int ShapeLetter(uint8_t Neighbours) {
    static const std::array<int8_t, 256> letters = BuildShapeLetters();
    return letters[Neighbours];
}
