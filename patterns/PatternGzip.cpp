#include "PatternGzip.h"

#include "Common.h"
#include "PatternIo.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

// Window bits for deflateInit2 and inflateInit2: the largest window, with a
// gzip header rather than a zlib one.
constexpr int GzipWindowBits = 15 + 16;

// zlib counts in unsigned int: large data goes in slices.
constexpr size_t SliceBytes = size_t{1} << 30;

std::string ZlibReason(const z_stream& Stream, const char* Otherwise) {
    return Stream.msg != nullptr ? Stream.msg : Otherwise;
}

// Gives the stream the next slice of Data once it has taken in the last one.
void FeedSlice(z_stream& Stream, std::string_view Data, size_t& Consumed) {
    if (Stream.avail_in != 0 || Consumed >= Data.size())
        return;
    const size_t slice = std::min(SliceBytes, Data.size() - Consumed);
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data() + Consumed));
    Stream.avail_in = static_cast<uInt>(slice);
    Consumed += slice;
}

// The uncompressed size the gzip trailer gives, modulo 2^32 (of the last
// member where there are several).
size_t StatedSize(std::string_view Data) {
    if (Data.size() < 18)
        return 0;
    const auto* last = reinterpret_cast<const unsigned char*>(Data.data() + Data.size() - 4);
    return size_t{last[0]} | size_t{last[1]} << 8 | size_t{last[2]} << 16 | size_t{last[3]} << 24;
}

} // namespace

bool IsGzipData(std::string_view Data) {
    return Data.size() >= 2 && static_cast<unsigned char>(Data[0]) == 0x1f &&
           static_cast<unsigned char>(Data[1]) == 0x8b;
}

std::string GunzipData(std::string_view Data, size_t MaxBytes,
                       const std::function<void(std::string_view Bytes, size_t From)>& Arrived) {
    z_stream stream{};
    if (inflateInit2(&stream, GzipWindowBits) != Z_OK)
        throw TQuorvanError("cannot start decompressing");
    std::string output;
    // Room for what the trailer says comes out, so that the output is not
    // copied as it grows; only a hint, as damaged data may say anything.
    output.reserve(std::min(StatedSize(Data), MaxBytes) + 1);
    char buffer[65536];
    size_t consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        FeedSlice(stream, Data, consumed);
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END &&
            !(status == Z_BUF_ERROR && stream.avail_in == 0 && consumed < Data.size())) {
            const std::string reason = status == Z_BUF_ERROR
                                           ? std::string("the compressed data is cut short")
                                           : ZlibReason(stream, "the compressed data is damaged");
            inflateEnd(&stream);
            throw TQuorvanError("cannot decompress the file: " + reason);
        }
        const size_t from = output.size();
        if (!AppendWithin(output, std::string_view(buffer, sizeof buffer - stream.avail_out),
                          MaxBytes)) {
            inflateEnd(&stream);
            throw TQuorvanError("the file decompresses to more than " +
                                std::to_string(MaxBytes >> 20) +
                                " MB, more than a pattern file can be");
        }
        if (Arrived) {
            try {
                Arrived(output, from);
            } catch (...) {
                inflateEnd(&stream);
                throw;
            }
        }
    }
    inflateEnd(&stream);
    return output;
}

std::string GzipData(std::string_view Data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw TQuorvanError("cannot start compressing");
    std::string output;
    char buffer[65536];
    size_t consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        FeedSlice(stream, Data, consumed);
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = deflate(&stream, consumed < Data.size() ? Z_NO_FLUSH : Z_FINISH);
        output.append(buffer, sizeof buffer - stream.avail_out);
    }
    deflateEnd(&stream);
    return output;
}
