/*
 * Saves and loads patterns by file name and checks both the cells and what is left on disk. A
 * typical test builds a field, saves it in a temporary folder, then compares either the raw bytes
 * or the cells of a second field that read the file back. The tests of failed saves also compare
 * the old content and the folder's listing, since a save must not leave a half-written or
 * temporary file. Some tests change settings of the whole process, namely signal handlers and the
 * file-size limit, and must restore them before other tests run.
 */
#include "PatternFile.h"

#include "BlockUniverse.h"
#include "PatternIo.h"
#include "PatternTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only the part after the last dot of the last path component counts, so pictures.bmp/glider has
// no extension. What matches no known extension falls back to the text grid.
TEST(PatternFormat, ChosenByTheLastExtensionInAnyCase) {
    const std::pair<const char*, TPatternFormat> cases[] = {
        {"glider.bmp", pfBitmap}, {"GLIDER.BMP", pfBitmap},   {"a/b.Bmp", pfBitmap},
        {"gun.rle", pfRle},       {"gun.RLE", pfRle},         {"x.cells", pfCells},
        {"x.CELLS", pfCells},     {"x.lif", pfLife},          {"x.LIFE", pfLife},
        {"glider.txt", pfText},   {"glider.BMP.TXT", pfText}, {"pictures.bmp/glider", pfText},
        {"glider", pfText},       {"notes.doc", pfText},      {".rle/x", pfText}};
    for (const auto& [name, format] : cases)
        EXPECT_EQ(PatternFormatOf(name), format) << name;
    EXPECT_EQ(PatternExtension("a.b/c.BMP.TXT"), ".TXT");
    EXPECT_EQ(PatternExtension("a.bmp/c"), "");
}

TEST(LoadPatternFile, TextFromTheOriginBitmapCentred) {
    TTempFolder folder;
    TBlockUniverse field;
    // The same bytes read as text: the name decides, not the content.
    LoadPatternFile(field, folder.Write("pattern.dat", "**\r*"));
    EXPECT_EQ(LiveCells(field), (TCellSet{{0, 0}, {1, 0}, {0, 1}}));
    LoadPatternFile(field, folder.Write("pattern.RLE", "x = 2, y = 2\n2o$o!"));
    // Half of 2 is 1, so the 2 x 2 box moves by (-1,-1). The cells of the earlier load are gone:
    // loading replaces the field's content.
    EXPECT_EQ(LiveCells(field), (TCellSet{{-1, -1}, {0, -1}, {-1, 0}}));
    EXPECT_THROW(LoadPatternFile(field, folder.Write("pattern.bmp", "**\r*")), TQuorvanError);
    EXPECT_EQ(LiveCells(field), (TCellSet{{-1, -1}, {0, -1}, {-1, 0}}));
}

TEST(SavePatternFile, WritesEachFormatAndReadsItBack) {
    TTempFolder folder;
    TBlockUniverse field;
    // The top-left corner of this shape is x = 0, y = -2, which is the position the RLE header
    // must show below.
    const TCellSet cells{{0, 0}, {1, 0}, {2, 0}, {2, -1}, {1, -2}};
    for (const auto& [x, y] : cells)
        field.SetCell(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
    for (const char* name : {"out.rle", "out.cells", "out.txt", "OUT.RLE"}) {
        ASSERT_TRUE(CanSavePatternAs(name));
        SavePatternFile(field, folder.Path(name), AtGeneration(12));
        TBlockUniverse readBack;
        LoadPatternFile(readBack, folder.Path(name));
        // Only RLE keeps the position; the others keep the shape.
        EXPECT_EQ(Normalised(LiveCells(readBack)), Normalised(cells)) << name;
        if (PatternFormatOf(name) == pfRle) {
            EXPECT_EQ(LiveCells(readBack), cells) << name;
        }
    }
    // rfind with position 0 matches at the start or nowhere, so a result of 0 means the file
    // begins with this text.
    EXPECT_EQ(ReadBack(folder.Path("out.rle")).rfind("#CXRLE Pos=0,-2 Gen=12\n#R 0 -2\n", 0), 0u);
    // A plaintext file without a name of its own is named after the file.
    EXPECT_EQ(ReadBack(folder.Path("out.cells")).rfind("!Name: out\n", 0), 0u);
}

// What each format can hold of the notes comes back when the file is read.
TEST(SavePatternFile, KeepsTheNotesEachFormatHolds) {
    struct TCase {
        const char* Name;
        bool KeepsGeneration;
    };
    const TCase cases[] = {
        {"notes.rle", true}, {"notes.rle.gz", true}, {"notes.cells", false}, {"notes.mc", true}};
    TTempFolder folder;
    TBlockUniverse field;
    field.SetRun(-1, 3, 3, true);
    // The empty comment and the leading spaces of the last one would be lost by a reader that
    // trims or skips lines.
    const TPatternNotes notes{.Name = "Blinker",
                              .Author = "John Conway",
                              .Comments = {"Period 2.", "", "  drawn: ooo"},
                              .Generation = 77};
    for (const TCase& test : cases) {
        SavePatternFile(field, folder.Path(test.Name), notes);
        const TLoadedPattern back = ReadPatternFile(folder.Path(test.Name), BlockTarget());
        EXPECT_EQ(back.Notes.Name, notes.Name) << test.Name;
        EXPECT_EQ(back.Notes.Author, notes.Author) << test.Name;
        EXPECT_EQ(back.Notes.Comments, notes.Comments) << test.Name;
        EXPECT_EQ(back.Notes.Generation, test.KeepsGeneration ? 77 : 0) << test.Name;
        EXPECT_EQ(back.Placement.Cells.LiveCount(), 3) << test.Name;
    }
    // A text grid has no place for notes at all.
    SavePatternFile(field, folder.Path("notes.txt"), notes);
    EXPECT_EQ(ReadBack(folder.Path("notes.txt")), "***\r\n");
}

// A file of endless comment lines must not fill the memory with them: the
// first are kept, and a warning says the rest was left out.
TEST(ReadPatternFile, KeepsABoundedShareOfTheComments) {
    struct TCase {
        const char* Name;
        const char* Comment; // the marker of a comment line
        const char* NameLine;
        const char* Cells;
    };
    const TCase cases[] = {
        {"many.rle", "#C ", "#N ", "x = 1, y = 1\no!\n"},
        {"many.cells", "!", "!Name: ", "O\n"},
        {"many.mc", "#C ", "#N ", "$*$\n"},
    };
    TTempFolder folder;
    const std::string longName(MostNoteCharacters + 10, 'n');
    for (const TCase& test : cases) {
        std::string text = std::string(test.Name) == "many.mc" ? "[M2]\n" : "";
        text += test.NameLine + longName + "\n";
        // Comment lines carry their own number from 0, so the last one kept must read
        // MostCommentLines - 1; another number would mean that the wrong ones were dropped.
        for (size_t line = 0; line < MostCommentLines + 500; ++line)
            text += test.Comment + std::to_string(line) + "\n";
        const TLoadedPattern loaded =
            ReadPatternFile(folder.Write(test.Name, text + test.Cells), BlockTarget());
        EXPECT_EQ(loaded.Notes.Name, longName.substr(0, MostNoteCharacters)) << test.Name;
        ASSERT_EQ(loaded.Notes.Comments.size(), MostCommentLines) << test.Name;
        EXPECT_EQ(loaded.Notes.Comments.back(), std::to_string(MostCommentLines - 1)) << test.Name;
        EXPECT_EQ(loaded.Warnings, std::vector<std::string>{ShortenedNotesWarning()}) << test.Name;
        EXPECT_EQ(loaded.Placement.Cells.LiveCount(), 1) << test.Name;
    }
}

TEST(SavePatternFile, RefusesOtherExtensionsAndUnwritablePlaces) {
    TTempFolder folder;
    TBlockUniverse field;
    field.SetCell(0, 0, 1);
    // Bitmaps can be read but not written, and a name without extension, which loads as a text
    // grid, is not accepted for saving.
    EXPECT_FALSE(CanSavePatternAs("out.bmp"));
    EXPECT_FALSE(CanSavePatternAs("out"));
    EXPECT_EQ(ErrorOf([&] { SavePatternFile(field, folder.Path("out.bmp"), {}); }),
              "Cannot write pattern file \"" + folder.Path("out.bmp") +
                  "\": patterns are saved as .rle, .cells, .txt or .mc, not as \".bmp\"");
    const std::string inMissingFolder = folder.Path("no/such/folder/out.rle");
    EXPECT_EQ(ErrorOf([&] { SavePatternFile(field, inMissingFolder, {}); }),
              "Cannot write pattern file \"" + inMissingFolder + "\": No such file or directory");
}

std::string LoadError(const std::string& FileName) {
    TBlockUniverse field;
    try {
        LoadPatternFile(field, FileName);
    } catch (const TQuorvanError& error) {
        return error.what();
    }
    return "no error";
}

TEST(LoadPatternFile, EndlessOrHugeInputIsCutOffAtTheCap) {
    const std::string tooLarge = "the file is larger than 256 MB, more than a pattern file can be";
    // Noise shows in its first bytes: refused before the rest is read.
    for (const char* device : {"/dev/zero", "/dev/urandom"})
        EXPECT_EQ(LoadError(device), std::string("Cannot read pattern file \"") + device +
                                         "\": it is not a pattern file: it holds binary data "
                                         "(NUL bytes)");
    // A file's size tells without reading it (this one takes no disk).
    TTempFolder folder;
    const std::string big = folder.Path("big.rle");
    std::ofstream(big) << "x = 1, y = 1\n";
    // One byte over the cap is the smallest size that must be refused. Growing the file leaves a
    // hole that reads as NUL bytes, yet the expected error is about the size, so that check must
    // come before the look at the content.
    std::filesystem::resize_file(big, MaxPatternBytes + 1);
    EXPECT_EQ(LoadError(big), "Cannot read pattern file \"" + big + "\": " + tooLarge);
    // A stream of text without end is read up to one byte past the cap.
    const std::string fifo = folder.Path("endless.rle");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Set before the thread starts: once the reader closes the FIFO, the next write would raise
    // SIGPIPE and end the process. Ignored, it makes write return -1, which ends the loop below.
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    std::thread writer([&] {
        const int handle = ::open(fifo.c_str(), O_WRONLY);
        const std::string text(65536, 'b');
        for (ssize_t count = 0; (count = ::write(handle, text.data(), text.size())) > 0;)
            written += static_cast<size_t>(count);
        ::close(handle);
    });
    EXPECT_EQ(LoadError(fifo), "Cannot read pattern file \"" + fifo + "\": " + tooLarge);
    // written is a plain variable shared with the thread, so it may be read only after the join;
    // the handler too is put back once no write can follow.
    writer.join();
    std::signal(SIGPIPE, oldHandler);
    // What the FIFO holds besides is at most one pipe's buffer.
    EXPECT_LE(written, MaxPatternBytes + 1 + (size_t{1} << 20));
}

TEST(LoadPatternFile, FolderIsAnError) {
    TTempFolder folder;
    TBlockUniverse field;
    EXPECT_THROW(LoadPatternFile(field, folder.Path("")), TQuorvanError);
}

// A file-size limit for the test's own process, as `ulimit -f` sets it: the
// write that crosses it fails with EFBIG instead of killing the process.
class TFileSizeLimit {
public:
    // The old limit is stored before it is changed. SIGXFSZ must be ignored first, as its default
    // action ends the process. Only the soft limit is lowered, because an ordinary process could
    // not raise a lowered hard limit again.
    explicit TFileSizeLimit(rlim_t Bytes) {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        limit.rlim_cur = Bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes up before the handler returns, so no write can meet the low limit with the
    // default signal action in force.
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FOld{};
    void (*FOldHandler)(int);
};

// Sorted, because directory iteration has no fixed order. Hidden files are listed too, so a
// left-over temporary shows whatever its name.
std::vector<std::string> FolderEntries(const std::string& Folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A pattern whose every format takes far more than 4 KB.
void FillSoup(TBlockUniverse& Field) {
    // 7 and 13 both leave 1 when divided by 3, so a cell lives where x + y is a multiple of 3. The
    // diagonals give 13333 live cells with no two side by side in a row, which leaves run lengths
    // little to shorten.
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 200; ++x)
            Field.SetCell(x, y, static_cast<uint8_t>((x * 7 + y * 13) % 3 == 0));
}

TEST(SavePatternFile, AFailedWriteLeavesTheOldFileWholeAndNoTemporary) {
    TTempFolder folder;
    TBlockUniverse field;
    FillSoup(field);
    for (const char* name : {"old.rle", "old.cells", "old.txt"}) {
        const std::string path = folder.Write(name, "#C the old content\nx = 1, y = 1\no!\n");
        {
            // The scope is kept to the failing save, so that the limit is gone again when the next
            // file is written.
            const TFileSizeLimit limit(4096);
            EXPECT_EQ(ErrorOf([&] { SavePatternFile(field, path, AtGeneration(7)); }),
                      "Cannot write pattern file \"" + path + "\": File too large");
        }
        EXPECT_EQ(ReadBack(path), "#C the old content\nx = 1, y = 1\no!\n") << name;
        EXPECT_EQ(FolderEntries(folder.Path("")), std::vector<std::string>{name}) << name;
        std::filesystem::remove(path);
    }
}

TEST(SavePatternFile, OverTheFileItWasReadFrom) {
    TTempFolder folder;
    TBlockUniverse field;
    FillSoup(field);
    const std::string path = folder.Path("soup.rle");
    SavePatternFile(field, path, {});
    const std::string saved = ReadBack(path);
    TBlockUniverse loaded;
    LoadPatternFile(loaded, path);
    {
        // Too small for the file: the failed save must not have cut it.
        const TFileSizeLimit limit(saved.size() / 2);
        // Source and target are the same path, and half the saved size makes the write fail
        // partway. Once the limit is lifted, saving the loaded pattern must yield the same bytes
        // again.
        EXPECT_THROW(SavePatternFile(loaded, path, {}), TQuorvanError);
    }
    EXPECT_EQ(ReadBack(path), saved);
    SavePatternFile(loaded, path, {});
    EXPECT_EQ(ReadBack(path), saved);
    EXPECT_EQ(FolderEntries(folder.Path("")), std::vector<std::string>{"soup.rle"});
}

// More live cells than the field counts: no reader could load the file, so
// none is written.
TEST(SavePatternFile, RefusesMoreLiveCellsThanCanBeReadBack) {
    TTempFolder folder;
    TBlockUniverse field;
    // Solid rows over the full width of MassLimit blocks and 17 block rows high, enough to pass
    // 2147483647 cells. Widening to int64_t before multiplying keeps the count below from
    // overflowing.
    constexpr int32_t Rows = 17 * BlockSize;
    for (int32_t y = 0; y < Rows; ++y)
        field.SetRun(0, y, int64_t{MassLimit} * BlockSize, true);
    const int64_t live = int64_t{Rows} * MassLimit * BlockSize;
    for (const char* name : {"all.rle", "all.cells", "all.txt"}) {
        try {
            SavePatternFile(field, folder.Path(name), {});
            FAIL() << "no error for " << name;
        } catch (const TQuorvanError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot write pattern file \"" + folder.Path(name) + "\": the pattern has " +
                          std::to_string(live) +
                          " live cells, more than Quorvan can read back (at most 2147483647)");
        }
    }
    EXPECT_EQ(FolderEntries(folder.Path("")), std::vector<std::string>{});
}

TEST(SavePatternFile, KeepsTheFilesPermissionsAndLinks) {
    TTempFolder folder;
    TBlockUniverse field;
    field.SetCell(0, 0, 1);
    const std::string target = folder.Write("target.rle", "old");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    // The link target is relative, so it is resolved from the link's folder and not from the
    // working directory.
    std::filesystem::create_symlink("target.rle", folder.Path("link.rle"));
    // A rename onto the given path would replace the link itself; the save has to follow it to the
    // target and leave that file with its old permissions.
    SavePatternFile(field, folder.Path("link.rle"), {});
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.rle")));
    EXPECT_NE(ReadBack(target).find("x = 1, y = 1"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    // A link to a file not there yet makes that file.
    std::filesystem::create_symlink("later.rle", folder.Path("ahead.rle"));
    SavePatternFile(field, folder.Path("ahead.rle"), {});
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("ahead.rle")));
    EXPECT_NE(ReadBack(folder.Path("later.rle")).find("x = 1, y = 1"), std::string::npos);
}

// The folder would allow the rename, but the file's own permissions say no.
TEST(SavePatternFile, RefusesToReplaceAReadOnlyFile) {
    TTempFolder folder;
    TBlockUniverse field;
    field.SetCell(0, 0, 1);
    const std::string path = folder.Write("kept.rle", "old");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const std::string refusal = "Cannot write pattern file \"" + path +
                                "\": the file is read-only; make it writable first, or save "
                                "under another name";
    // This is expected of root as well, whom the system would let write, so the refusal cannot
    // rest on a failed open alone.
    EXPECT_EQ(ErrorOf([&] { SavePatternFile(field, path, {}); }), refusal);
    EXPECT_EQ(ReadBack(path), "old");
    EXPECT_EQ(FolderEntries(folder.Path("")), std::vector<std::string>{"kept.rle"});
    if (::geteuid() != 0)
        return;
    // Another user, who may write the folder but not the owner's file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::filesystem::permissions(folder.Path(""), std::filesystem::perms::all);
    // The change of user cannot be undone, so a child process makes it and reports by exit code: 0
    // for the expected refusal, 1 for no error, 2 for another message, 3 if the change failed. It
    // leaves through _exit, so the parent's destructors and exit handlers do not run a second
    // time.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process has no right to change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        try {
            SavePatternFile(field, path, {});
        } catch (const TQuorvanError& error) {
            ::_exit(std::string(error.what()) == refusal ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadBack(path), "old");
    EXPECT_EQ(FolderEntries(folder.Path("")), std::vector<std::string>{"kept.rle"});
}

TEST(SavePatternFile, AFifoIsWrittenOnlyWhileSomeoneReads) {
    TTempFolder folder;
    TBlockUniverse field;
    field.SetCell(0, 0, 1);
    const std::string fifo = folder.Path("out.rle");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing normally blocks until there is a reader; the save must report
    // this instead of hanging.
    EXPECT_EQ(ErrorOf([&] { SavePatternFile(field, fifo, {}); }),
              "Cannot write pattern file \"" + fifo +
                  "\": it is a FIFO that no program reads from");
    // A save by rename would have left a regular file here.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

} // namespace
