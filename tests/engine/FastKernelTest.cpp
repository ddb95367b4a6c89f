// Cross-checks the bit-parallel step against a cell-by-cell Life reference and
// against the table kernel on random work planes, in both its 64-bit and its
// AVX2 variant, and the lane rows it starts from as taken from blocks.
#include "BlockStep.h"
#include "LifeFastKernel.h"
#include "life_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Steps work planes with the bit-parallel kernel and compares the result with ReferenceStep, a
// plain cell-by-cell Life, or with the table kernel. A plane is a byte array; LoadWordRows turns
// it into lane rows, a variant steps those in place, and StoreWordRows turns them back for the
// comparison. Each step takes the span of live rows and returns a new one, which ExpectCovers
// checks. Variants and InnerVariants list the implementations, and the tests pass over those the
// machine cannot run. BuildKernelTables has to come before the first use of the table kernel.
constexpr int32_t Width = WordPlaneRowBytes;
constexpr int32_t WidthCells = Width * 8;

using TPlane = std::vector<uint8_t>;

// The highest bit of a byte is its leftmost cell: column 10 is in byte 1, shifted down by 7 - 2 =
// 5. Positions outside the plane read as dead, so callers can ask for neighbours of edge cells
// without a check of their own.
bool CellOf(const TPlane& Plane, int32_t Rows, int32_t Row, int32_t Column) {
    if (Row < 0 || Row >= Rows || Column < 0 || Column >= WidthCells) {
        return false;
    }
    return (Plane[Row * Width + Column / 8] >> (7 - Column % 8)) & 1;
}

// One generation, cell by cell, cells outside the plane dead.
TPlane ReferenceStep(const TPlane& Plane, int32_t Rows) {
    // The result goes into a second plane because every cell must see its neighbours as they were
    // before the step.
    TPlane next(Plane.size(), 0);
    for (int32_t row = 0; row < Rows; ++row) {
        for (int32_t column = 0; column < WidthCells; ++column) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    sum += CellOf(Plane, Rows, row + dy, column + dx);
                }
            }
            // The sum includes the cell itself. A sum of 3 is a dead cell with three neighbours or
            // a live one with two, live next in both cases; a sum of 4 is survival with three
            // neighbours only if the cell is live, otherwise a dead cell with four.
            const bool live = sum == 3 || (sum == 4 && CellOf(Plane, Rows, row, column));
            if (live) {
                next[row * Width + column / 8] |= static_cast<uint8_t>(0x80 >> (column % 8));
            }
        }
    }
    return next;
}

// A plane with live cells only in rows First .. Last, each with the given chance.
TPlane RandomPlane(std::mt19937& Random, int32_t Rows, int32_t First, int32_t Last,
                   double Density) {
    // Random numbers are drawn only for the rows First .. Last, one for each cell, so the size of
    // that range also decides which numbers later planes from the same generator get.
    TPlane plane(Rows * Width, 0);
    std::bernoulli_distribution live(Density);
    for (int32_t row = First; row <= Last; ++row) {
        for (int32_t column = 0; column < WidthCells; ++column) {
            if (live(Random)) {
                plane[row * Width + column / 8] |= static_cast<uint8_t>(0x80 >> (column % 8));
            }
        }
    }
    return plane;
}

using TStep = TRowSpan (*)(TWordRow*, int32_t, TRowSpan, int32_t);

// One implementation of the step under a name for failure messages. Available must be checked
// before Step is called, since the AVX2 code cannot run on a processor without those instructions.
struct TStepVariant {
    const char* Name;
    TStep Step;
    bool Available;
};

std::vector<TStepVariant> Variants() {
    return {{"scalar", AdvanceWordRowsScalar, true},
            {"avx2", AdvanceWordRowsAvx2, Avx2StepAvailable()},
            {"dispatched", AdvanceWordRows, true}};
}

// The span the step returned holds every non-empty row.
void ExpectCovers(TRowSpan Live, TRowSpan Exact, const char* Name) {
    // An empty Exact, with First above Last, puts no demand on Live. Otherwise Live may be wider
    // but not narrower: for exact rows 5 .. 9, a span of 4 .. 10 passes and 6 .. 9 fails. A span
    // too narrow would hide live rows from the next step.
    if (Exact.First <= Exact.Last) {
        EXPECT_LE(Live.First, Exact.First) << Name;
        EXPECT_GE(Live.Last, Exact.Last) << Name;
    }
}

// Runs Generations steps of Variant from Plane and checks every generation
// against the reference, cells and returned span.
void ExpectMatchesReference(const TStepVariant& Variant, TPlane Plane, int32_t Rows,
                            int Generations) {
    // The words are loaded once and then stepped on from their own results, and so is the
    // reference, so an error in one generation cannot be covered up by a fresh load in the next.
    std::vector<TWordRow> words(Rows);
    LoadWordRows(Plane.data(), Rows, words.data());
    TRowSpan live = FindRowSpan(words.data(), Rows);
    for (int generation = 0; generation < Generations; ++generation) {
        Plane = ReferenceStep(Plane, Rows);
        // The returned span is the input of the next step, which also tests that it is good enough
        // to go on from.
        live = Variant.Step(words.data(), Rows, live, 1);
        // Filled with a value other than zero so that a byte StoreWordRows leaves unwritten shows
        // up as a difference instead of passing for empty cells.
        TPlane bytes(Rows * Width, 0xAA);
        StoreWordRows(words.data(), Rows, bytes.data());
        ASSERT_EQ(bytes, Plane) << Variant.Name << " rows " << Rows << " generation " << generation;
        ExpectCovers(live, FindRowSpan(words.data(), Rows), Variant.Name);
    }
}

TEST(FastKernel, LoadAndStoreKeepEveryByte) {
    std::mt19937 random(7);
    const TPlane plane = RandomPlane(random, 144, 0, 143, 0.5);
    std::vector<TWordRow> words(144);
    LoadWordRows(plane.data(), 144, words.data());
    for (const TWordRow& row : words) {
        // A row is 18 bytes spread as 1 + 8 + 8 + 1 over the four lanes. Lane 0 uses only its
        // lowest byte and lane 3 only its highest; a bit set elsewhere in them would be a cell
        // outside the plane.
        ASSERT_EQ(row.Lane[0] & ~0xFFull, 0u);
        ASSERT_EQ(row.Lane[3] & ~0xFF00000000000000ull, 0u);
    }
    TPlane back(plane.size(), 0);
    StoreWordRows(words.data(), 144, back.data());
    EXPECT_EQ(back, plane);
}

// Block rows laid out as lane rows straight from three neighbouring blocks
// come out as the work-plane rows of the same bytes would, in every variant,
// for any run of rows; rows beyond the run stay as they were.
TEST(FastKernel, BlockRowsBecomeLaneRowsAsPlaneRowsWould) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> blocks[3];
    for (std::vector<uint8_t>& block : blocks) {
        block.resize(BlockSize * BlockRowBytes);
        for (uint8_t& value : block)
            value = static_cast<uint8_t>(byte(random));
    }
    struct TVariant {
        const char* Name;
        // The type is taken from CopyLaneRows, so both variants must keep the same signature as
        // that function for this table to compile.
        decltype(&CopyLaneRows) Copy;
        bool Available;
    };
    const TVariant variants[] = {{"portable", CopyLaneRowsPortable, true},
                                 {"avx2", CopyLaneRowsAvx2, Avx2StepAvailable()}};
    // Pairs of first row and count: the whole block, its first row alone, its last row alone, an
    // odd number of rows from the middle, and no rows at all.
    const int32_t runs[][2] = {{0, 128}, {0, 1}, {127, 1}, {5, 9}, {64, 0}};
    for (const TVariant& variant : variants) {
        if (!variant.Available)
            continue;
        for (const auto& run : runs) {
            const int32_t first = run[0];
            const int32_t count = run[1];
            // One row more than is copied. It keeps the 0xA5 filling and serves as a guard that
            // shows a copy running past its count, also when the count is 0.
            TPlane plane(static_cast<size_t>(count + 1) * Width, 0xA5);
            for (int32_t row = 0; row < count; ++row) {
                const int32_t offset = (first + row) * BlockRowBytes;
                uint8_t* bytes = plane.data() + row * Width;
                // The margins come from the neighbours: the left block gives the last byte of its
                // row and the right block the first byte of its row, around the full row of the
                // middle block.
                bytes[0] = blocks[0][offset + BlockRowBytes - 1];
                std::copy_n(blocks[1].data() + offset, BlockRowBytes, bytes + 1);
                bytes[Width - 1] = blocks[2][offset];
            }
            std::vector<TWordRow> expected(static_cast<size_t>(count) + 1);
            LoadWordRows(plane.data(), count + 1, expected.data());
            // Starts as a copy of the expected rows, then the rows to be copied are cleared. Only
            // the guard row keeps its contents, so the others can match only if the variant writes
            // them.
            std::vector<TWordRow> rows = expected;
            for (int32_t row = 0; row < count; ++row)
                rows[row] = TWordRow{};
            const int32_t offset = first * BlockRowBytes;
            variant.Copy(blocks[0].data() + offset, blocks[1].data() + offset,
                         blocks[2].data() + offset, count, rows.data());
            for (int32_t row = 0; row <= count; ++row)
                for (int lane = 0; lane < 4; ++lane)
                    ASSERT_EQ(rows[row].Lane[lane], expected[row].Lane[lane])
                        << variant.Name << ", rows " << first << " +" << count << ", row " << row
                        << ", lane " << lane;
        }
    }
}

TEST(FastKernel, RandomPlanesMatchCellByCellLife) {
    struct TCase {
        int32_t Rows, First, Last;
        double Density;
    };
    // Each case is stepped eight times, and live rows can spread by one row a side in each step:
    // rows 60 .. 70 may grow to 52 .. 78. The cases live only in row 0 or row 143 start at a plane
    // edge, and with a single row both edges meet in it.
    const TCase cases[] = {{1, 0, 0, 0.5},      {2, 0, 1, 0.4},       {3, 1, 1, 0.6},
                           {130, 0, 129, 0.3},  {130, 60, 70, 0.5},   {144, 0, 143, 0.5},
                           {144, 0, 0, 0.7},    {144, 143, 143, 0.7}, {144, 0, 143, 0.05},
                           {144, 20, 100, 0.9}, {136, 0, 135, 0.35}};
    // The generator runs on across the variants, so each gets planes of its own. Which planes a
    // later variant sees depends on whether an earlier one was passed over.
    std::mt19937 random(2024);
    for (const TStepVariant& variant : Variants()) {
        if (!variant.Available) {
            continue;
        }
        for (const TCase& item : cases) {
            for (int repeat = 0; repeat < 3; ++repeat) {
                const TPlane plane =
                    RandomPlane(random, item.Rows, item.First, item.Last, item.Density);
                ExpectMatchesReference(variant, plane, item.Rows, 8);
            }
        }
    }
}

// Every 3 x 3 neighbourhood pattern, placed on each side of every byte and
// lane border and at both plane edges.
TEST(FastKernel, PatternsAtLaneBordersAndEdges) {
    for (const TStepVariant& variant : Variants()) {
        if (!variant.Available) {
            continue;
        }
        // The lanes meet between columns 7 and 8, 71 and 72, and 135 and 136. The list has both
        // sides of these borders, and columns 0 and 143 at the ends of the row.
        for (int32_t column : {0,  1,  6,  7,   8,   9,   15,  16,  63,  64,  70,
                               71, 72, 73, 127, 128, 134, 135, 136, 137, 142, 143}) {
            for (uint32_t pattern = 0; pattern < 512; ++pattern) {
                // The pattern fills rows 0 .. 2, touching the upper edge, and the one row left
                // below lets it grow down to the lower edge within the two generations.
                const int32_t rows = 4;
                TPlane plane(rows * Width, 0);
                for (int bit = 0; bit < 9; ++bit) {
                    // Bits 0 .. 8 go row by row, with bit 4 in the middle at row 1 and the chosen
                    // column. Pattern 56, bits 3 to 5, is thus a horizontal line of three. Cells
                    // that would fall outside the row are dropped.
                    const int32_t row = bit / 3;
                    const int32_t cell = column - 1 + bit % 3;
                    if (((pattern >> bit) & 1) && cell >= 0 && cell < WidthCells) {
                        plane[row * Width + cell / 8] |= static_cast<uint8_t>(0x80 >> (cell % 8));
                    }
                }
                ExpectMatchesReference(variant, plane, rows, 2);
            }
        }
    }
}

// A plane whose rows exercise every kind of row bound the table kernel keeps:
// empty rows, rows live only in a margin byte, in one inner byte, up to either
// end, and full rows, in random order and density.
TPlane BoundCasePlane(std::mt19937& Random, int32_t Rows) {
    TPlane plane(Rows * Width, 0);
    std::uniform_int_distribution<int> kind(0, 6);
    std::uniform_int_distribution<int> byteIndex(0, Width - 1);
    // Zero is left out so that a row meant to be live in a single byte really has a live cell
    // there.
    std::uniform_int_distribution<int> value(1, 255);
    for (int32_t row = 0; row < Rows; ++row) {
        uint8_t* bytes = plane.data() + row * Width;
        switch (kind(Random)) {
        case 0:
            break;
        case 1:
            bytes[0] = static_cast<uint8_t>(value(Random));
            break;
        case 2:
            bytes[Width - 1] = static_cast<uint8_t>(value(Random));
            break;
        case 3:
            bytes[byteIndex(Random)] = static_cast<uint8_t>(value(Random));
            break;
        case 4:
            // Live from a random byte to the right end, while the next case runs from the left end
            // to a random byte. These bytes may come out as zero, so the live part can begin or
            // end further in than the chosen index.
            for (int32_t index = byteIndex(Random); index < Width; ++index)
                bytes[index] = static_cast<uint8_t>(Random());
            break;
        case 5:
            for (int32_t index = 0, end = byteIndex(Random); index <= end; ++index)
                bytes[index] = static_cast<uint8_t>(Random());
            break;
        default:
            for (int32_t index = 0; index < Width; ++index)
                bytes[index] = static_cast<uint8_t>(Random());
            break;
        }
    }
    return plane;
}

// The table kernel, as the generation step drives it, and the bit-parallel
// step leave the same plane after every generation, byte for byte.
TEST(FastKernel, MatchesTheTableKernelOnEveryBoundCase) {
    BuildKernelTables();
    std::mt19937 random(99);
    for (const TStepVariant& variant : Variants()) {
        if (!variant.Available) {
            continue;
        }
        for (int32_t rows : {1, 2, 3, 130, 136, 144}) {
            for (int repeat = 0; repeat < 20; ++repeat) {
                TPlane plane = BoundCasePlane(random, rows);
                // One entry more than there are rows. The bounds live on through all generations
                // of a plane, as the plane does, and are not reset in between.
                std::vector<TRowBound> bounds(rows + 1, TRowBound{0, 0});
                std::vector<TWordRow> words(rows);
                LoadWordRows(plane.data(), rows, words.data());
                TRowSpan live = FindRowSpan(words.data(), rows);
                for (int generation = 0; generation < 8; ++generation) {
                    const int16_t count = static_cast<int16_t>(rows);
                    // NextGeneration works from the bounds, so they are trimmed to the current
                    // plane before every generation. Both calls work on the plane itself, which
                    // then holds the expected result for the comparison below.
                    TrimRowBounds(plane.data(), bounds.data(), count, Width);
                    NextGeneration(plane.data(), bounds.data(), count, Width);
                    live = variant.Step(words.data(), rows, live, 1);
                    TPlane fast(plane.size(), 0x55);
                    StoreWordRows(words.data(), rows, fast.data());
                    ASSERT_EQ(fast, plane)
                        << variant.Name << " rows " << rows << " generation " << generation;
                }
            }
        }
    }
}

// Still lifes, blinkers and a glider: after the first generation most rows
// stop changing, so the later generations step only some of them.
TPlane SettlingPlane(std::mt19937& Random, int32_t Rows) {
    // Figures are set on top of a thin scatter of live cells and may touch them, so how a figure
    // develops is not fixed in advance.
    TPlane plane = RandomPlane(Random, Rows, 0, Rows - 1, 0.02);
    const auto set = [&](int32_t Row, int32_t Column) {
        if (Row >= 0 && Row < Rows)
            plane[Row * Width + Column / 8] |= static_cast<uint8_t>(0x80 >> (Column % 8));
    };
    for (int32_t row = 2; row + 3 < Rows; row += 9) {
        // The column is at most 139, so a figure three cells wide ends at 141 and stays inside the
        // 144 columns.
        const int32_t column = static_cast<int32_t>(Random() % (WidthCells - 4));
        switch (row % 3) {
        case 0: // block
            set(row, column), set(row, column + 1), set(row + 1, column), set(row + 1, column + 1);
            break;
        case 1: // blinker
            set(row, column), set(row, column + 1), set(row, column + 2);
            break;
        default: // glider
            set(row, column + 1), set(row + 1, column + 2), set(row + 2, column),
                set(row + 2, column + 1), set(row + 2, column + 2);
            break;
        }
    }
    return plane;
}

// Many generations at once give what as many single generations give; rows
// more than Generations + 1 beyond the live rows are neither used nor changed.
TEST(FastKernel, ManyGenerationsAtOnceMatchSingleGenerations) {
    std::mt19937 random(77);
    constexpr int32_t rows = 144;
    constexpr int32_t first = 40;
    constexpr int32_t last = 100;
    for (const TStepVariant& variant : Variants()) {
        if (!variant.Available)
            continue;
        for (int32_t generations = 1; generations <= 8; ++generations) {
            for (int kind = 0; kind < 3; ++kind) {
                TPlane plane = kind == 0   ? SettlingPlane(random, rows)
                               : kind == 1 ? RandomPlane(random, rows, 0, rows - 1, 0.05)
                                           : RandomPlane(random, rows, 0, rows - 1, 0.45);
                // Only rows 40 .. 100 may stay live, so that the rows beyond them are free for the
                // garbage written below.
                for (int32_t row = 0; row < rows; ++row)
                    if (row < first || row > last)
                        std::fill(plane.begin() + row * Width, plane.begin() + (row + 1) * Width,
                                  uint8_t{0});
                TPlane expected = plane;
                for (int generation = 0; generation < generations; ++generation)
                    expected = ReferenceStep(expected, rows);

                // Rows out of reach hold garbage that must stay as it is.
                const int32_t reachFirst = first - generations - 1;
                const int32_t reachLast = last + generations + 1;
                std::vector<TWordRow> words(rows);
                LoadWordRows(plane.data(), rows, words.data());
                for (int32_t row = 0; row < rows; ++row)
                    if (row < reachFirst || row > reachLast)
                        words[row] = TWordRow{{0xFF, ~0ull, 0x5555, 0xFFull << 56}};
                // The live rows lie within first .. last; the span may be wider.
                const TRowSpan live =
                    variant.Step(words.data(), rows, TRowSpan{first, last}, generations);
                for (int32_t row = 0; row < rows; ++row) {
                    if (row < reachFirst || row > reachLast) {
                        // The value in lane 2 is the mark of a garbage row. Once it is checked the
                        // row is cleared, because the reference is empty there and FindRowSpan
                        // below would otherwise count the garbage as live.
                        ASSERT_EQ(words[row].Lane[2], 0x5555u) << variant.Name << " row " << row;
                        words[row] = TWordRow{};
                    }
                }
                TPlane bytes(plane.size(), 0);
                StoreWordRows(words.data(), rows, bytes.data());
                ASSERT_EQ(bytes, expected)
                    << variant.Name << " generations " << generations << " kind " << kind;
                ExpectCovers(live, FindRowSpan(words.data(), rows), variant.Name);
            }
        }
    }
}

// Kept apart from Variants because these steps are compared only on the inner rows, so
// ExpectMatchesReference, which compares whole planes, does not suit them.
std::vector<TStepVariant> InnerVariants() {
    return {{"inner scalar", AdvanceInnerRowsScalar, true},
            {"inner avx2", AdvanceInnerRowsAvx2, Avx2StepAvailable()},
            {"inner dispatched", AdvanceInnerRows, true}};
}

// The step of a block part with its margins: after Generations generations the
// rows Generations .. Rows - 1 - Generations are what the table kernel leaves
// there, byte for byte, also when the live rows reach into the margins.
TEST(FastKernel, InnerRowsMatchTheTableKernelAfterAllGenerations) {
    BuildKernelTables();
    std::mt19937 random(31);
    for (const TStepVariant& variant : InnerVariants()) {
        if (!variant.Available)
            continue;
        for (int32_t generations = 1; generations <= 8; ++generations) {
            for (int kind = 0; kind < 4; ++kind) {
                // Each generation makes one more row at either end unreliable, so a margin of one
                // row a side is needed for each. With 8 generations there are 144 rows, of which 8
                // .. 135 count, and 128 inner rows remain for every number of generations.
                const int32_t rows = 128 + 2 * generations;
                TPlane plane = kind == 0   ? BoundCasePlane(random, rows)
                               : kind == 1 ? SettlingPlane(random, rows)
                               : kind == 2 ? RandomPlane(random, rows, 0, rows - 1, 0.45)
                                           // live only in the margins
                                           : RandomPlane(random, rows, 0, rows - 1, 0.4);
                // Clears everything but the margins. With 3 generations only rows 0 .. 2 and 131
                // .. 133 stay live, so whatever appears in the inner rows must have grown in from
                // there.
                if (kind == 3)
                    std::fill(plane.begin() + generations * Width,
                              plane.end() - generations * Width, uint8_t{0});
                std::vector<TWordRow> words(rows);
                LoadWordRows(plane.data(), rows, words.data());
                const TRowSpan live =
                    variant.Step(words.data(), rows, FindRowSpan(words.data(), rows), generations);

                std::vector<TRowBound> bounds(rows + 1, TRowBound{0, 0});
                const int16_t count = static_cast<int16_t>(rows);
                // The table kernel makes one generation per call, so it is repeated as often as
                // the variant stepped in its single call.
                for (int generation = 0; generation < generations; ++generation) {
                    TrimRowBounds(plane.data(), bounds.data(), count, Width);
                    NextGeneration(plane.data(), bounds.data(), count, Width);
                }
                TPlane fast(plane.size(), 0);
                StoreWordRows(words.data(), rows, fast.data());
                const auto inner = [&](const TPlane& Plane) {
                    return TPlane(Plane.begin() + generations * Width,
                                  Plane.end() - generations * Width);
                };
                ASSERT_EQ(inner(fast), inner(plane))
                    << variant.Name << " generations " << generations << " kind " << kind;
                // The span is measured against the table kernel's whole plane, margins included,
                // and not against the variant's own rows, whose margins are not compared.
                std::vector<TWordRow> expected(rows);
                LoadWordRows(plane.data(), rows, expected.data());
                ExpectCovers(live, FindRowSpan(expected.data(), rows), variant.Name);
            }
        }
    }
}

TEST(FastKernel, EmptySpanLeavesRowsEmpty) {
    std::vector<TWordRow> words(10, TWordRow{});
    std::vector<TStepVariant> variants = Variants();
    for (const TStepVariant& variant : InnerVariants())
        variants.push_back(variant);
    for (const TStepVariant& variant : variants) {
        if (!variant.Available) {
            continue;
        }
        // First above Last marks the span as empty, here as 10 and -1 for ten rows. Even with
        // eight generations asked for, the step must return an empty span and leave no live cell
        // in the rows.
        const TRowSpan live = variant.Step(words.data(), 10, TRowSpan{10, -1}, 8);
        EXPECT_GT(live.First, live.Last);
        EXPECT_EQ(FindRowSpan(words.data(), 10).Last, -1);
    }
}

} // namespace
