#include "CellsHash.h"

uint64_t HashPower(uint64_t Base, uint64_t Exponent) {
    uint64_t result = 1;
    for (; Exponent != 0; Exponent >>= 1, Base *= Base)
        if ((Exponent & 1) != 0)
            result *= Base;
    return result;
}

// Newton's iteration doubles the correct low bits each round: 5 rounds from 3.
uint64_t HashInverse(uint64_t Odd) {
    uint64_t inverse = Odd;
    for (int round = 0; round < 5; ++round)
        inverse *= 2 - Odd * inverse;
    return inverse;
}

// Length's bits from the lowest: a block of 2^k terms, 1 + X + ... +
// X^(2^k - 1), is the one of 2^(k-1) times 1 + X^(2^(k-1)); each block
// whose bit is set goes after those taken before it.
uint64_t RunCellsHash(uint64_t X, uint64_t Length) {
    uint64_t sum = 0;   // of the terms taken so far
    uint64_t power = 1; // X to their count
    uint64_t block = 1; // the sum of 2^bit terms
    uint64_t blockPower = CellsHashX;
    for (uint64_t rest = Length; rest != 0; rest >>= 1) {
        if ((rest & 1) != 0) {
            sum += power * block;
            power *= blockPower;
        }
        block *= 1 + blockPower;
        blockPower *= blockPower;
    }
    return HashPower(CellsHashX, X) * sum;
}
