// Whole-file reading and writing for the pattern readers and writers, and the
// one shape of their error messages: what failed, the file, and why.
// Standard library and POSIX only.
#pragma once

#include "Common.h"

#include <cstddef>
#include <string>

// The name that stands for standard input when reading and standard output
// when writing.
inline const std::string StandardStreamName = "-";

// Far more than any pattern the field can hold as text; it stops a device or
// pipe without end (/dev/zero) from filling the memory.
constexpr size_t MaxPatternBytes = size_t{256} << 20;

// How long a FIFO's reader waits for a program to write into it.
constexpr int FifoWaitMilliseconds = 5000;

// The file's bytes; "-" reads standard input. A FIFO or device is read as a
// stream. A FIFO is opened without waiting for a writer, then given WaitMs for
// one to start writing: a FIFO nobody writes to is refused instead of
// hanging. TQuorvanError with the system's reason when it cannot be read, for
// a folder, and for more than 256 MB.
std::string ReadWholeFile(const std::string& FileName, int WaitMs = FifoWaitMilliseconds);

// Replaces the file's content so that the old content stays whole on any
// failure: the bytes go to a new file in the same folder, are flushed to the
// disk and then renamed over the old one, which keeps its permissions. "-"
// writes standard output; a FIFO or device that exists is written in place,
// a FIFO only while a program reads from it. A link is followed; other hard
// links to the file keep the old content. A file the user may not write is
// refused, though the folder would let it be replaced. TQuorvanError with the
// system's reason when it cannot be written; no temporary file is left
// behind, also when SIGINT, SIGTERM or SIGHUP end the program while it writes.
void WriteWholeFile(const std::string& FileName, const std::string& Content);

// Runs Body; a TQuorvanError from it is raised again as
// 'Cannot read pattern file "FileName": reason'.
template <typename TBody> void ReadingFile(const std::string& FileName, TBody&& Body) {
    try {
        Body();
    } catch (const TQuorvanError& error) {
        throw TQuorvanError("Cannot read pattern file \"" + FileName + "\": " + error.what());
    }
}

// The same for writing: 'Cannot write pattern file "FileName": reason'.
template <typename TBody> void WritingFile(const std::string& FileName, TBody&& Body) {
    try {
        Body();
    } catch (const TQuorvanError& error) {
        throw TQuorvanError("Cannot write pattern file \"" + FileName + "\": " + error.what());
    }
}
