// gzip-compressed pattern files (name.rle.gz ...), read and written through
// zlib, so that every format may come compressed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Whether Data starts with the gzip signature.
bool IsGzipData(std::string_view Data);

// The uncompressed bytes; TQuorvanError for damaged data, and when they
// would exceed MaxBytes, found as soon as one byte more comes out. Arrived,
// when set, is told the bytes so far and where the new ones start after each
// slice and may throw to stop early.
std::string
GunzipData(std::string_view Data, size_t MaxBytes,
           const std::function<void(std::string_view Bytes, size_t From)>& Arrived = nullptr);

// Data compressed with a gzip header.
std::string GzipData(std::string_view Data);
