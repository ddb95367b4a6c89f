#include "PatternContent.h"

#include "Common.h"
#include "ForeignFileRefusal.h"
#include "PatternFormatTable.h"
#include "PatternGzip.h"
#include "PatternText.h"

#include <cstring>

namespace {

bool HoldsOnlyComments(std::string_view Data, char Mark) {
    for (size_t start = 0; start < Data.size();) {
        const size_t end = LineEndAt(Data, start);
        const std::string_view line = Trim(Data.substr(start, end - start));
        if (!line.empty() && (Mark == 0 || line[0] != Mark))
            return false;
        start = NextLineStart(Data, end);
    }
    return true;
}

bool HoldsNul(std::string_view Data) {
    return std::memchr(Data.data(), 0, Data.size()) != nullptr;
}

} // namespace

void RequirePatternContent(std::string_view Data, TPatternFormat Format) {
    if (Format == pfBitmap) {
        if (Data.empty())
            throw TQuorvanError("it is empty");
        return;
    }
    if (HoldsNul(Data))
        throw TQuorvanError("it is not a pattern file: it holds binary data (NUL bytes)");
    RefuseForeignFile(Data);
    if (HoldsOnlyComments(Data, PatternFormatEntry(Format).CommentMark))
        throw TQuorvanError("it is empty");
    if (Format == pfText && Data.find_first_of("*.") == std::string_view::npos)
        throw TQuorvanError("it is not a pattern file: it holds no cells (\"*\" or \".\")");
}

bool ShowsBinaryNoise(std::string_view Data) {
    // A ZIP archive is binary too, but gets a message of its own later.
    if (IsGzipData(Data) || StartsWith(Data, "BM") || StartsWith(Data, "PK"))
        return false;
    return HoldsNul(Data);
}
