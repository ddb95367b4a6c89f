#include "BitmapPattern.h"

#include "BmpDecode.h"
#include "BmpHeader.h"
#include "Common.h"
#include "PatternIo.h"

#include <utility>

TPatternCells ParseBitmap(std::string_view Data, int32_t& Width, int32_t& Height) {
    const TBmpHeader header = CheckBmpHeader(Data);
    TPatternCells cells = DecodeBmpPixels(Data, header);
    Width = header.Width;
    Height = header.Height;
    return cells;
}

void LoadFromBitmapFile(TLifeCells& Target, const std::string& FileName, int32_t X, int32_t Y,
                        bool Centre) {
    ReadingFile(FileName, [&] {
        int32_t width = 0;
        int32_t height = 0;
        const std::string data = ReadWholeFile(FileName);
        RequirePictureFits(CheckBmpHeader(data), Target.WidestPattern());
        TPatternCells cells = ParseBitmap(data, width, height);
        if (Centre) {
            X = WrapSub(X, width / 2);
            Y = WrapSub(Y, height / 2);
        }
        ReplaceCells(Target, std::move(cells), X, Y);
    });
}
