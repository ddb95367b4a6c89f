#include "MacrocellPattern.h"

#include "Common.h"

TParsedPattern ParseMacrocell(std::string_view) {
    throw TQuorvanError("it is a macrocell file ([M2]), which this version of Quorvan cannot "
                        "read; save it as RLE with the program that made it");
}
