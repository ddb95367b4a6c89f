// Whole-file reading and writing for the pattern readers and writers, and the
// one shape of their error messages: what failed, the file, and why.
// Standard library and POSIX only.
#pragma once

#include "Common.h"
#include "PatternRoom.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The name that stands for standard input when reading and standard output
// when writing.
inline const std::string StandardStreamName = "-";

// Far more than any pattern the field can hold as text; it stops a device or
// pipe without end (/dev/zero) from filling the memory.
constexpr size_t MaxPatternBytes = size_t{256} << 20;

// How long a FIFO's reader waits for a program to open it for writing.
constexpr int FifoWaitMilliseconds = 5000;

// How often a read that waits for a slow FIFO or pipe asks whether to go on.
constexpr int StreamPollMilliseconds = 100;

// What a read is told as it waits and as bytes arrive.
struct TReadWatch {
    // A FIFO that no program opens for writing within this time is refused;
    // once a writer has it open, its data is waited for as long as it takes.
    int WriterWaitMs = FifoWaitMilliseconds;
    // Asked every StreamPollMilliseconds while a FIFO or pipe has nothing to
    // read; false ends the read with "reading was cancelled".
    std::function<bool()> KeepWaiting{};
    // Told the bytes read so far and where the new ones start, after each
    // read; may throw to refuse them before more are read.
    std::function<void(std::string_view Bytes, size_t From)> Arrived{};
};

// The file's bytes; "-" reads standard input. A FIFO or device is read as a
// stream; a FIFO is opened without waiting for a writer (see TReadWatch).
// TQuorvanError with the system's reason when it cannot be read, for a
// folder, and for more than MaxPatternBytes, of which at most one byte more
// is read.
std::string ReadWholeFile(const std::string& FileName, const TReadWatch& Watch = {});

// Appends More to Content, which grows by doubling but never past Max + 1
// bytes, so that data cut off at a cap takes no more than the cap; false,
// appending nothing, when Content would then hold more than Max bytes.
bool AppendWithin(std::string& Content, std::string_view More, size_t Max);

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
    } catch (const TRoomLimitError& error) {
        throw TRoomLimitError("Cannot read pattern file \"" + FileName + "\": " + error.what());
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
