/*
 * Checks that ResizeMem, given a pointer with its old and new size, keeps the leading bytes across
 * growing and shrinking and sets the pointer to null at size 0. WrapAdd and WrapSub must wrap as
 * 32-bit two's complement.
 */
#include "Common.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ResizeMem, AllocatesGrowsKeepsContentsAndReleases) {
    void* block = nullptr;
    ResizeMem(block, 0, 4);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcd", 4);

    ResizeMem(block, 4, 8);
    EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);

    ResizeMem(block, 8, 2);
    EXPECT_EQ(std::memcmp(block, "ab", 2), 0);

    ResizeMem(block, 2, 0);
    EXPECT_EQ(block, nullptr);
}

TEST(ResizeMem, SameSizeKeepsTheBlock) {
    void* block = nullptr;
    ResizeMem(block, 0, 16);
    void* before = block;
    ResizeMem(block, 16, 16);
    EXPECT_EQ(block, before);
    ResizeMem(block, 16, 0);
}

TEST(ResizeMem, ReleasingAnEmptyReferenceIsHarmless) {
    void* block = nullptr;
    ResizeMem(block, 0, 0);
    EXPECT_EQ(block, nullptr);
}

TEST(WrapArithmetic, WrapsAroundAtTheEndsOfThe32BitRange) {
    EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrapAdd(INT32_MIN, -1), INT32_MAX);
    EXPECT_EQ(WrapSub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(WrapSub(INT32_MAX, -1), INT32_MIN);
    // 5 + 2147483648 is 2147483653, or 0x80000005, past INT32_MAX, so it wraps to -2147483643.
    EXPECT_EQ(WrapSub(5, INT32_MIN), static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(WrapAdd(-7, 3), -4);
}
