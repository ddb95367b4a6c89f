#include "FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations still allowed before the next one fails; negative: no limit.
long AllocationsLeft = -1;

} // namespace

void LimitAllocations(long Count) {
    AllocationsLeft = Count;
}

// In a file of its own so that no caller inlines the pair and mistakes the
// malloc and free inside them for a mismatch.
void* operator new(std::size_t Size) {
    if (AllocationsLeft == 0)
        throw std::bad_alloc();
    if (AllocationsLeft > 0)
        --AllocationsLeft;
    void* memory = std::malloc(Size == 0 ? 1 : Size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void operator delete(void* Memory) noexcept {
    std::free(Memory);
}

void operator delete(void* Memory, std::size_t) noexcept {
    std::free(Memory);
}
