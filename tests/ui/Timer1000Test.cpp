/*
 * Checks elapsed-time arithmetic against a tick counter set by hand, and that two readings of the
 * real clock do not run backwards.
 */
#include "Timer1000.h"
#include "TickCount.h"

#include <gtest/gtest.h>

namespace {

uint32_t Ticks = 0;
uint32_t FakeTicks() {
    return Ticks;
}

} // namespace

TEST(Timer1000, ElapsedStaysRightWhenTheTickCounterWraps) {
    SetTickSource(FakeTicks);
    // Six ticks before the 32-bit wrap, so a reading of 4 means 6 + 4 = 10 elapsed.
    Ticks = 4294967290u;
    TTimer1000 timer;
    EXPECT_EQ(timer.Elapsed(), 0);
    Ticks = 4;
    EXPECT_EQ(timer.Elapsed(), 10);
    Ticks = 1000004;
    EXPECT_EQ(timer.Elapsed(), 1000010);
    timer.Start();
    EXPECT_EQ(timer.Elapsed(), 0);
    SetTickSource(nullptr);
}

TEST(TickCount, MonotonicClockDoesNotGoBack) {
    SetTickSource(nullptr);
    const uint32_t first = GetTickCount();
    const uint32_t second = GetTickCount();
    EXPECT_LT(static_cast<int32_t>(second - first), 1000);
    EXPECT_GE(static_cast<int32_t>(second - first), 0);
}
