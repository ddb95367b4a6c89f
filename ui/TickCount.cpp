#include "TickCount.h"

#include <chrono>

namespace {

uint32_t MonotonicTicks() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart);
    return static_cast<uint32_t>(static_cast<uint64_t>(milliseconds.count()));
}

TTickSource TickSource = MonotonicTicks;

} // namespace

uint32_t GetTickCount() {
    return TickSource();
}

void SetTickSource(TTickSource Source) {
    TickSource = Source != nullptr ? Source : MonotonicTicks;
}
