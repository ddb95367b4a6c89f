// The hidden file a save writes beside its target before renaming it over the
// target, removed on every way out: an error, the rename's failure, and
// SIGINT, SIGTERM or SIGHUP arriving while it is written, which would
// otherwise leave a large hidden file behind. POSIX only.
#pragma once

#include <filesystem>
#include <mutex>

// One at a time in the process: the signal handler knows a single file, so a
// second save waits for the first.
class TTemporaryFile {
public:
    // Makes ".NAME.XXXXXX" in Target's folder. TQuorvanError with the
    // system's reason when it cannot.
    explicit TTemporaryFile(const std::filesystem::path& Target);
    // Removes the file unless it was renamed.
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    int Handle() const { return FHandle; }
    // Closes the handle; false with errno set when closing reports an error.
    bool Close();
    // Closes, then renames the file over Target; false with errno set.
    bool RenameOver(const std::filesystem::path& Target);

private:
    std::unique_lock<std::mutex> FOnlyOne;
    int FHandle = -1;
};
