// gzip-compressed pattern files (name.rle.gz ...), read and written through
// zlib, so that every format may come compressed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether Data starts with the gzip signature.
bool IsGzipData(std::string_view Data);

// The uncompressed bytes; TQuorvanError for damaged data, and when they
// would exceed MaxBytes.
std::string GunzipData(std::string_view Data, size_t MaxBytes);

// Data compressed with a gzip header.
std::string GzipData(std::string_view Data);
