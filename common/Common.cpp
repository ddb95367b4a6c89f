#include "Common.h"

#include <cstdlib>
#include <cstring>
#include <new>

std::string LimitReachedText(int64_t Generation, const TLimitError& Error) {
    const std::string generation = std::to_string(Generation);
    switch (Error.Kind()) {
    case lkBoardEdge:
        return "the run reached the edge of the board at generation " + generation + ": " +
               Error.Limit();
    case lkMemory:
        return "the run ran out of memory at generation " + generation + ": " + Error.Limit();
    case lkLines:
    case lkBlocks:
        break;
    }
    return "the run stopped at generation " + generation +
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
