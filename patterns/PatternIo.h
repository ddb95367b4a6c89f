// Whole-file reading and writing for the pattern readers and writers, and the
// one shape of their error messages: what failed, the file, and why.
// Standard library only.
#pragma once

#include "Common.h"

#include <string>

// The file's bytes; TQuorvanError with the system's reason when it cannot be read.
std::string ReadWholeFile(const std::string& FileName);
// Replaces the file's content; TQuorvanError when it cannot be written.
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
