#include "BitmapPlacement.h"

#include "BmpDecode.h"
#include "PatternCells.h"

#include <utility>
#include <vector>

namespace {

// Counts the field's blocks that live runs fall in, band by band: a band's
// rows arrive together (the decoder goes through the rows in one direction),
// so one row of flags for the picture's block columns serves each band in turn.
class TBlockCounter : public TBmpRunSink {
public:
    TBlockCounter(const TBitmapPlacement& Placement, int64_t MemoryBudget)
        : FX(Placement.X), FY(Placement.Y), FBudget(MemoryBudget),
          FFirstColumn(TInfiniteLifeField::BlockKeyOf(Placement.X)),
          FUsed(static_cast<size_t>(
              TInfiniteLifeField::BlockKeyOf(Placement.X + Placement.Header.Width - 1) -
              FFirstColumn + 1)) {}

    void AddRun(int32_t X, int32_t Y, int32_t Length) override {
        const int32_t y = FY + Y;
        if (FBands == 0 || TInfiniteLifeField::BlockKeyOf(y) != FBand)
            StartBand(y);
        FLive += Length;
        const int32_t last = TInfiniteLifeField::BlockKeyOf(FX + X + Length - 1);
        for (int32_t key = TInfiniteLifeField::BlockKeyOf(FX + X); key <= last; ++key) {
            const auto column = static_cast<size_t>(key - FFirstColumn);
            if (!FUsed[column]) {
                FUsed[column] = true;
                ++FBandBlocks;
            }
        }
    }

    // After the last run: the checks that need the whole picture.
    void Finish() {
        EndBand(true);
        RequireCountable(FLive);
    }

private:
    void StartBand(int32_t Y) {
        EndBand(false);
        FBand = TInfiniteLifeField::BlockKeyOf(Y);
        FBandY = Y;
        RequireBandCount(++FBands);
    }

    // Checked band by band, so that a picture over the budget stops early,
    // with only a floor of its blocks known before the last band.
    void EndBand(bool Last) {
        RequireBandFits(FBandBlocks, FBandY);
        FBlocks += FBandBlocks;
        RequireMemory(FBlocks, FBudget, Last ? "" : "at least ");
        FBandBlocks = 0;
        std::fill(FUsed.begin(), FUsed.end(), false);
    }

    const int32_t FX;
    const int32_t FY;
    const int64_t FBudget;
    const int32_t FFirstColumn;
    std::vector<bool> FUsed;
    int32_t FBand = 0;
    int32_t FBandY = 0;
    int64_t FBands = 0;
    int64_t FBandBlocks = 0;
    int64_t FBlocks = 0;
    int64_t FLive = 0;
};

// Writes each run into the field where the placement puts it.
class TFieldWriter : public TBmpRunSink {
public:
    TFieldWriter(TInfiniteLifeField& Field, int32_t X, int32_t Y) : FField(Field), FX(X), FY(Y) {}
    void AddRun(int32_t X, int32_t Y, int32_t Length) override {
        FField.SetCellRun(FX + X, FY + Y, Length, 1);
    }

private:
    TInfiniteLifeField& FField;
    const int32_t FX;
    const int32_t FY;
};

} // namespace

TBitmapPlacement CheckBitmapPlacement(std::string Data, int64_t MemoryBudget) {
    const TBmpHeader header = CheckBmpHeader(Data);
    // Centred by the picture's size, not by its live cells.
    TBitmapPlacement placement{std::move(Data), header, -(header.Width / 2), -(header.Height / 2)};
    TBlockCounter counter(placement, MemoryBudget);
    DecodeBmpPixels(placement.Data, header, counter);
    counter.Finish();
    return placement;
}

void PlaceBitmap(TInfiniteLifeField& Field, const TBitmapPlacement& Placement) {
    TFieldWriter writer(Field, Placement.X, Placement.Y);
    DecodeBmpPixels(Placement.Data, Placement.Header, writer);
}
