#include "PatternIo.h"

#include "TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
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

[[noreturn]] void RefuseTooLarge() {
    throw TQuorvanError("the file is larger than 256 MB, more than a pattern file can be");
}

// Bytes as they are read, cut off at MaxPatternBytes, each read shown to the
// watch.
class TByteSink {
public:
    TByteSink(const TReadWatch& Watch, size_t SizeHint) : FWatch(Watch) {
        FContent.reserve(std::min(SizeHint, MaxPatternBytes) + 1);
    }
    // At most this many bytes are wanted from the next read: one past the
    // cap shows that the data goes on.
    size_t Room(size_t Buffer) const {
        return std::min(Buffer, MaxPatternBytes + 1 - FContent.size());
    }
    void Add(const char* Bytes, size_t Count) {
        const size_t from = FContent.size();
        if (!AppendWithin(FContent, std::string_view(Bytes, Count), MaxPatternBytes))
            RefuseTooLarge();
        if (FWatch.Arrived)
            FWatch.Arrived(FContent, from);
    }
    std::string Take() { return std::move(FContent); }

private:
    const TReadWatch& FWatch;
    std::string FContent;
};

void RequireKeepWaiting(const TReadWatch& Watch) {
    if (Watch.KeepWaiting && !Watch.KeepWaiting())
        throw TQuorvanError("reading was cancelled");
}

// Waits up to Ms for Handle to be readable or to end; false when it is not.
bool AwaitReadable(int Handle, int Ms) {
    pollfd wanted{Handle, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&wanted, 1, Ms);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        throw TQuorvanError(SystemReason());
    return ready > 0;
}

// Reads one buffer's worth; the count, 0 at the end, -1 when a non-blocking
// Handle has nothing yet.
ssize_t ReadSome(int Handle, char* Buffer, size_t Size) {
    for (;;) {
        const ssize_t count = ::read(Handle, Buffer, Size);
        if (count >= 0)
            return count;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return -1;
        if (errno != EINTR)
            throw TQuorvanError(SystemReason());
    }
}

// Reads to the end. A stream is polled so that a slow one can be given up
// while it waits; a regular file is read straight.
std::string ReadDescriptor(int Handle, bool Stream, size_t SizeHint, const TReadWatch& Watch,
                           std::string Start = {}) {
    TByteSink sink(Watch, SizeHint);
    if (!Start.empty())
        sink.Add(Start.data(), Start.size());
    char buffer[65536];
    const int wait = Watch.KeepWaiting ? StreamPollMilliseconds : -1;
    for (;;) {
        if (Stream && !AwaitReadable(Handle, wait)) {
            RequireKeepWaiting(Watch);
            continue;
        }
        const ssize_t count = ReadSome(Handle, buffer, sink.Room(sizeof buffer));
        if (count == 0)
            return sink.Take();
        if (count > 0)
            sink.Add(buffer, static_cast<size_t>(count));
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

// A FIFO opened without waiting gives the end of data (0) while no program
// has it open for writing, and "nothing yet" (-1) once one has. Waits up to
// Watch.WriterWaitMs for a writer, polling; returns what the first read gave, so that
// the stream's reading goes on from there.
std::string AwaitWriter(int Handle, const TReadWatch& Watch) {
    using TClock = std::chrono::steady_clock;
    const TClock::time_point deadline =
        TClock::now() + std::chrono::milliseconds(Watch.WriterWaitMs);
    char buffer[65536];
    for (;;) {
        const ssize_t count = ReadSome(Handle, buffer, sizeof buffer);
        if (count != 0)
            return std::string(buffer, count > 0 ? static_cast<size_t>(count) : 0);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        if (left.count() <= 0)
            throw TQuorvanError("it is a FIFO, and no program wrote to it within " +
                                (Watch.WriterWaitMs % 1000 == 0
                                     ? std::to_string(Watch.WriterWaitMs / 1000) + " seconds"
                                     : std::to_string(Watch.WriterWaitMs) + " ms"));
        const int slice = static_cast<int>(std::min<int64_t>(left.count(), StreamPollMilliseconds));
        // Without a writer poll shows nothing, except after one has gone:
        // then it shows the end at once, and the wait is a plain sleep.
        if (AwaitReadable(Handle, slice))
            ::poll(nullptr, 0, slice);
        RequireKeepWaiting(Watch);
    }
}

} // namespace

std::string ReadWholeFile(const std::string& FileName, const TReadWatch& Watch) {
    if (FileName == StandardStreamName) {
        struct stat status {};
        const bool regular = ::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode);
        // A file given as standard input tells its size as a named one does;
        // what is left of it from where it stands is what will be read.
        const off_t at = regular ? ::lseek(STDIN_FILENO, 0, SEEK_CUR) : 0;
        const uint64_t left = regular && at >= 0 && status.st_size > at
                                  ? static_cast<uint64_t>(status.st_size - at)
                                  : 0;
        if (left > MaxPatternBytes)
            RefuseTooLarge();
        return ReadDescriptor(STDIN_FILENO, !regular, static_cast<size_t>(left), Watch);
    }
    // Without O_NONBLOCK a FIFO's open waits for a writer, maybe for ever.
    TDescriptor file(::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        throw TQuorvanError(SystemReason());
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        throw TQuorvanError(SystemReason());
    if (S_ISDIR(status.st_mode))
        throw TQuorvanError("it is a folder, not a pattern file");
    if (S_ISREG(status.st_mode)) {
        if (static_cast<uint64_t>(status.st_size) > MaxPatternBytes)
            RefuseTooLarge();
        return ReadDescriptor(file.Get(), false, static_cast<size_t>(status.st_size), Watch);
    }
    std::string start;
    if (S_ISFIFO(status.st_mode)) {
        start = AwaitWriter(file.Get(), Watch);
    }
    return ReadDescriptor(file.Get(), true, 0, Watch, std::move(start));
}

bool AppendWithin(std::string& Content, std::string_view More, size_t Max) {
    if (More.size() > Max - std::min(Max, Content.size()))
        return false;
    const size_t wanted = Content.size() + More.size();
    if (wanted > Content.capacity())
        Content.reserve(std::min(std::max(wanted, 2 * Content.capacity()), Max + 1));
    Content.append(More);
    return true;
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
