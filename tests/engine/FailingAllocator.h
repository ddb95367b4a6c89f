// A global operator new that a test can make fail: linked only into the
// program that tests how the field behaves when memory runs out, so that no
// other test runs with it.
#pragma once

// The next Count allocations succeed and the one after throws std::bad_alloc;
// a negative Count lifts the limit.
void LimitAllocations(long Count);
