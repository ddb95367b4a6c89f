#include "Common.h"

#include <cstdlib>
#include <cstring>
#include <new>

std::string LimitReachedText(int64_t Generation, const TLimitError& Error) {
    return "the run stopped at generation " + std::to_string(Generation) +
           ", where the pattern reached a limit of the field: " + Error.Limit();
}

void ResizeMem(void*& P, int32_t OldSize, int32_t NewSize) {
    if (NewSize == 0) {
        if (OldSize != 0)
            std::free(P);
        P = nullptr;
        return;
    }
    if (OldSize == NewSize)
        return;
    void* block = std::malloc(static_cast<size_t>(NewSize));
    if (block == nullptr)
        throw std::bad_alloc();
    if (OldSize != 0) {
        std::memcpy(block, P, static_cast<size_t>(OldSize < NewSize ? OldSize : NewSize));
        std::free(P);
    }
    P = block;
}
