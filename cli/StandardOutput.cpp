#include "StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

bool CloseStandardOutput(std::string& Reason) {
    // std::cout writes into stdio's buffer; most errors show only when that
    // buffer goes to the file, at the flush or the close.
    errno = 0;
    std::cout.flush();
    const bool streamFailed = !std::cout;
    const bool flushFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    const int flushReason = errno;
    const bool closeFailed = std::fclose(stdout) != 0;
    if (!streamFailed && !flushFailed && !closeFailed)
        return true;
    const int reason = flushReason != 0 ? flushReason : errno;
    Reason = reason != 0 ? std::strerror(reason) : "the write failed";
    return false;
}
