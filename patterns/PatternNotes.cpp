#include "PatternNotes.h"

#include "PatternText.h"

namespace {

constexpr std::string_view NameLabel = "Name:";
constexpr std::string_view AuthorLabel = "Author:";

} // namespace

std::string NoteText(std::string_view AfterMarker) {
    if (!AfterMarker.empty() && (AfterMarker.front() == ' ' || AfterMarker.front() == '\t'))
        AfterMarker.remove_prefix(1);
    const size_t last = AfterMarker.find_last_not_of(" \t\r\n");
    return std::string(AfterMarker.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

void AddLabelledNote(std::string_view Text, TPatternNotes& Notes) {
    if (StartsWith(Text, NameLabel))
        Notes.Name = Trim(Text.substr(NameLabel.size()));
    else if (StartsWith(Text, AuthorLabel))
        Notes.Author = Trim(Text.substr(AuthorLabel.size()));
    else
        Notes.Comments.emplace_back(Text);
}

std::vector<std::string> LabelledNotes(const TPatternNotes& Notes) {
    std::vector<std::string> lines;
    if (!Notes.Name.empty())
        lines.push_back(std::string(NameLabel) + " " + Notes.Name);
    if (!Notes.Author.empty())
        lines.push_back(std::string(AuthorLabel) + " " + Notes.Author);
    lines.insert(lines.end(), Notes.Comments.begin(), Notes.Comments.end());
    return lines;
}
