#include "PatternText.h"

#include <charconv>

std::vector<std::string_view> SplitLines(std::string_view Data) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < Data.size();) {
        const size_t end = LineEndAt(Data, start);
        lines.push_back(Data.substr(start, end - start));
        start = NextLineStart(Data, end);
    }
    return lines;
}

size_t LineEndAt(std::string_view Data, size_t Start) {
    // A plain scan: find_first_of searches its set once per character.
    size_t end = Start;
    while (end < Data.size() && Data[end] != '\r' && Data[end] != '\n')
        ++end;
    return end;
}

size_t NextLineStart(std::string_view Data, size_t End) {
    if (End >= Data.size())
        return Data.size();
    const size_t next = End + 1;
    return Data[End] == '\r' && next < Data.size() && Data[next] == '\n' ? next + 1 : next;
}

size_t LineIndexAt(std::string_view Data, size_t Position) {
    size_t index = 0;
    for (size_t at = 0; at < Position && at < Data.size(); ++at)
        if (Data[at] == '\r' || (Data[at] == '\n' && (at == 0 || Data[at - 1] != '\r')))
            ++index;
    return index;
}

std::string_view Trim(std::string_view Text) {
    const size_t first = Text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = Text.find_last_not_of(" \t");
    return Text.substr(first, last - first + 1);
}

bool StartsWith(std::string_view Text, std::string_view Prefix) {
    return Text.substr(0, Prefix.size()) == Prefix;
}

std::optional<int64_t> ParseWholeNumber(std::string_view Text, int64_t Min, int64_t Max) {
    Text = Trim(Text);
    if (Text.size() > 1 && Text[0] == '+' && Text[1] != '-')
        Text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (Text.empty() || error != std::errc() || end != Text.data() + Text.size() || value < Min ||
        value > Max)
        return std::nullopt;
    return value;
}

std::string LinePrefix(size_t Index) {
    return "line " + std::to_string(Index + 1) + ": ";
}

std::string QuoteText(std::string_view Text) {
    constexpr size_t MaxQuoted = 40;
    std::string quoted = "\"";
    for (const char character : Text.substr(0, MaxQuoted)) {
        const auto byte = static_cast<unsigned char>(character);
        quoted += byte >= 32 && byte < 127 ? character : '?';
    }
    return quoted + (Text.size() > MaxQuoted ? "...\"" : "\"");
}

std::string DescribeChar(char Character) {
    const auto byte = static_cast<unsigned char>(Character);
    if (byte > 32 && byte < 127)
        return std::string("'") + Character + "'";
    static const char Digits[] = "0123456789ABCDEF";
    return std::string("byte 0x") + Digits[byte >> 4] + Digits[byte & 15];
}
