// SetCellRun against SetCell on each cell of the run: the same lines, blocks,
// cells, populations and row ranges, fresh identities for exactly the blocks
// written, the same state after a limit error, and the same generations after.
#include "FieldTestSupport.h"
#include "InfField.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t Low = -2147483647 - 1;
constexpr int32_t High = 2147483647;

struct TRun {
    int32_t X;
    int32_t Y;
    int32_t Length;
    uint8_t Value;
};

// Column X + Offset, wrapping in 32 bits as a cell coordinate does.
int32_t ColumnAt(int32_t X, int32_t Offset) {
    return static_cast<int32_t>(static_cast<uint32_t>(X) + static_cast<uint32_t>(Offset));
}

// The run written cell by cell; the message of the error that stopped it, or "".
std::string SetEachCell(TInfiniteLifeField& Field, const TRun& Run) {
    try {
        for (int32_t offset = 0; offset < Run.Length; ++offset)
            Field.SetCell(ColumnAt(Run.X, offset), Run.Y, Run.Value);
    } catch (const TQuorvanError& error) {
        return error.what();
    }
    return "";
}

std::string SetAsRun(TInfiniteLifeField& Field, const TRun& Run) {
    try {
        Field.SetCellRun(Run.X, Run.Y, Run.Length, Run.Value);
    } catch (const TQuorvanError& error) {
        return error.what();
    }
    return "";
}

// Every identity a block of the field holds, keyed by block row and column.
struct TBlockIdentity {
    int32_t Line;
    int32_t Block;
    uint64_t Identity;
    bool operator<(const TBlockIdentity& Other) const {
        return Line != Other.Line ? Line < Other.Line : Block < Other.Block;
    }
};

std::set<TBlockIdentity> IdentitiesOf(const TInfiniteLifeField& Field) {
    std::set<TBlockIdentity> identities;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex)
            identities.insert({line.Key, line.MassBlocks[blockIndex]->Key,
                               line.MassBlocks[blockIndex]->Identity});
    }
    return identities;
}

std::set<uint64_t> AllNames(const TInfiniteLifeField& Field) {
    std::set<uint64_t> names;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
            const TLifeBlock& block = *line.MassBlocks[blockIndex];
            names.insert(block.Identity);
            names.insert(std::begin(block.EdgeIdentity), std::end(block.EdgeIdentity));
        }
    }
    return names;
}

// Block columns the first Written cells of the run fall in.
std::set<int32_t> ColumnsWritten(const TRun& Run, int32_t Written) {
    std::set<int32_t> columns;
    for (int32_t offset = 0; offset < Written; ++offset)
        columns.insert(TInfiniteLifeField::BlockKeyOf(ColumnAt(Run.X, offset)));
    return columns;
}

// After a write of Run that got through its first Written cells: each block
// it wrote has an identity no block held before (Before: every name then) and
// no other written block has, its edges named the same as SetCell names
// them; every other block kept its identity (Kept: identities before).
void ExpectFreshIdentities(const TInfiniteLifeField& Field, const std::set<uint64_t>& Before,
                           const std::set<TBlockIdentity>& Kept, const TRun& Run, int32_t Written) {
    const std::set<int32_t> columns = ColumnsWritten(Run, Written);
    const int32_t rowKey = TInfiniteLifeField::BlockKeyOf(Run.Y);
    std::set<uint64_t> fresh;
    for (int16_t lineIndex = 0; lineIndex < Field.LineCount(); ++lineIndex) {
        const TLifeLine& line = Field.Line(lineIndex);
        for (int16_t blockIndex = 0; blockIndex < line.BlockCount; ++blockIndex) {
            const TLifeBlock& block = *line.MassBlocks[blockIndex];
            if (line.Key == rowKey && columns.count(block.Key) != 0) {
                EXPECT_EQ(Before.count(block.Identity), 0u) << "stale block " << block.Key;
                EXPECT_TRUE(fresh.insert(block.Identity).second) << "shared " << block.Key;
                for (uint64_t edge : block.EdgeIdentity)
                    EXPECT_EQ(edge, block.Identity) << "edge of block " << block.Key;
                continue;
            }
            const auto kept = Kept.find({line.Key, block.Key, 0});
            ASSERT_NE(kept, Kept.end()) << "new block " << block.Key << " in line " << line.Key;
            EXPECT_EQ(kept->Identity, block.Identity) << "renamed block " << block.Key;
        }
    }
}

// Live cells, dead-written blocks and other lines around the rows and columns
// the run cases use, written cell by cell.
void FillBackground(TInfiniteLifeField& Field) {
    const TCellSet cells = RandomSoup(3, -400, -3, 1200, 10, 0.3);
    FillField(Field, cells);
    for (int32_t y : {0, 5, 127, 300, Low, High, -7})
        for (int32_t x : {-256, 0, 200, 1000, Low, Low + 130, High - 130, High})
            Field.SetCell(x, y, static_cast<uint8_t>((x ^ y) & 1));
}

struct TRunCase {
    const char* Name;
    TRun Run;
    // Blocks the run's line holds afterwards on an empty field.
    int16_t Blocks;
};

const TRunCase RunCases[] = {
    {"inside one block", {3, 5, 10, 1}, 1},
    {"one cell", {77, 2, 1, 1}, 1},
    {"whole bytes", {8, 0, 16, 1}, 1},
    {"up to a block border", {100, 127, 28, 1}, 1},
    {"a whole block", {128, 3, 128, 1}, 1},
    {"across one border", {120, 1, 20, 1}, 2},
    {"across a negative border", {-5, -1, 10, 1}, 2},
    {"across many blocks", {-300, 4, 1000, 1}, 9},
    {"dead, creating blocks", {-200, 300, 600, 0}, 6},
    {"dead, clearing live cells", {-390, 0, 1100, 0}, 10},
    {"dead, inside one block", {17, 2, 50, 0}, 1},
    {"at the right end", {High - 9, High, 10, 1}, 1},
    {"at the left end", {Low, Low, 200, 1}, 2},
    {"wrapping past the right end", {High - 4, 0, 20, 1}, 2},
    {"dead, wrapping", {High - 200, -7, 400, 0}, 4},
    {"no cells", {10, 10, 0, 1}, 0},
    {"a negative length", {10, 10, -5, 1}, 0},
};

} // namespace

TEST(SetCellRun, WritesWhatSetCellWritesCellByCell) {
    for (const bool background : {false, true}) {
        for (const TRunCase& entry : RunCases) {
            const std::string name =
                std::string(entry.Name) + (background ? " over other cells" : " on an empty field");
            TInfiniteLifeField byRun;
            TInfiniteLifeField byCell;
            if (background) {
                FillBackground(byRun);
                FillBackground(byCell);
            }
            const std::set<uint64_t> before = AllNames(byRun);
            const std::set<TBlockIdentity> kept = IdentitiesOf(byRun);

            ASSERT_EQ(SetAsRun(byRun, entry.Run), "") << name;
            ASSERT_EQ(SetEachCell(byCell, entry.Run), "") << name;
            EXPECT_TRUE(SameFieldStorage(byRun, byCell)) << name;
            ExpectSoundStorage(byRun, true);
            EXPECT_EQ(byRun.CountFishes(), byCell.CountFishes()) << name;
            EXPECT_TRUE(SameCells(FieldCells(byRun), FieldCells(byCell))) << name;
            ExpectFreshIdentities(byRun, before, kept, entry.Run, MaxLong(entry.Run.Length, 0));
            if (!background) {
                int16_t blocks = 0;
                for (int16_t line = 0; line < byRun.LineCount(); ++line)
                    blocks = static_cast<int16_t>(blocks + byRun.Line(line).BlockCount);
                EXPECT_EQ(blocks, entry.Blocks) << name;
            }
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(SetCellRun, LiveRunThenDeadRunLeavesTheBlocksEmpty) {
    TInfiniteLifeField field;
    field.SetCellRun(-50, 9, 300, 1);
    EXPECT_EQ(field.CountFishes(), 300);
    for (int32_t x : {-50, -1, 0, 249})
        EXPECT_TRUE(FieldCells(field).count(TCell{x, 9}) != 0) << x;
    field.SetCellRun(-50, 9, 300, 0);
    EXPECT_EQ(field.CountFishes(), 0);
    ASSERT_EQ(field.LineCount(), 1);
    EXPECT_EQ(field.Line(0).BlockCount, 3);
    ExpectSoundStorage(field, true);
}

namespace {

const std::string LinesLimit =
    "Error - TInfiniteLifeField.InsertIndexAtMassLines: Lines limit is out.";
const std::string BlocksLimit =
    "Error - TInfiniteLifeField.InsertIndexAtMassBlocks: Blocks limit is out.";

// A full field: every line the field may hold, one block each.
void FillLines(TInfiniteLifeField& Field) {
    for (int32_t key = 0; key < MassLimit; ++key)
        Field.SetCell(0, key * BlockSize, 1);
}

// Block row 0 with blocks 0 .. Count - 1, the last two written dead.
void FillBlocks(TInfiniteLifeField& Field, int32_t Count) {
    for (int32_t key = 0; key < Count; ++key)
        Field.SetCell(key * BlockSize + 5, 3, key < Count - 2 ? 1 : 0);
}

struct TLimitCase {
    const char* Name;
    bool FullLines;
    int32_t Blocks; // blocks in block row 0 beforehand, when not FullLines
    TRun Run;
    const std::string& Message;
    int32_t Written; // cells of the run written before the error
};

const TLimitCase LimitCases[] = {
    {"a new line in a full field", true, 0, {0, -1, 300, 1}, LinesLimit, 0},
    {"a new dead line in a full field", true, 0, {-70, High, 100, 0}, LinesLimit, 0},
    {"a new block in a full line", false, MassLimit, {-100, 0, 90, 1}, BlocksLimit, 0},
    {"a full line, the run starting in its last block",
     false,
     MassLimit,
     {(MassLimit - 1) * BlockSize + 100, 2, 100, 1},
     BlocksLimit,
     28},
    {"the line filling up midway",
     false,
     MassLimit - 2,
     {(MassLimit - 4) * BlockSize + 64, 7, 5 * BlockSize, 1},
     BlocksLimit,
     4 * BlockSize - 64},
    {"the line filling up midway, dead",
     false,
     MassLimit - 1,
     {(MassLimit - 2) * BlockSize + 1, 127, 3 * BlockSize, 0},
     BlocksLimit,
     2 * BlockSize - 1},
};

} // namespace

// SetCell on each cell stops at the first refused block; the run stops there too,
// with the cells before it written, and the field takes further cells after.
TEST(SetCellRun, LimitErrorsLeaveTheFieldAsSetCellLeavesIt) {
    for (const TLimitCase& entry : LimitCases) {
        TInfiniteLifeField byRun;
        TInfiniteLifeField byCell;
        for (TInfiniteLifeField* field : {&byRun, &byCell}) {
            if (entry.FullLines)
                FillLines(*field);
            else
                FillBlocks(*field, entry.Blocks);
        }
        const std::set<uint64_t> before = AllNames(byRun);
        const std::set<TBlockIdentity> kept = IdentitiesOf(byRun);
        const int32_t fishes = byRun.CountFishes();

        EXPECT_EQ(SetAsRun(byRun, entry.Run), entry.Message) << entry.Name;
        EXPECT_EQ(SetEachCell(byCell, entry.Run), entry.Message) << entry.Name;
        EXPECT_TRUE(SameFieldStorage(byRun, byCell)) << entry.Name;
        ExpectFreshIdentities(byRun, before, kept, entry.Run, entry.Written);
        const int32_t added = entry.Run.Value != 0 ? entry.Written : 0;
        EXPECT_EQ(byRun.CountFishes(), fishes + added) << entry.Name;

        byRun.SetCellRun(1, 0, 20, 1);
        byCell.SetCellRun(1, 0, 20, 1);
        EXPECT_TRUE(SameFieldStorage(byRun, byCell)) << entry.Name;
        ExpectSoundStorage(byRun, true);
        if (HasFatalFailure())
            return;
    }
}

namespace {

using TOptions = TInfiniteLifeField::TStepOptions;

const TOptions AllOptions[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// Random live and dead runs, left to right in each row, over blocks on both
// sides of 0 in both directions.
std::vector<TRun> RandomRuns(uint32_t Seed, int32_t Left, int32_t Top, int32_t Width,
                             int32_t Height) {
    std::mt19937 random(Seed);
    std::vector<TRun> runs;
    for (int32_t row = 0; row < Height; ++row)
        for (int32_t column = 0; column < Width;) {
            const int32_t length = MinLong(1 + static_cast<int32_t>(random() % 40), Width - column);
            const uint8_t value = static_cast<uint8_t>(random() % 3 == 0 ? 0 : random() % 2);
            if (random() % 4 != 0)
                runs.push_back({Left + column, Top + row, length, value});
            column += length;
        }
    return runs;
}

void WriteRuns(TInfiniteLifeField& ByRun, TInfiniteLifeField& ByCell,
               const std::vector<TRun>& Runs) {
    for (const TRun& run : Runs) {
        ByRun.SetCellRun(run.X, run.Y, run.Length, run.Value);
        SetEachCell(ByCell, run);
    }
}

} // namespace

// A field written by runs steps exactly as one written cell by cell, also when
// runs rewrite the source of a step and the step is repeated: a block whose
// identity the write failed to renew would be taken from the step's record.
TEST(SetCellRun, StepsLikeAFieldWrittenCellByCell) {
    BuildKernelTables();
    for (const TOptions& options : AllOptions) {
        const std::string name = std::string(options.FastKernel ? "fast" : "table") +
                                 (options.ReuseResults ? " with reuse" : " without reuse");
        TInfiniteLifeField byRun[2];
        TInfiniteLifeField byCell[2];
        for (int index = 0; index < 2; ++index) {
            byRun[index].SetStepOptions(options);
            byCell[index].SetStepOptions(options);
        }
        WriteRuns(byRun[0], byCell[0], RandomRuns(1, -180, -150, 420, 300));
        ASSERT_TRUE(SameFieldStorage(byRun[0], byCell[0])) << name;
        TCellSet expected = FieldCells(byCell[0]);

        int current = 0;
        for (int16_t count : {1, 2, 1, 8}) {
            byRun[1 - current].CalcGenerations(byRun[current], count);
            byCell[1 - current].CalcGenerations(byCell[current], count);
            current = 1 - current;
            expected = ReferenceSteps(expected, count);
            ASSERT_TRUE(SameFieldStorage(byRun[current], byCell[current])) << name << " " << count;
            ASSERT_TRUE(SameCells(FieldCells(byRun[current]), expected)) << name << " " << count;
        }
        for (int16_t count : {1, 3}) {
            for (uint32_t seed : {3u, 4u}) {
                const int other = 1 - current;
                byRun[other].CalcGenerations(byRun[current], count);
                byCell[other].CalcGenerations(byCell[current], count);
                ASSERT_TRUE(SameFieldStorage(byRun[other], byCell[other])) << name << " " << count;
                WriteRuns(byRun[current], byCell[current], RandomRuns(seed, -60, -40, 200, 90));
                ASSERT_TRUE(SameFieldStorage(byRun[current], byCell[current])) << name;
                expected = ReferenceSteps(FieldCells(byCell[current]), count);
                byRun[other].CalcGenerations(byRun[current], count);
                byCell[other].CalcGenerations(byCell[current], count);
                ASSERT_TRUE(SameFieldStorage(byRun[other], byCell[other])) << name << " " << count;
                ASSERT_TRUE(SameCells(FieldCells(byRun[other]), expected)) << name << " " << count;
            }
            current = 1 - current;
        }
    }
}
