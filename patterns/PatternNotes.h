// What a pattern file says about its pattern besides its cells: the name,
// the author, the comment lines, the generation and the rule. Read with the pattern,
// shown by the window, and written back on save, so that a pattern keeps its
// notes through Open and Save As in every format that can hold them.
// Standard library only.
#pragma once

#include "LifeRuleTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TPatternNotes {
    std::string Name{};
    std::string Author{};
    std::vector<std::string> Comments{}; // one per line, without the format's marker
    int64_t Generation = 0;
    // Conway's where the file names none.
    TLifeRule Rule{};
    // The file held more than a reader keeps (see AddComment): some was left out.
    bool Shortened = false;
};

// What a reader keeps of a file's notes, so that a file of nothing but
// comment lines cannot fill the memory: far more than pattern files carry.
constexpr size_t MostCommentLines = 2000;
constexpr size_t MostNoteCharacters = 2000;

// Adds Text as a comment, cut to MostNoteCharacters, and not beyond
// MostCommentLines; Shortened tells of either.
void AddComment(std::string_view Text, TPatternNotes& Notes);

// Sets the name or the author (Note) to Text, cut as a comment is.
void SetNote(std::string& Note, std::string_view Text, TPatternNotes& Notes);

// The reader's warning for notes that were Shortened.
std::string ShortenedNotesWarning();

// A note's text after its marker ("#C", "!"): one blank after the marker is
// the marker's, further blanks are the note's (drawings in comments keep
// their shape); trailing blanks go.
std::string_view NoteText(std::string_view AfterMarker);

// Formats without lines of their own for the name and the author write them
// as comments "Name: ..." and "Author: ..."; reads such a comment into
// Notes, else adds Text as a comment.
void AddLabelledNote(std::string_view Text, TPatternNotes& Notes);

// The name, the author (as "Name: ..." and "Author: ...", where set) and the
// comments, in that order, for those formats.
std::vector<std::string> LabelledNotes(const TPatternNotes& Notes);
