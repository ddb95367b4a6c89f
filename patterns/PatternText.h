// Small text helpers shared by the line-based pattern readers: splitting into
// lines with any of the three line ends, trimming, reading whole numbers, and
// naming a bad character in an error message. Standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of Data; LF, CR LF and CR alone all end a line.
std::vector<std::string_view> SplitLines(std::string_view Data);

// Where the line that starts at Start ends: its first CR or LF, else the end.
size_t LineEndAt(std::string_view Data, size_t Start);
// Where the next line starts after the line end at End (CR LF counts once);
// never past the end of Data.
size_t NextLineStart(std::string_view Data, size_t End);
// The index (from 0) of the line holding Data[Position], as SplitLines counts
// lines; for error messages of readers that do not keep count as they go.
size_t LineIndexAt(std::string_view Data, size_t Position);

std::string_view Trim(std::string_view Text);

bool StartsWith(std::string_view Text, std::string_view Prefix);

// A whole decimal number with an optional sign filling all of Text (after
// trimming), within Min .. Max; nothing otherwise.
std::optional<int64_t> ParseWholeNumber(std::string_view Text, int64_t Min, int64_t Max);

// "line 3: " for error messages; Index counts from 0.
std::string LinePrefix(size_t Index);

// Text of a file quoted for an error message: at most 40 characters, other
// bytes than printable ASCII shown as '?', "..." when cut.
std::string QuoteText(std::string_view Text);

// 'x' for a printable character, "byte 0x1A" for anything else.
std::string DescribeChar(char Character);
