// The tick counter of the run control: milliseconds as an unsigned 32-bit
// number that wraps around, read from a monotonic clock. Tests put in a clock
// of their own to check timing without sleeping.
#pragma once

#include <cstdint>

uint32_t GetTickCount();

using TTickSource = uint32_t (*)();
// Replaces the clock; nullptr brings back the monotonic clock.
void SetTickSource(TTickSource Source);
