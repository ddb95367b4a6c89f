// Cross-checks the generation step's fast paths - the bit-parallel kernel and
// the reuse of results of known neighbourhoods - against the table kernel
// without reuse, storage compared block for block, through edits, clears,
// loads and steps between fields that do not simply alternate.
#include "FieldTestSupport.h"
#include "InfField.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using TOptions = TInfiniteLifeField::TStepOptions;

constexpr TOptions Reference{false, false};
const TOptions TestedOptions[] = {
    {true, false}, {false, true}, {true, true, 0, false}, {true, true}};

std::string NameOf(const TOptions& Options) {
    return std::string(Options.FastKernel ? "fast kernel" : "table kernel") +
           (Options.ReuseResults ? " with reuse" : " without reuse") +
           (Options.LookAhead ? "" : ", not looking ahead") +
           (Options.Threads > 0 ? ", " + std::to_string(Options.Threads) + " threads" : "");
}

// Same lines, blocks, keys, populations and cells.
::testing::AssertionResult SameStorage(const TInfiniteLifeField& Actual,
                                       const TInfiniteLifeField& Expected) {
    if (Actual.LineCount() != Expected.LineCount())
        return ::testing::AssertionFailure()
               << Actual.LineCount() << " lines, expected " << Expected.LineCount();
    for (int16_t lineIndex = 0; lineIndex < Actual.LineCount(); ++lineIndex) {
        const TLifeLine& actual = Actual.Line(lineIndex);
        const TLifeLine& expected = Expected.Line(lineIndex);
        if (actual.Key != expected.Key || actual.BlockCount != expected.BlockCount)
            return ::testing::AssertionFailure() << "line " << lineIndex << " differs";
        for (int16_t blockIndex = 0; blockIndex < actual.BlockCount; ++blockIndex) {
            const TLifeBlock& got = *actual.MassBlocks[blockIndex];
            const TLifeBlock& want = *expected.MassBlocks[blockIndex];
            if (got.Key != want.Key || got.Population != want.Population ||
                std::memcmp(got.Bits, want.Bits, sizeof got.Bits) != 0)
                return ::testing::AssertionFailure()
                       << "block " << want.Key << " of line " << expected.Key << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

// A field whose blocks a test may write directly, as a subclass can.
class TWritableField : public TInfiniteLifeField {
public:
    using TInfiniteLifeField::MutableBlock;
};

// The same fields twice: one set stepped with the options under test, one with
// the reference options. Every operation is applied to both and checked.
class TMirror {
public:
    TMirror(const TOptions& Options, int FieldCount)
        : FOptions(Options), FTested(FieldCount), FReference(FieldCount) {
        for (int index = 0; index < FieldCount; ++index) {
            FTested[index].SetStepOptions(Options);
            FReference[index].SetStepOptions(Reference);
        }
    }

    void Step(int Destination, int Source, int16_t Count) {
        FReference[Destination].CalcGenerations(FReference[Source], Count);
        FTested[Destination].CalcGenerations(FTested[Source], Count);
        ++FSteps;
        Check(Destination);
    }
    void Set(int Field, int32_t X, int32_t Y, uint8_t Value) {
        FTested[Field].SetCell(X, Y, Value);
        FReference[Field].SetCell(X, Y, Value);
    }
    void SetRun(int Field, int32_t X, int32_t Y, int32_t Length, uint8_t Value) {
        FTested[Field].SetCellRun(X, Y, Length, Value);
        FReference[Field].SetCellRun(X, Y, Length, Value);
    }
    // The bounding box of the field's live cells, false when none live.
    bool Box(int Field, TLifeRect& Box) const { return FReference[Field].GetBoundingBox(Box); }
    void Load(int Field, const TCellSet& Cells) {
        FTested[Field].ClearField();
        FReference[Field].ClearField();
        FillField(FTested[Field], Cells);
        FillField(FReference[Field], Cells);
    }
    void Clear(int Field) {
        FTested[Field].ClearField();
        FReference[Field].ClearField();
    }
    // Kills the first live cell of the first stored block, bypassing SetCell.
    void KillInFirstBlock(int Field) {
        for (std::vector<TWritableField>* fields : {&FTested, &FReference}) {
            TWritableField& field = (*fields)[Field];
            if (field.LineCount() == 0)
                return;
            TLifeBlock& block = field.MutableBlock(0, 0);
            for (uint8_t& byte : block.Bits)
                if (byte != 0) {
                    byte = static_cast<uint8_t>(byte & (byte - 1));
                    --block.Population;
                    break;
                }
        }
    }
    void Check(int Field) const {
        ASSERT_TRUE(SameStorage(FTested[Field], FReference[Field]))
            << NameOf(FOptions) << ", field " << Field << ", step " << FSteps;
        ExpectSoundStorage(FTested[Field], false);
    }

private:
    TOptions FOptions;
    std::vector<TWritableField> FTested;
    std::vector<TWritableField> FReference;
    int FSteps = 0;
};

class StepReuse : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildKernelTables(); }
};

// The step options of every field of Fields.
template <size_t N> void GiveOptions(TInfiniteLifeField (&Fields)[N], const TOptions& Options) {
    for (TInfiniteLifeField& field : Fields)
        field.SetStepOptions(Options);
}

TCellSet Place(const TCellSet& Shape, int64_t X, int64_t Y) {
    return Shifted(Shape, X, Y);
}

void Add(TCellSet& Cells, const TCellSet& More) {
    Cells.insert(More.begin(), More.end());
}

const TCellSet Block{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const TCellSet Beehive{{1, 0}, {2, 0}, {0, 1}, {3, 1}, {1, 2}, {2, 2}};
const TCellSet Blinker{{0, 0}, {1, 0}, {2, 0}};
const TCellSet Glider{{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
// Period 3.
const TCellSet Pulsar = [] {
    TCellSet cells;
    const int64_t arms[] = {2, 3, 4, 8, 9, 10};
    for (int64_t along : arms)
        for (int64_t across : {0, 5, 7, 12}) {
            cells.insert(TCell{along, across});
            cells.insert(TCell{across, along});
        }
    return cells;
}();

// Passes of one generation, the two fields taking turns as source and
// destination from Fields[0] on: after an even number, Fields[0] holds the
// latest generation.
void StepInTurns(TInfiniteLifeField (&Fields)[2], int Passes) {
    for (int pass = 0; pass < Passes; ++pass)
        Fields[(pass + 1) % 2].CalcGenerations(Fields[pass % 2], 1);
}

// The positions those passes compute.
int64_t ComputedInTurns(TInfiniteLifeField (&Fields)[2], int Passes) {
    const int64_t before = TInfiniteLifeField::StepCounts().Computed;
    StepInTurns(Fields, Passes);
    return TInfiniteLifeField::StepCounts().Computed - before;
}

// Still lifes, blinkers and pulsars in and across blocks, some next to a
// soup or a glider that keep their neighbourhood changing, some alone: the
// beehive at (300, 40), the block at (700, 700) and the blinker at
// (1000, 1000) settle in neighbourhoods of their own.
TCellSet Settlement() {
    TCellSet cells;
    Add(cells, Place(Block, 10, 10));
    Add(cells, Place(Block, 127, 127));
    Add(cells, Place(Block, 700, 700));
    Add(cells, Place(Beehive, 300, 40));
    Add(cells, Place(Blinker, 126, 300));
    Add(cells, Place(Blinker, 200, 255));
    Add(cells, Place(Blinker, -20, -2));
    Add(cells, Place(Blinker, 1000, 1000));
    Add(cells, Place(Pulsar, 250, 420));
    Add(cells, Place(Pulsar, -140, 60));
    Add(cells, Place(Glider, 40, 160));
    Add(cells, RandomSoup(5, 400, 300, 40, 40, 0.4));
    return cells;
}

} // namespace

TEST_F(StepReuse, OscillatorsNextToChangingBlocksForEveryCount) {
    for (const TOptions& options : TestedOptions) {
        TMirror mirror(options, 2);
        mirror.Load(0, Settlement());
        int current = 0;
        for (int16_t count = 1; count <= 8; ++count)
            for (int repeat = 0; repeat < 5; ++repeat) {
                mirror.Step(1 - current, current, count);
                current = 1 - current;
            }
        for (int16_t count : {1, 3, 1, 3, 2, 5, 2, 2, 7, 7, 0, 0, 4})
            mirror.Step(1 - current, current, count);
        if (HasFatalFailure())
            return;
    }
}

// Once settled, a still life and a blinker are not computed again, also
// by passes that look ahead, of which one in eight sweeps.
TEST_F(StepReuse, RecognisesStillLifesAndBlinkers) {
    TCellSet cells;
    Add(cells, Place(Block, 10, 10));
    Add(cells, Place(Blinker, 300, 300));
    for (const bool lookAhead : {false, true}) {
        TInfiniteLifeField fields[2];
        GiveOptions(fields, {true, true, 0, lookAhead});
        FillField(fields[0], cells);
        StepInTurns(fields, 16);
        const auto before = TInfiniteLifeField::StepCounts();
        StepInTurns(fields, 8);
        const auto after = TInfiniteLifeField::StepCounts();
        EXPECT_EQ(after.Computed, before.Computed) << "look ahead " << lookAhead;
        // Only blocks (0, 0) and (2, 2) are visited: both lie away from their
        // edges, so no neighbour position reads a live cell of theirs.
        EXPECT_EQ(after.Reused - before.Reused, (lookAhead ? 1 : 8) * 2)
            << "look ahead " << lookAhead;
        EXPECT_TRUE(SameCells(FieldCells(fields[0]), cells)) << "look ahead " << lookAhead;
    }
}

namespace {

// Keeps the memo, while it lives, interning only a sample of results, by a
// soup whose results rarely recur: names that the step gives are then all
// that finds a settled block position again.
struct TSamplingMemo {
    TInfiniteLifeField Soup[2];
    explicit TSamplingMemo(const TOptions& Options) {
        GiveOptions(Soup, Options);
        FillField(Soup[0], RandomSoup(23, 0, 0, 600, 600, 0.4));
        StepInTurns(Soup, 8);
    }
};

// Positions computed in 24 passes of one generation from a pulsar (period 3)
// that has settled, with a block at the right edge of its block or not.
int64_t ComputedBesidePulsar(bool WithBlockAtItsEdge, const TOptions& Options) {
    TCellSet cells = Place(Pulsar, 5000, 5000);
    if (WithBlockAtItsEdge)
        Add(cells, Place(Block, 5118, 5020));
    TInfiniteLifeField fields[2];
    GiveOptions(fields, Options);
    FillField(fields[0], cells);
    StepInTurns(fields, 48);
    const int64_t computed = ComputedInTurns(fields, 24);
    EXPECT_TRUE(SameCells(FieldCells(fields[0]), ReferenceSteps(cells, 72)));
    return computed;
}

} // namespace

// A still life that settles from other cells is stored in the block it
// replaces, and must be named after the source's equal block there. An L of
// three cells becomes a block in one generation.
TEST_F(StepReuse, RecognisesAStillLifeThatReplacesItsOldBlock) {
    for (const bool lookAhead : {false, true}) {
        const TOptions options{true, true, 1, lookAhead};
        const TSamplingMemo memo(options);
        TInfiniteLifeField fields[2];
        GiveOptions(fields, options);
        FillField(fields[0], Place(TCellSet{{0, 0}, {1, 0}, {0, 1}}, 5000, 5000));
        StepInTurns(fields, 16);
        EXPECT_EQ(ComputedInTurns(fields, 8), 0) << "look ahead " << lookAhead;
        EXPECT_TRUE(SameCells(FieldCells(fields[0]), Place(Block, 5000, 5000)))
            << "look ahead " << lookAhead;
    }
}

// A block whose cells keep changing (the pulsar's) while the strip its
// right neighbour reads stands still (a block at its edge): the neighbour's
// position reads the same there, so once all has settled it is not
// computed again. Passes that look ahead name such a strip after the
// source's in their last stage only.
TEST_F(StepReuse, ANeighbourOfAnOscillatingBlockIsReusedWhereTheirEdgeStandsStill) {
    for (const bool lookAhead : {false, true}) {
        const TOptions options{true, true, 1, lookAhead};
        const TSamplingMemo memo(options);
        const int64_t alone = ComputedBesidePulsar(false, options);
        EXPECT_EQ(ComputedBesidePulsar(true, options), alone) << "look ahead " << lookAhead;
    }
}

TEST_F(StepReuse, EditsClearsAndLoadsBetweenPasses) {
    const TCellSet settlement = Settlement();
    for (const TOptions& options : TestedOptions) {
        TMirror mirror(options, 2);
        mirror.Load(0, settlement);
        int current = 0;
        const auto pass = [&](int16_t Count) {
            mirror.Step(1 - current, current, Count);
            current = 1 - current;
        };
        for (int index = 0; index < 6; ++index)
            pass(2);
        // Settled cells of the current field: a beehive grows a centre cell, a
        // blinker loses its middle.
        mirror.Set(current, 301, 41, 1);
        mirror.Set(current, 1001, 1000, 0);
        pass(2);
        pass(2);
        // The destination's old blocks that the records name, changed before
        // the step that would take them over.
        mirror.Set(1 - current, 700, 700, 0);
        mirror.Set(1 - current, 301, 41, 1);
        pass(2);
        pass(2);
        mirror.KillInFirstBlock(current);
        pass(2);
        mirror.KillInFirstBlock(1 - current);
        pass(2);
        pass(2);
        // Cleared and loaded again with the same cells: nothing may be taken from before.
        mirror.Load(current, settlement);
        pass(2);
        pass(2);
        mirror.Clear(1 - current);
        pass(2);
        mirror.Load(current, Place(Blinker, 126, 300));
        pass(1);
        pass(1);
        mirror.Set(current, 500, 500, 0);
        pass(1);
        pass(2);
        if (HasFatalFailure())
            return;
    }
}

// As the window runs: two fields taking turns, the latest destination
// edited between passes while passes computed ahead wait to be taken. Every
// kind of edit, made after 1 to 8 passes of any Count, is in the next
// generation, whatever the options of the step.
TEST_F(StepReuse, EditsOfTheLatestGenerationReachTheNext) {
    const TCellSet start = [] {
        TCellSet cells = Place(Glider, -1, -1);
        Add(cells, Place(Block, 700, 700));
        return cells;
    }();
    const struct {
        const char* Name;
        void (*Apply)(TMirror& Mirror, int Field, int Index);
    } edits[] = {
        {"a block drawn cell by cell",
         [](TMirror& Mirror, int Field, int Index) {
             const int32_t x = 20 + 53 * (Index % 5);
             for (const TCell& cell : Place(Block, x, 20))
                 Mirror.Set(Field, static_cast<int32_t>(cell.X), static_cast<int32_t>(cell.Y), 1);
         }},
        {"a live cell erased",
         [](TMirror& Mirror, int Field, int) {
             TLifeRect box;
             if (Mirror.Box(Field, box))
                 Mirror.Set(Field, box.Left, box.Top, 0);
         }},
        {"a run drawn across a block border",
         [](TMirror& Mirror, int Field, int Index) {
             Mirror.SetRun(Field, 100 - 7 * (Index % 4), 64 + Index, 40, 1);
         }},
        {"the top row erased as a run",
         [](TMirror& Mirror, int Field, int) {
             TLifeRect box;
             if (Mirror.Box(Field, box))
                 Mirror.SetRun(Field, box.Left, box.Top, box.Right - box.Left + 1, 0);
         }},
        {"loaded anew",
         [](TMirror& Mirror, int Field, int Index) {
             Mirror.Load(Field, Place(Glider, 10 * Index, -5 * Index));
         }},
        {"cleared, then one cell drawn",
         [](TMirror& Mirror, int Field, int Index) {
             Mirror.Clear(Field);
             Mirror.Set(Field, Index, 0, 1);
         }},
    };
    std::vector<TOptions> everyOption;
    for (const bool fast : {false, true})
        for (const bool reuse : {false, true})
            for (const bool lookAhead : {false, true})
                for (const int16_t threads : {1, 2, 8})
                    everyOption.push_back(TOptions{fast, reuse, threads, lookAhead});
    for (const TOptions& options : everyOption)
        for (int16_t count = 1; count <= 8; ++count)
            for (const auto& edit : edits) {
                SCOPED_TRACE(::testing::Message() << edit.Name << ", count " << count);
                TMirror mirror(options, 2);
                mirror.Load(0, start);
                int current = 0;
                // Edits after 1, 2, ... passes: at every stage a pass that
                // looks ahead leaves pending, and where records of two passes
                // before are at hand.
                const int gaps = std::max(2, 8 / count);
                for (int gap = 1; gap <= gaps; ++gap) {
                    for (int pass = 0; pass < gap; ++pass) {
                        mirror.Step(1 - current, current, count);
                        current = 1 - current;
                    }
                    edit.Apply(mirror, current, gap);
                }
                mirror.Step(1 - current, current, count);
                if (HasFatalFailure())
                    return;
            }
}

// A subclass's direct writes count as changes too, in the source and in the
// destination whose old blocks a record names.
TEST_F(StepReuse, DirectBlockWritesBetweenPasses) {
    for (const TOptions& options : TestedOptions) {
        for (int target = 0; target < 2; ++target) {
            TMirror mirror(options, 2);
            TCellSet cells = Place(Blinker, 1000, 1000);
            Add(cells, Place(Beehive, 1060, 1030));
            mirror.Load(0, cells);
            int current = 0;
            for (int pass = 0; pass < 8; ++pass) {
                if (pass == 5)
                    mirror.KillInFirstBlock(target == 0 ? current : 1 - current);
                mirror.Step(1 - current, current, 1);
                current = 1 - current;
            }
            if (HasFatalFailure())
                return;
        }
    }
}

// A pass that looks ahead leaves its later stages to the passes from its
// destination: each is taken only while the field that holds the stage
// before is unchanged and the pass asks the same Count. Every kind of
// change, at the start, the middle and the end of the stages, makes the
// next pass sweep anew; patterns that settle, die out within the stages
// or die across a block corner.
TEST_F(StepReuse, StagesComputedAheadAreTakenOnlyFromAnUnchangedHolder) {
    const TCellSet diagonal{{0, 0}, {1, 1}, {2, 2}};
    const TCellSet patterns[] = {Settlement(), diagonal, Place(diagonal, 126, 126)};
    const auto change = [](TMirror& Mirror, int Kind, int Current, int16_t Count) {
        switch (Kind) {
        case 0:
            Mirror.Set(Current, 302, 41, 1);
            break;
        case 1:
            Mirror.KillInFirstBlock(Current);
            break;
        case 2:
            Mirror.Load(Current, Settlement());
            break;
        case 3:
            Mirror.Clear(Current);
            break;
        default:
            // A pass of another Count, from the holder into its partner.
            Mirror.Step(1 - Current, Current, Count == 1 ? 2 : 1);
            Mirror.Step(Current, 1 - Current, Count);
        }
    };
    for (const int16_t count : {1, 2, 4}) {
        const int depth = 8 / count;
        for (const TCellSet& pattern : patterns)
            for (int kind = 0; kind < 5; ++kind)
                for (const int at : {1, depth / 2, depth - 1}) {
                    TMirror mirror({true, true}, 2);
                    mirror.Load(0, pattern);
                    int current = 0;
                    for (int pass = 0; pass < 2 * depth; ++pass) {
                        if (pass == at)
                            change(mirror, kind, current, count);
                        mirror.Step(1 - current, current, count);
                        current = 1 - current;
                    }
                    if (HasFatalFailure())
                        return;
                }
    }
}

// Unchanged, the passes between two that look ahead neither compute nor
// take from a record: they take the stages computed ahead.
TEST_F(StepReuse, PassesBetweenThoseThatLookAheadSweepNothing) {
    for (const int16_t count : {1, 2, 3, 4}) {
        const int depth = 8 / count;
        TInfiniteLifeField fields[2];
        FillField(fields[0], Settlement());
        for (int pass = 0; pass < 3 * depth; ++pass) {
            const auto before = TInfiniteLifeField::StepCounts();
            fields[(pass + 1) % 2].CalcGenerations(fields[pass % 2], count);
            const auto after = TInfiniteLifeField::StepCounts();
            const int64_t swept = after.Computed + after.Reused - before.Computed - before.Reused;
            if (pass % depth == 0)
                EXPECT_GT(swept, 0) << "count " << count << ", pass " << pass;
            else
                EXPECT_EQ(swept, 0) << "count " << count << ", pass " << pass;
        }
        EXPECT_TRUE(SameCells(FieldCells(fields[(3 * depth) % 2]),
                              ReferenceSteps(Settlement(), 3 * depth * count)))
            << "count " << count;
    }
}

// A settled block beside a block border, then one cell added that makes a
// cell be born across the border: the position beside it reads only the
// edge of the edited block and must see the edit.
TEST_F(StepReuse, EditsAtABlockEdgeReachTheNeighbour) {
    const struct {
        const char* Edge;
        int64_t X, Y;       // the still life's top left cell
        int64_t AddX, AddY; // the added cell
    } cases[] = {{"right", 126, 60, 127, 59},
                 {"left", 0, 60, 0, 59},
                 {"bottom", 60, 126, 59, 127},
                 {"top", 60, 0, 59, 0}};
    for (const TOptions& options : TestedOptions) {
        for (const auto& entry : cases) {
            for (int target = 0; target < 2; ++target) {
                TMirror mirror(options, 2);
                mirror.Load(0, Place(Block, entry.X, entry.Y));
                int current = 0;
                for (int pass = 0; pass < 6; ++pass) {
                    if (pass == 4) {
                        const int field = target == 0 ? current : 1 - current;
                        mirror.Set(field, static_cast<int32_t>(entry.AddX),
                                   static_cast<int32_t>(entry.AddY), 1);
                    }
                    mirror.Step(1 - current, current, 1);
                    current = 1 - current;
                }
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// A glider leaves its block across one border while still lifes keep the
// block's other edges settled: the position it enters must see it arrive
// although only the edge facing it changed.
TEST_F(StepReuse, GlidersCrossBordersBesideSettledEdges) {
    const TCellSet backwards = [] {
        TCellSet cells;
        for (const TCell& cell : Glider)
            cells.insert(TCell{2 - cell.X, 2 - cell.Y});
        return cells;
    }();
    // Down and right it crosses the right border at (100, 20) and the bottom
    // one at (20, 100); up and left the top one at (100, 20) and the left
    // one at (20, 100). The still lifes sit on the block's other three edges.
    const TCellSet highEdges = [] {
        TCellSet cells;
        for (const TCell& corner : {TCell{2, 2}, TCell{2, 60}, TCell{60, 2}})
            Add(cells, Place(Block, corner.X, corner.Y));
        return cells;
    }();
    const TCellSet lowEdges = [] {
        TCellSet cells;
        for (const TCell& corner : {TCell{125, 125}, TCell{125, 60}, TCell{60, 125}})
            Add(cells, Place(Block, corner.X, corner.Y));
        return cells;
    }();
    std::vector<TCellSet> cases;
    for (const TCell& start : {TCell{100, 20}, TCell{20, 100}}) {
        cases.push_back(Place(Glider, start.X, start.Y));
        Add(cases.back(), highEdges);
        cases.push_back(Place(backwards, start.X, start.Y));
        Add(cases.back(), lowEdges);
    }
    for (const TOptions& options : TestedOptions)
        for (const TCellSet& cells : cases) {
            TMirror mirror(options, 2);
            mirror.Load(0, cells);
            for (int pass = 0; pass < 70; ++pass)
                mirror.Step((pass + 1) % 2, pass % 2, 2);
            if (HasFatalFailure())
                return;
        }
}

TEST_F(StepReuse, FieldsThatDoNotAlternate) {
    for (const TOptions& options : TestedOptions) {
        TMirror mirror(options, 4);
        mirror.Load(0, Settlement());
        // One source into two destinations, then each continued.
        mirror.Step(1, 0, 2);
        mirror.Step(2, 0, 2);
        mirror.Step(0, 1, 2);
        mirror.Step(3, 2, 2);
        mirror.Step(1, 0, 2);
        mirror.Step(2, 3, 2);
        // A ring of three fields.
        for (int index = 0; index < 9; ++index)
            mirror.Step((index + 1) % 3, index % 3, 3);
        // A fresh destination every pass.
        for (int index = 0; index < 4; ++index) {
            mirror.Clear(3);
            mirror.Step(3, index % 3, 1);
            mirror.Step(index % 3, 3, 1);
        }
        // The same pair with a different Count each way.
        for (int index = 0; index < 6; ++index) {
            mirror.Step(1, 0, 1);
            mirror.Step(0, 1, 2);
        }
        if (HasFatalFailure())
            return;
    }
}

TEST_F(StepReuse, RandomOperationsOnThreeFields) {
    std::mt19937 random(31);
    std::uniform_int_distribution<int> field(0, 2);
    std::uniform_int_distribution<int> operation(0, 19);
    std::uniform_int_distribution<int> count(0, 8);
    std::uniform_int_distribution<int32_t> coordinate(-150, 450);
    for (const TOptions& options : TestedOptions) {
        TMirror mirror(options, 3);
        mirror.Load(0, Settlement());
        mirror.Load(1, Settlement());
        int current = 0;
        for (int index = 0; index < 150; ++index) {
            const int kind = operation(random);
            if (kind < 12) {
                const int next = (current + 1) % 3;
                mirror.Step(next, current, static_cast<int16_t>(count(random) % 3 == 0 ? 2 : 1));
                current = next;
            } else if (kind < 15) {
                const int destination = field(random);
                const int source = (destination + 1 + field(random) % 2) % 3;
                mirror.Step(destination, source, static_cast<int16_t>(count(random)));
            } else if (kind < 19) {
                mirror.Set(field(random), coordinate(random), coordinate(random),
                           static_cast<uint8_t>(random() % 2));
            } else {
                mirror.Load(field(random), Settlement());
            }
            if (HasFatalFailure())
                return;
        }
    }
}

// A destination that would need an 8091st line or block gets the limit error
// with everything stored before it, whatever the options, also when the
// step is repeated and its records are reused; the next step works.
TEST_F(StepReuse, LimitErrorsKeepWhatWasStored) {
    const struct {
        bool Lines;
        const char* Message;
    } cases[] = {
        {true, "Error - TInfiniteLifeField.InsertIndexAtMassLines: Lines limit is out."},
        {false, "Error - TInfiniteLifeField.InsertIndexAtMassBlocks: Blocks limit is out."},
    };
    for (const auto& entry : cases) {
        // A still life in each of 8090 block rows (or columns), and a blinker
        // on the far edge of the last one that reaches into the next.
        TCellSet cells;
        for (int32_t key = 0; key < MassLimit; ++key) {
            const int64_t along = int64_t{key} * 128 + 60;
            Add(cells, entry.Lines ? Place(Block, 5, along) : Place(Block, along, 5));
        }
        const int64_t edge = int64_t{MassLimit - 1} * 128 + 127;
        Add(cells,
            entry.Lines ? Place(Blinker, 50, edge) : TCellSet{{edge, 49}, {edge, 50}, {edge, 51}});
        TInfiniteLifeField source;
        FillField(source, cells);
        TInfiniteLifeField expected;
        expected.SetStepOptions(Reference);
        EXPECT_THROW(expected.CalcGenerations(source, 1), TQuorvanError);

        for (const TOptions& options : TestedOptions) {
            TInfiniteLifeField destination;
            destination.SetStepOptions(options);
            for (int repeat = 0; repeat < 2; ++repeat) {
                try {
                    destination.CalcGenerations(source, 1);
                    ADD_FAILURE() << NameOf(options) << ": no limit error";
                } catch (const TLimitError& error) {
                    EXPECT_STREQ(error.what(), entry.Message);
                    EXPECT_EQ(error.Kind(), entry.Lines ? lkLines : lkBlocks);
                }
                ASSERT_TRUE(SameStorage(destination, expected)) << NameOf(options);
                ExpectSoundStorage(destination, false);
            }
            TInfiniteLifeField small;
            FillField(small, Place(Blinker, 0, 0));
            destination.CalcGenerations(small, 1);
            EXPECT_TRUE(SameCells(FieldCells(destination), TCellSet{{1, -1}, {1, 0}, {1, 1}}));
        }
    }
}

// What loads can be stepped: a still life in each of 8090 block rows (or
// blocks of one row), the most a field holds, steps without a limit error
// although the positions beside them are visited, whatever the options.
TEST_F(StepReuse, StillLifesInAFullRowStep) {
    for (const bool lines : {true, false}) {
        TCellSet cells;
        for (int32_t key = 0; key < MassLimit; ++key) {
            const int64_t along = int64_t{key} * 128 + 60;
            Add(cells, lines ? Place(Block, 60, along) : Place(Block, along, 60));
        }
        for (const TOptions& options : TestedOptions) {
            TMirror mirror(options, 2);
            mirror.Load(0, cells);
            mirror.Step(1, 0, 1);
            if (HasFatalFailure())
                return;
        }
    }
}

namespace {

// The Gosper glider gun with its top left corner at (0, 0).
TCellSet GliderGun() {
    const char* const rows[] = {
        "........................O...........", "......................O.O...........",
        "............OO......OO............OO", "...........O...O....OO............OO",
        "OO........O.....O...OO..............", "OO........O...O.OO....O.O...........",
        "..........O.....O.......O...........", "...........O...O....................",
        "............OO......................",
    };
    TCellSet cells;
    for (int64_t y = 0; y < 9; ++y)
        for (int64_t x = 0; rows[y][x] != '\0'; ++x)
            if (rows[y][x] == 'O')
                cells.insert(TCell{x, y});
    return cells;
}

// Positions computed in the second of two passes of Count from Cells, in
// fields of their own, with the cells checked against the rule; without
// looking ahead, which would take the second pass from the first.
int64_t ComputedInSecondPass(const TCellSet& Cells, int16_t Count) {
    TInfiniteLifeField fields[3];
    GiveOptions(fields, {true, true, 0, false});
    FillField(fields[0], Cells);
    fields[1].CalcGenerations(fields[0], Count);
    const int64_t before = TInfiniteLifeField::StepCounts().Computed;
    fields[2].CalcGenerations(fields[1], Count);
    EXPECT_TRUE(SameCells(FieldCells(fields[2]), ReferenceSteps(Cells, 2 * Count)));
    return TInfiniteLifeField::StepCounts().Computed - before;
}

} // namespace

// Two copies of one patch in equal places of their blocks, far apart: after
// one pass their blocks are known to be equal, so the second copy's
// neighbourhoods in the next pass are the first one's and are not computed.
TEST_F(StepReuse, EqualNeighbourhoodsElsewhereAreComputedOnce) {
    const TCellSet patch = RandomSoup(17, 40, 50, 30, 30, 0.4);
    TCellSet twoCopies = patch;
    Add(twoCopies, Place(patch, 128 * 12, 128 * 3));
    for (int16_t count : {1, 3, 8}) {
        const int64_t one = ComputedInSecondPass(patch, count);
        EXPECT_GT(one, 0) << "count " << count;
        EXPECT_EQ(ComputedInSecondPass(twoCopies, count), one) << "count " << count;
    }
}

// The same patch growing towards the right border of its block, once inside
// the board and once against its right edge, where the cells beyond die: the
// blocks may be equal after a pass, but what follows is not.
TEST_F(StepReuse, EqualBlocksAtTheBoardsEdgeEvolveForThemselves) {
    for (int32_t left : {100, 104, 106}) {
        const TCellSet patch = RandomSoup(static_cast<uint32_t>(left), left, 50, 18, 20, 0.45);
        TCellSet cells = Place(patch, 128 * 5, 0);
        Add(cells, Place(patch, 128 * int64_t{MaxBlockKey}, 0));
        for (int16_t count : {2, 3, 4})
            for (const TOptions& options : {TOptions{true, true}, TOptions{false, true}}) {
                TMirror mirror(options, 2);
                mirror.Load(0, cells);
                for (int pass = 0; pass < 96 / count; ++pass)
                    mirror.Step((pass + 1) % 2, pass % 2, count);
                if (HasFatalFailure())
                    return;
            }
    }
}

// A gun's stream meets every phase of its gliders again further down: every
// pass stays exact, and after a while almost nothing is computed.
TEST_F(StepReuse, GunStreamsAreReusedAndExact) {
    for (const TOptions& options : TestedOptions)
        for (int16_t count : {1, 3, 8}) {
            TMirror mirror(options, 2);
            mirror.Load(0, Place(GliderGun(), 100, 100));
            for (int pass = 0; pass < 1200 / count; ++pass)
                mirror.Step((pass + 1) % 2, pass % 2, count);
            if (HasFatalFailure())
                return;
        }
    for (int16_t count : {1, 8}) {
        const int passes = 4000 / count;
        // Without reuse, for the cells to compare with.
        TInfiniteLifeField plain[2];
        GiveOptions(plain, {true, false});
        FillField(plain[0], GliderGun());
        for (int pass = 0; pass < passes; ++pass)
            plain[(pass + 1) % 2].CalcGenerations(plain[pass % 2], count);
        TInfiniteLifeField fields[2];
        FillField(fields[0], GliderGun());
        TInfiniteLifeField::TStepCounts before{};
        for (int pass = 0; pass < passes; ++pass) {
            if (pass == passes / 2)
                before = TInfiniteLifeField::StepCounts();
            fields[(pass + 1) % 2].CalcGenerations(fields[pass % 2], count);
        }
        const auto after = TInfiniteLifeField::StepCounts();
        EXPECT_GT(after.Reused - before.Reused, 10 * (after.Computed - before.Computed))
            << "count " << count;
        EXPECT_TRUE(SameCells(FieldCells(fields[passes % 2]), FieldCells(plain[passes % 2])))
            << "count " << count;
    }
}

// Passes with enough work share it out among helper threads: every pass
// comes out as the reference's, whatever the number of threads, with
// results that die out, results found again in the same pass (the soup twice
// over), edits between passes and fields that swap roles.
TEST_F(StepReuse, HelperThreadsComputeTheSamePasses) {
    const TCellSet soup = RandomSoup(29, 0, 0, 3 * 128, 4 * 128, 0.45);
    TCellSet cells = soup;
    Add(cells, Place(soup, 128 * 6, 0));
    Add(cells, Place(GliderGun(), -300, -200));
    for (const bool reuse : {false, true})
        for (const int16_t threads : {2, 8})
            for (const int16_t count : {1, 5, 8}) {
                TMirror mirror(TOptions{true, reuse, threads}, 3);
                mirror.Load(0, cells);
                for (int pass = 0; pass < 8; ++pass) {
                    mirror.Step((pass + 1) % 3, pass % 3, count);
                    if (pass == 3)
                        mirror.Set((pass + 1) % 3, 200, 130, 1);
                }
                if (HasFatalFailure())
                    return;
            }
}
