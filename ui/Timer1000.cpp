#include "Timer1000.h"

#include "TickCount.h"

void TTimer1000::Start() {
    FStart = GetTickCount();
}

int32_t TTimer1000::Elapsed() const {
    return static_cast<int32_t>(GetTickCount() - FStart);
}
