// SetCellRun when memory runs out part way: the field must be left as SetCell
// on each cell in turn leaves it when the same allocation fails.
#include "FailingAllocator.h"
#include "FieldTestSupport.h"
#include "InfField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace {

struct TRun {
    int32_t X;
    int32_t Y;
    int32_t Length;
    uint8_t Value;
};

// Runs Write with the first Allowed allocations granted and the next one
// failing; whether it failed.
template <typename TWrite> bool FailsWith(long Allowed, TWrite Write) {
    LimitAllocations(Allowed);
    bool failed = false;
    try {
        Write();
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    LimitAllocations(-1);
    return failed;
}

// Blocks 1 and 3 of block row 0 and a block of row 2 hold cells already.
void FillBackground(TInfiniteLifeField& Field) {
    for (int32_t x : {130, 131, 400, 500})
        Field.SetCell(x, 5, 1);
    Field.SetCell(-3, 300, 1);
}

struct TAllocCase {
    TRun Run;
    // Lines and blocks the run adds to the background, one allocation each.
    long Allocations;
};

const TAllocCase AllocCases[] = {
    {{-10, 7, 700, 1}, 5},              // blocks -1, 0, 2, 4, 5 around 1 and 3
    {{-10, 7, 700, 0}, 5},              // the same dead
    {{-200, 1000, 450, 1}, 5},          // a new line with blocks -2 .. 1
    {{2147483647 - 300, 6, 600, 1}, 6}, // three blocks at the right edge, three at the left
};

} // namespace

// Every allocation the run makes is made to fail in turn, from its first
// until the run needs no more.
TEST(SetCellRun, OutOfMemoryLeavesTheFieldAsSetCellLeavesIt) {
    for (const TAllocCase& entry : AllocCases) {
        const TRun& run = entry.Run;
        const std::string name = std::to_string(run.X) + ", " + std::to_string(run.Y);
        long allowed = 0;
        for (;; ++allowed) {
            TInfiniteLifeField byRun;
            TInfiniteLifeField byCell;
            FillBackground(byRun);
            FillBackground(byCell);
            const bool runFailed =
                FailsWith(allowed, [&] { byRun.SetCellRun(run.X, run.Y, run.Length, run.Value); });
            const bool cellsFailed = FailsWith(allowed, [&] {
                for (int32_t offset = 0; offset < run.Length; ++offset)
                    byCell.SetCell(static_cast<int32_t>(static_cast<uint32_t>(run.X) +
                                                        static_cast<uint32_t>(offset)),
                                   run.Y, run.Value);
            });
            EXPECT_EQ(runFailed, cellsFailed) << name << " after " << allowed;
            EXPECT_TRUE(SameFieldStorage(byRun, byCell)) << name << " after " << allowed;
            ExpectSoundStorage(byRun, true);
            // The field goes on taking cells.
            byRun.SetCellRun(run.X, run.Y, run.Length, run.Value);
            byCell.SetCellRun(run.X, run.Y, run.Length, run.Value);
            EXPECT_TRUE(SameFieldStorage(byRun, byCell)) << name << " after " << allowed;
            if (!runFailed || HasFailure())
                break;
        }
        EXPECT_EQ(allowed, entry.Allocations) << name;
    }
}
