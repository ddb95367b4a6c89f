#include "PatternIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// Far more than any pattern the field can hold as text; it stops a device
// or pipe without end (/dev/zero) from filling the memory.
constexpr size_t MaxFileBytes = size_t{256} << 20;

std::string SystemReason() {
    return std::strerror(errno);
}

} // namespace

std::string ReadWholeFile(const std::string& FileName) {
    TFile file(std::fopen(FileName.c_str(), "rb"));
    if (!file)
        throw TQuorvanError(SystemReason());
    std::string content;
    // Room for the whole file at once where its size is known; a device or
    // pipe reports none and grows the string as it reads.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(FileName, sizeError);
    if (!sizeError)
        content.reserve(static_cast<size_t>(std::min<std::uintmax_t>(size, MaxFileBytes)) + 1);
    char buffer[8192];
    for (;;) {
        const size_t count = std::fread(buffer, 1, sizeof buffer, file.get());
        content.append(buffer, count);
        if (count < sizeof buffer)
            break;
        if (content.size() > MaxFileBytes)
            throw TQuorvanError("the file is larger than 256 MB, more than a pattern file can be");
    }
    // A folder opens on some systems but fails on the first read.
    if (std::ferror(file.get()))
        throw TQuorvanError(SystemReason());
    return content;
}

void WriteWholeFile(const std::string& FileName, const std::string& Content) {
    TFile file(std::fopen(FileName.c_str(), "wb"));
    if (!file)
        throw TQuorvanError(SystemReason());
    const bool written =
        std::fwrite(Content.data(), 1, Content.size(), file.get()) == Content.size();
    // Closing flushes; a full disk shows only there.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed)
        throw TQuorvanError(SystemReason());
}
