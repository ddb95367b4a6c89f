#include "PatternIo.h"

#include "TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemReason() {
    return std::strerror(errno);
}

// Closes a descriptor it owns when it goes.
class TDescriptor {
public:
    explicit TDescriptor(int Handle) : FHandle(Handle) {}
    ~TDescriptor() {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FHandle; }
    // Closes now; false with errno set when closing reports an error.
    bool Close() {
        const int handle = FHandle;
        FHandle = -1;
        return ::close(handle) == 0;
    }

private:
    int FHandle;
};

std::string ReadDescriptor(int Handle, size_t SizeHint) {
    std::string content;
    content.reserve(std::min(SizeHint, MaxPatternBytes) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(Handle, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw TQuorvanError(SystemReason());
        if (count == 0)
            return content;
        content.append(buffer, static_cast<size_t>(count));
        if (content.size() > MaxPatternBytes)
            throw TQuorvanError("the file is larger than 256 MB, more than a pattern file can be");
    }
}

bool WriteAll(int Handle, const std::string& Content) {
    for (size_t done = 0; done < Content.size();) {
        const ssize_t count = ::write(Handle, Content.data() + done, Content.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

void WriteInPlace(int Handle, const std::string& Content) {
    if (!WriteAll(Handle, Content))
        throw TQuorvanError(SystemReason());
}

// The file a link names, there yet or not, followed through a few links;
// the name itself when it is no link. So that a link stays a link.
std::filesystem::path LinkedFile(std::filesystem::path Name) {
    constexpr int MostLinks = 40;
    std::error_code error;
    for (int link = 0; link < MostLinks && std::filesystem::is_symlink(Name, error); ++link) {
        const std::filesystem::path next = std::filesystem::read_symlink(Name, error);
        if (error)
            break;
        Name = next.is_absolute() ? next : Name.parent_path() / next;
    }
    return Name;
}

// A FIFO or a device cannot be replaced, only written. Opened without
// waiting for a reader: a FIFO nobody reads from is refused, not waited on.
void WriteToStream(const std::filesystem::path& Target, const std::string& Content) {
    TDescriptor file(::open(Target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0 && errno == ENXIO)
        throw TQuorvanError("it is a FIFO that no program reads from");
    if (file.Get() < 0)
        throw TQuorvanError(SystemReason());
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw TQuorvanError(SystemReason());
    WriteInPlace(file.Get(), Content);
    if (!file.Close())
        throw TQuorvanError(SystemReason());
}

// The permissions a new file gets: read and write for all, less the umask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes Content to a new file beside Target, then renames it over Target.
void WriteAtomically(const std::filesystem::path& Target, const std::string& Content, mode_t Mode) {
    {
        TTemporaryFile file(Target);
        // Everything before the rename may fail; the old file is untouched then.
        if (::fchmod(file.Handle(), Mode) != 0 || !WriteAll(file.Handle(), Content) ||
            ::fsync(file.Handle()) != 0 || !file.RenameOver(Target))
            throw TQuorvanError(SystemReason());
    }
    // The rename itself is made lasting by syncing the folder; a failure here
    // leaves the new file in place, so it is not reported.
    const std::filesystem::path folder =
        Target.has_parent_path() ? Target.parent_path() : std::filesystem::path(".");
    TDescriptor folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (folderHandle.Get() >= 0)
        ::fsync(folderHandle.Get());
}

// The rename would replace a file its owner made read-only, as the folder
// alone decides who may rename; a save must not overrule the file's own
// permissions. Root passes every access check, so for root a file that
// nobody may write counts as read-only.
void RequireWritable(const std::filesystem::path& Target, const struct stat& Status) {
    const bool writable = ::geteuid() == 0 ? (Status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
                                           : ::access(Target.c_str(), W_OK) == 0;
    if (!writable)
        throw TQuorvanError(
            "the file is read-only; make it writable first, or save under another name");
}

// Waits up to WaitMs for data or the end of the stream; a FIFO that no
// program has opened for writing shows neither.
void AwaitWriter(int Handle, int WaitMs) {
    pollfd wanted{Handle, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&wanted, 1, WaitMs);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        throw TQuorvanError(SystemReason());
    if (ready == 0)
        throw TQuorvanError("it is a FIFO, and no program wrote to it within " +
                            (WaitMs % 1000 == 0 ? std::to_string(WaitMs / 1000) + " seconds"
                                                : std::to_string(WaitMs) + " ms"));
}

} // namespace

std::string ReadWholeFile(const std::string& FileName, int WaitMs) {
    if (FileName == StandardStreamName)
        return ReadDescriptor(STDIN_FILENO, 0);
    // Without O_NONBLOCK a FIFO's open waits for a writer, maybe for ever.
    TDescriptor file(::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        throw TQuorvanError(SystemReason());
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        throw TQuorvanError(SystemReason());
    if (S_ISDIR(status.st_mode))
        throw TQuorvanError("it is a folder, not a pattern file");
    if (S_ISFIFO(status.st_mode))
        AwaitWriter(file.Get(), WaitMs);
    // Reading waits for data again, as a stream's reader should.
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw TQuorvanError(SystemReason());
    return ReadDescriptor(file.Get(),
                          S_ISREG(status.st_mode) ? static_cast<size_t>(status.st_size) : 0);
}

void WriteWholeFile(const std::string& FileName, const std::string& Content) {
    if (FileName == StandardStreamName) {
        WriteInPlace(STDOUT_FILENO, Content);
        return;
    }
    const std::filesystem::path target = LinkedFile(FileName);
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT)
            throw TQuorvanError(SystemReason());
        WriteAtomically(target, Content, NewFileMode());
        return;
    }
    if (S_ISDIR(status.st_mode))
        throw TQuorvanError("it is a folder");
    if (S_ISREG(status.st_mode)) {
        RequireWritable(target, status);
        WriteAtomically(target, Content, status.st_mode & 07777);
    } else
        WriteToStream(target, Content);
}
