#include "PatternIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

std::string SystemReason() {
    return std::strerror(errno);
}

} // namespace

std::string ReadWholeFile(const std::string& FileName) {
    TFile file(std::fopen(FileName.c_str(), "rb"));
    if (!file)
        throw TQuorvanError(SystemReason());
    std::string content;
    char buffer[8192];
    for (;;) {
        const size_t count = std::fread(buffer, 1, sizeof buffer, file.get());
        content.append(buffer, count);
        if (count < sizeof buffer)
            break;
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
