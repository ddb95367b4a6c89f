#include "BitmapPlacement.h"

#include "BmpDecode.h"

#include <utility>
#include <vector>

namespace {

// Hands a check the decoded runs a row at a time, at their place: the
// decoder goes through the rows in one direction, a row's runs together.
class TRowTeller : public TBmpRunSink {
public:
    TRowTeller(TRoomCheck& Check, int32_t X, int32_t Y) : FCheck(Check), FX(X), FY(Y) {}

    void AddRun(int32_t X, int32_t Y, int32_t Length) override {
        if (!FRun.empty() && Y != FRowY)
            TellRow();
        FRowY = Y;
        FRun.push_back(TRowRun::Make(FX + X, Length, 1));
    }

    void Finish() {
        if (!FRun.empty())
            TellRow();
        FCheck.Finish();
    }

private:
    void TellRow() {
        FCheck.AddRow(int64_t{FY} + FRowY, FRun.data(), FRun.size());
        FRun.clear();
    }

    TRoomCheck& FCheck;
    const int32_t FX;
    const int32_t FY;
    int32_t FRowY = 0;
    std::vector<TRowRun> FRun; // the row's runs so far
};

// Writes each run into the engine where the placement puts it.
class TCellsWriter : public TBmpRunSink {
public:
    TCellsWriter(TLifeCells& Target, int32_t X, int32_t Y) : FTarget(Target), FX(X), FY(Y) {}
    void AddRun(int32_t X, int32_t Y, int32_t Length) override {
        FTarget.SetRun(int64_t{FX} + X, int64_t{FY} + Y, Length, true);
    }

private:
    TLifeCells& FTarget;
    const int32_t FX;
    const int32_t FY;
};

} // namespace

TBitmapPlacement CheckBitmapPlacement(std::string&& Data, const TLifeCells& Target,
                                      int64_t MemoryBudget) {
    const TBmpHeader header = CheckBmpHeader(Data);
    RequirePictureFits(header, Target.WidestPattern());
    // Centred by the picture's size, not by its live cells.
    const int32_t x = -(header.Width / 2);
    const int32_t y = -(header.Height / 2);
    if (const std::unique_ptr<TRoomCheck> check = Target.RoomCheck(rkPlaced, MemoryBudget)) {
        TRowTeller teller(*check, x, y);
        DecodeBmpPixels(Data, header, teller);
        teller.Finish();
    }
    return {std::move(Data), header, x, y};
}

void PlaceBitmap(TLifeCells& Target, const TBitmapPlacement& Placement) {
    TCellsWriter writer(Target, Placement.X, Placement.Y);
    DecodeBmpPixels(Placement.Data, Placement.Header, writer);
}
