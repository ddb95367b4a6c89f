#include "BmpDecode.h"

#include "Common.h"

#include <array>
#include <string>
#include <utility>

namespace {

[[noreturn]] void Invalid(const std::string& Why) {
    throw TQuorvanError("Bitmap image is not valid: " + Why);
}

// Which palette indexes are live cells: not those of a white entry.
using TLiveIndexes = std::array<bool, 256>;

TLiveIndexes LiveIndexes(std::string_view Data, const TBmpHeader& Header) {
    TLiveIndexes live;
    live.fill(true);
    for (uint32_t index = 0; index < Header.PaletteSize; ++index) {
        const size_t at = Header.PaletteOffset + size_t{index} * Header.PaletteEntryBytes;
        live[index] =
            !(static_cast<uint8_t>(Data[at]) == 255 && static_cast<uint8_t>(Data[at + 1]) == 255 &&
              static_cast<uint8_t>(Data[at + 2]) == 255);
    }
    return live;
}

// Gathers one picture row's live runs as its pixels arrive from left to right.
class TRowRuns {
public:
    TRowRuns(TBmpRunSink& Sink, int32_t Width) : FSink(Sink), FWidth(Width) {}

    void Start(int32_t Row) {
        FRow = Row;
        FColumn = 0;
        FLiveFrom = -1;
    }
    int32_t Column() const { return FColumn; }
    int32_t Room() const { return FWidth - FColumn; }
    // The next Count pixels, all live or all empty; Count is at most Room().
    void Add(int32_t Count, bool Live) {
        if (!Live)
            Close();
        else if (FLiveFrom < 0)
            FLiveFrom = FColumn;
        FColumn += Count;
    }
    // The rest of the row, all live or all empty, ends the row.
    void Finish(bool Live) {
        Add(Room(), Live);
        Close();
    }

private:
    void Close() {
        if (FLiveFrom < 0)
            return;
        FSink.AddRun(FLiveFrom, FRow, FColumn - FLiveFrom);
        FLiveFrom = -1;
    }

    TBmpRunSink& FSink;
    const int32_t FWidth;
    int32_t FRow = 0;
    int32_t FColumn = 0;
    int32_t FLiveFrom = -1; // where the open live run starts; -1 for none
};

// The picture row of a stored row, and the other way round.
int32_t PictureRow(const TBmpHeader& Header, int32_t StoredRow) {
    return Header.TopDown ? StoredRow : Header.Height - 1 - StoredRow;
}

// Uncompressed rows, each padded to 4 bytes; CheckBmpHeader made sure the file
// holds them all. IsLive(bytes, column) judges one pixel of a stored row; this
// is the loop over every pixel, so it is a template rather than a call.
template <typename TIsLive>
void DecodeRows(std::string_view Data, const TBmpHeader& Header, TBmpRunSink& Sink,
                TIsLive&& IsLive) {
    const size_t rowBytes =
        static_cast<size_t>((int64_t{Header.Width} * Header.BitCount + 31) / 32 * 4);
    const auto* pixels = reinterpret_cast<const uint8_t*>(Data.data()) + Header.PixelOffset;
    TRowRuns runs(Sink, Header.Width);
    for (int32_t row = 0; row < Header.Height; ++row) {
        const uint8_t* bytes = pixels + static_cast<size_t>(PictureRow(Header, row)) * rowBytes;
        runs.Start(row);
        for (int32_t column = 0; column < Header.Width; ++column)
            runs.Add(1, IsLive(bytes, column));
        runs.Finish(false);
    }
}

// A pixel value of Bytes bytes, little-endian.
template <int Bytes> uint32_t PixelValue(const uint8_t* Row, int32_t Column) {
    const uint8_t* pixel = Row + static_cast<size_t>(Column) * Bytes;
    uint32_t value = 0;
    for (int index = Bytes; index-- > 0;)
        value = (value << 8) | pixel[index];
    return value;
}

template <int Bytes>
void DecodeColourRows(std::string_view Data, const TBmpHeader& Header, TBmpRunSink& Sink) {
    const uint32_t white = Header.ColourBits;
    DecodeRows(Data, Header, Sink, [white](const uint8_t* Row, int32_t Column) {
        return (PixelValue<Bytes>(Row, Column) & white) != white;
    });
}

void DecodeUncompressed(std::string_view Data, const TBmpHeader& Header, TBmpRunSink& Sink) {
    const TLiveIndexes live = LiveIndexes(Data, Header);
    switch (Header.BitCount) {
    case 1:
        DecodeRows(Data, Header, Sink, [&live](const uint8_t* Row, int32_t Column) {
            return live[(Row[Column >> 3] >> (7 - (Column & 7))) & 1];
        });
        break;
    case 4:
        DecodeRows(Data, Header, Sink, [&live](const uint8_t* Row, int32_t Column) {
            return live[(Row[Column >> 1] >> ((Column & 1) != 0 ? 0 : 4)) & 0x0F];
        });
        break;
    case 8:
        DecodeRows(Data, Header, Sink,
                   [&live](const uint8_t* Row, int32_t Column) { return live[Row[Column]]; });
        break;
    case 16:
        DecodeColourRows<2>(Data, Header, Sink);
        break;
    case 24:
        DecodeColourRows<3>(Data, Header, Sink);
        break;
    default:
        DecodeColourRows<4>(Data, Header, Sink);
        break;
    }
}

// Run-length data (RLE8, or RLE4 with two pixels to a byte), code by code. A
// code is a count and a value: a count above 0 repeats the value's pixels;
// count 0 is an escape: value 0 ends the row, 1 the picture, 2 moves by the
// next two bytes (right, up a row in storage order), and 3 and more give that
// many pixels stored as they are, padded to an even number of bytes. Skipped
// pixels take index 0. Every code is checked against the row, the picture and
// the data, since nothing else bounds them.
class TRunLengthDecoder {
public:
    TRunLengthDecoder(std::string_view Data, const TBmpHeader& Header, TBmpRunSink& Sink)
        : FData(Data.substr(Header.PixelOffset)), FHeader(Header), FLive(LiveIndexes(Data, Header)),
          FRow(Sink, Header.Width) {}

    void Decode() {
        FRow.Start(PictureRow(FHeader, 0));
        for (;;) {
            if (FAt == FData.size()) {
                if (FStoredRow == FHeader.Height)
                    return;
                Invalid("the run-length data ends in row " + std::to_string(FStoredRow + 1) +
                        " of " + std::to_string(FHeader.Height) + ", before its end code");
            }
            const uint8_t count = Next();
            const uint8_t value = Next();
            if (count != 0)
                Repeat(count, value);
            else if (value == 0)
                EndOfLine();
            else if (value == 1)
                return EndOfBitmap();
            else if (value == 2)
                Delta();
            else
                Absolute(value);
        }
    }

private:
    bool Four() const { return FHeader.Compression == bcRle4; }
    bool Background() const { return FLive[0]; }

    uint8_t Next() {
        if (FAt == FData.size())
            Invalid("the run-length data ends inside a code");
        return static_cast<uint8_t>(FData[FAt++]);
    }

    void RequireRoom(int32_t Count) {
        if (FStoredRow == FHeader.Height)
            Invalid("the run-length data goes on past the last row");
        if (Count > FRow.Room())
            Invalid("a run of " + std::to_string(Count) + " pixels from column " +
                    std::to_string(FRow.Column()) + " goes past the end of a row of " +
                    std::to_string(FHeader.Width));
    }

    void Repeat(uint8_t Count, uint8_t Value) {
        RequireRoom(Count);
        if (!Four())
            return FRow.Add(Count, FLive[Value]);
        const bool first = FLive[Value >> 4];
        const bool second = FLive[Value & 0x0F];
        if (first == second)
            return FRow.Add(Count, first);
        for (int32_t pixel = 0; pixel < Count; ++pixel)
            FRow.Add(1, pixel % 2 == 0 ? first : second);
    }

    void Absolute(uint8_t Count) {
        RequireRoom(Count);
        const size_t bytes = Four() ? (Count + 1u) / 2 : Count;
        const size_t padded = bytes + bytes % 2;
        if (FData.size() - FAt < padded)
            Invalid("an absolute run of " + std::to_string(Count) +
                    " pixels goes past the end of the data");
        const auto* pixels = reinterpret_cast<const uint8_t*>(FData.data()) + FAt;
        for (int32_t pixel = 0; pixel < Count; ++pixel) {
            const uint8_t index =
                Four() ? (pixel % 2 == 0 ? pixels[pixel / 2] >> 4 : pixels[pixel / 2] & 0x0F)
                       : pixels[pixel];
            FRow.Add(1, FLive[index]);
        }
        FAt += padded;
    }

    void EndOfLine() {
        if (FStoredRow == FHeader.Height)
            Invalid("the run-length data goes on past the last row");
        NextRow();
    }

    void EndOfBitmap() {
        while (FStoredRow < FHeader.Height)
            NextRow();
    }

    void Delta() {
        const uint8_t right = Next();
        const uint8_t up = Next();
        const int64_t column = int64_t{FRow.Column()} + right;
        const int64_t storedRow = int64_t{FStoredRow} + up;
        if (storedRow >= FHeader.Height || column > FHeader.Width)
            Invalid("a move by " + std::to_string(right) + ", " + std::to_string(up) +
                    " leaves the picture");
        while (FStoredRow < storedRow)
            NextRow();
        FRow.Add(static_cast<int32_t>(column) - FRow.Column(), Background());
    }

    // Ends the current row with skipped pixels and starts the next, if any.
    void NextRow() {
        FRow.Finish(Background());
        ++FStoredRow;
        if (FStoredRow < FHeader.Height)
            FRow.Start(PictureRow(FHeader, FStoredRow));
    }

    const std::string_view FData;
    const TBmpHeader& FHeader;
    const TLiveIndexes FLive;
    TRowRuns FRow;
    size_t FAt = 0;
    int32_t FStoredRow = 0; // counted in storage order; Height once all have ended
};

// Keeps the runs as pattern cells.
class TCellsSink : public TBmpRunSink {
public:
    void AddRun(int32_t X, int32_t Y, int32_t Length) override { FCells.AddRun(X, Y, Length, 1); }
    TPatternCells Take() { return std::move(FCells); }

private:
    TPatternCells FCells;
};

} // namespace

void DecodeBmpPixels(std::string_view Data, const TBmpHeader& Header, TBmpRunSink& Sink) {
    if (Header.Compression == bcRle8 || Header.Compression == bcRle4)
        TRunLengthDecoder(Data, Header, Sink).Decode();
    else
        DecodeUncompressed(Data, Header, Sink);
}

TPatternCells DecodeBmpPixels(std::string_view Data, const TBmpHeader& Header) {
    TCellsSink sink;
    DecodeBmpPixels(Data, Header, sink);
    return sink.Take();
}
