#include "PatternNotes.h"

#include "PatternText.h"

namespace {

constexpr std::string_view NameLabel = "Name:";
constexpr std::string_view AuthorLabel = "Author:";

} // namespace

std::string_view NoteText(std::string_view AfterMarker) {
    if (!AfterMarker.empty() && (AfterMarker.front() == ' ' || AfterMarker.front() == '\t'))
        AfterMarker.remove_prefix(1);
    const size_t last = AfterMarker.find_last_not_of(" \t\r\n");
    return AfterMarker.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

void AddComment(std::string_view Text, TPatternNotes& Notes) {
    if (Notes.Comments.size() >= MostCommentLines) {
        Notes.Shortened = true;
        return;
    }
    Notes.Comments.emplace_back();
    SetNote(Notes.Comments.back(), Text, Notes);
}

void SetNote(std::string& Note, std::string_view Text, TPatternNotes& Notes) {
    if (Text.size() > MostNoteCharacters) {
        Text = Text.substr(0, MostNoteCharacters);
        Notes.Shortened = true;
    }
    Note = Text;
}

std::string ShortenedNotesWarning() {
    return "the file's comments go beyond what Quorvan keeps (" + std::to_string(MostCommentLines) +
           " lines of " + std::to_string(MostNoteCharacters) + " characters); the rest is left out";
}

void AddLabelledNote(std::string_view Text, TPatternNotes& Notes) {
    if (StartsWith(Text, NameLabel))
        SetNote(Notes.Name, Trim(Text.substr(NameLabel.size())), Notes);
    else if (StartsWith(Text, AuthorLabel))
        SetNote(Notes.Author, Trim(Text.substr(AuthorLabel.size())), Notes);
    else
        AddComment(Text, Notes);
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
