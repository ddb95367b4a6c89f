// The memo of block results on its own: interning by cells, neighbourhoods
// remembered with their results, forgetting when full, and how often it
// asks for results to intern.
#include "BlockMemo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A block with Cells live cells in row Row, exact row ranges and the names Name.
std::unique_ptr<TLifeBlock> MakeBlock(int32_t Row, int32_t Cells, uint64_t Name) {
    auto block = std::make_unique<TLifeBlock>();
    std::memset(block->Bits, 0, sizeof block->Bits);
    for (int32_t cell = 0; cell < Cells; ++cell)
        block->Bits[Row * BlockRowBytes + cell / 8] |= static_cast<uint8_t>(0x80 >> (cell % 8));
    block->Population = Cells;
    block->Key = 0;
    block->Identity = Name;
    for (uint64_t& edge : block->EdgeIdentity)
        edge = Name;
    const int16_t row = static_cast<int16_t>(Row);
    block->LiveRows = {row, row};
    block->LeftEdgeRows = {row, row};
    block->RightEdgeRows = {BlockSize, -1};
    return block;
}

// As the step interns a result: by the hash it took of it.
const TMemoContent& Intern(TBlockMemo& Memo, const TLifeBlock& Block) {
    return Memo.Intern(Block, TBlockMemo::ContentHash(Block));
}

TMemoKey KeyOf(int16_t Count, uint64_t Centre) {
    TMemoKey key{Count, {}};
    key.Sources[4] = Centre;
    return key;
}

// As the step asks and tells the memo: by the key's hash.
bool Find(const TBlockMemo& Memo, const TMemoKey& Key, const TMemoContent*& Result) {
    return Memo.Find(Key, MemoKeyHash(Key), Result);
}
void Remember(TBlockMemo& Memo, const TMemoKey& Key, const TMemoContent* Result) {
    Memo.Remember(Key, MemoKeyHash(Key), Result);
}

TEST(BlockMemo, EqualCellsShareTheFirstNames) {
    TBlockMemo memo(8, 8 * 2048);
    const auto first = MakeBlock(5, 9, 100);
    const auto same = MakeBlock(5, 9, 200);
    const auto other = MakeBlock(6, 9, 300);
    const TMemoContent& content = Intern(memo, *first);
    EXPECT_EQ(content.Identity, 100u);
    EXPECT_EQ(std::memcmp(content.Rows, first->Bits + 5 * BlockRowBytes, BlockRowBytes), 0);
    EXPECT_EQ(&Intern(memo, *same), &content);
    EXPECT_EQ(Intern(memo, *other).Identity, 300u);
}

TEST(BlockMemo, RemembersNeighbourhoodsByCountAndSources) {
    TBlockMemo memo(8, 8 * 2048);
    const TMemoContent* found = nullptr;
    EXPECT_FALSE(Find(memo, KeyOf(1, 7), found));
    const TMemoContent& content = Intern(memo, *MakeBlock(3, 4, 50));
    Remember(memo, KeyOf(1, 7), &content);
    Remember(memo, KeyOf(2, 7), nullptr);
    ASSERT_TRUE(Find(memo, KeyOf(1, 7), found));
    EXPECT_EQ(found, &content);
    ASSERT_TRUE(Find(memo, KeyOf(2, 7), found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(Find(memo, KeyOf(1, 8), found));
}

// A position's stages under one key: found all at once, and only with the
// number of stages they were remembered with.
TEST(BlockMemo, RemembersStagesUnderOneKey) {
    TBlockMemo memo(8, 8 * 2048);
    const TMemoContent* stages[3] = {&Intern(memo, *MakeBlock(1, 2, 31)), nullptr,
                                     &Intern(memo, *MakeBlock(2, 2, 32))};
    const TMemoKey key = KeyOf(40, 5);
    memo.RememberStages(key, MemoKeyHash(key), 3, stages);
    const TMemoContent* found[3] = {};
    ASSERT_TRUE(memo.FindStages(key, MemoKeyHash(key), 3, found));
    EXPECT_EQ(found[0], stages[0]);
    EXPECT_EQ(found[1], nullptr);
    EXPECT_EQ(found[2], stages[2]);
    EXPECT_FALSE(memo.FindStages(key, MemoKeyHash(key), 2, found));
    const TMemoKey single = KeyOf(1, 5);
    Remember(memo, single, stages[0]);
    EXPECT_FALSE(memo.FindStages(single, MemoKeyHash(single), 3, found));
}

// The stages' room holds seven later stages a result: when it is full, the
// neighbourhoods are forgotten, the results kept.
TEST(BlockMemo, ForgetsNeighbourhoodsWhenTheStagesRoomIsFull) {
    TBlockMemo memo(2, 2 * 2048);
    const TMemoContent* stages[8] = {&Intern(memo, *MakeBlock(1, 1, 41))};
    for (uint64_t centre = 1; centre <= 3; ++centre)
        memo.RememberStages(KeyOf(40, centre), MemoKeyHash(KeyOf(40, centre)), 8, stages);
    const TMemoContent* found[8] = {};
    EXPECT_FALSE(memo.FindStages(KeyOf(40, 1), MemoKeyHash(KeyOf(40, 1)), 8, found));
    EXPECT_FALSE(memo.FindStages(KeyOf(40, 2), MemoKeyHash(KeyOf(40, 2)), 8, found));
    ASSERT_TRUE(memo.FindStages(KeyOf(40, 3), MemoKeyHash(KeyOf(40, 3)), 8, found));
    EXPECT_EQ(found[0], stages[0]);
    EXPECT_EQ(Intern(memo, *MakeBlock(1, 1, 42)).Identity, 41u);
}

// Far more neighbourhoods than the slots in use at first hold: all are
// found, the slots in use doubling as they fill.
TEST(BlockMemo, KeepsNeighbourhoodsAsItsSlotsGrow) {
    TBlockMemo memo(4096, 4096 * 2048);
    const TMemoContent& content = Intern(memo, *MakeBlock(7, 3, 51));
    constexpr uint64_t Keys = 15000;
    for (uint64_t centre = 1; centre <= Keys; ++centre)
        Remember(memo, KeyOf(1, centre), centre % 2 == 0 ? &content : nullptr);
    for (uint64_t centre = 1; centre <= Keys; ++centre) {
        const TMemoContent* found = &content;
        ASSERT_TRUE(Find(memo, KeyOf(1, centre), found)) << centre;
        EXPECT_EQ(found, centre % 2 == 0 ? &content : nullptr) << centre;
    }
}

// A full memo forgets every result and every neighbourhood leading to one.
TEST(BlockMemo, ForgetsEverythingWhenFull) {
    TBlockMemo memo(2, 2 * 2048);
    Remember(memo, KeyOf(1, 1), &Intern(memo, *MakeBlock(1, 1, 11)));
    Remember(memo, KeyOf(1, 2), &Intern(memo, *MakeBlock(2, 1, 12)));
    const TMemoContent& third = Intern(memo, *MakeBlock(3, 1, 13));
    const TMemoContent* found = nullptr;
    EXPECT_FALSE(Find(memo, KeyOf(1, 1), found));
    EXPECT_FALSE(Find(memo, KeyOf(1, 2), found));
    EXPECT_EQ(third.Identity, 13u);
    // The first result is new again.
    EXPECT_EQ(Intern(memo, *MakeBlock(1, 1, 14)).Identity, 14u);
}

// Rows count against the memo's bytes as far as the block's row range says
// they may be live.
TEST(BlockMemo, ForgetsEverythingWhenItsRowsAreFull) {
    TBlockMemo memo(100, BlockSize * BlockRowBytes);
    const auto first = MakeBlock(0, 3, 21);
    first->LiveRows = {0, BlockSize - 1};
    Remember(memo, KeyOf(1, 1), &Intern(memo, *first));
    Intern(memo, *MakeBlock(9, 3, 22));
    const TMemoContent* found = nullptr;
    EXPECT_FALSE(Find(memo, KeyOf(1, 1), found));
    EXPECT_EQ(Intern(memo, *first).Identity, 21u);
    // A result's rows are kept from the first row of its range on.
    const auto tight = MakeBlock(40, 3, 23);
    const TMemoContent& kept = Intern(memo, *tight);
    EXPECT_EQ(kept.Identity, 23u);
    EXPECT_EQ(std::memcmp(kept.Rows, tight->Bits + 40 * BlockRowBytes, BlockRowBytes), 0);
}

// Results that never recur are interned only now and then; once results
// recur, every one is again. The sample depends on the cells, so a result
// is either always or never in it.
TEST(BlockMemo, SamplesResultsThatDoNotRecur) {
    TBlockMemo memo(4096, 4096 * 2048);
    // As the generation step decides.
    const auto wants = [&memo](const TLifeBlock& Block) {
        return memo.Recurring() || TBlockMemo::Sampled(TBlockMemo::Fingerprint(Block));
    };
    int wanted = 0;
    for (int32_t index = 0; index < 2000; ++index) {
        const auto block = MakeBlock(index % BlockSize, 1 + index / BlockSize, 1000 + index);
        if (!wants(*block))
            continue;
        ++wanted;
        Intern(memo, *block);
    }
    EXPECT_LT(wanted, 600);
    const auto probe = MakeBlock(7, 30, 1);
    const bool sampled = wants(*probe);
    EXPECT_EQ(wants(*MakeBlock(7, 30, 2)), sampled);

    std::vector<std::unique_ptr<TLifeBlock>> recurring;
    for (int32_t index = 0; index < 64; ++index)
        recurring.push_back(MakeBlock(index, 100, 5000 + index));
    for (int round = 0; round < 100; ++round)
        for (const auto& block : recurring)
            if (wants(*block))
                Intern(memo, *block);
    for (int32_t index = 0; index < 100; ++index)
        EXPECT_TRUE(wants(*MakeBlock(index % BlockSize, 50, 9000 + index)));
}

} // namespace
