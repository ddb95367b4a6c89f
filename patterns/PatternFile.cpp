#include "PatternFile.h"

#include "BitmapPattern.h"
#include "CellsPattern.h"
#include "LifePattern.h"
#include "PatternIo.h"
#include "RlePattern.h"
#include "TextPattern.h"

#include <cctype>

namespace {

std::string LowerExtension(const std::string& FileName) {
    std::string extension = PatternExtension(FileName);
    for (char& character : extension)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return extension;
}

} // namespace

std::string PatternExtension(const std::string& FileName) {
    const size_t dot = FileName.rfind('.');
    const size_t slash = FileName.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return FileName.substr(dot);
}

TPatternFormat PatternFormatOf(const std::string& FileName) {
    const std::string extension = LowerExtension(FileName);
    if (extension == ".bmp")
        return pfBitmap;
    if (extension == ".rle")
        return pfRle;
    if (extension == ".cells")
        return pfCells;
    if (extension == ".lif" || extension == ".life")
        return pfLife;
    return pfText;
}

void LoadPatternFile(TInfiniteLifeField& Field, const std::string& FileName) {
    switch (PatternFormatOf(FileName)) {
    case pfBitmap:
        LoadFromBitmapFile(Field, FileName, 0, 0, true);
        break;
    case pfRle:
        LoadFromRleFile(Field, FileName);
        break;
    case pfCells:
        LoadFromCellsFile(Field, FileName);
        break;
    case pfLife:
        LoadFromLifeFile(Field, FileName);
        break;
    case pfText:
        LoadFromTextFile(Field, FileName, 0, 0);
        break;
    }
}

bool CanSavePatternAs(const std::string& FileName) {
    const std::string extension = LowerExtension(FileName);
    return extension == ".rle" || extension == ".cells" || extension == ".txt";
}

void SavePatternFile(const TInfiniteLifeField& Field, const std::string& FileName,
                     int64_t Generation) {
    WritingFile(FileName, [&] {
        const std::string extension = LowerExtension(FileName);
        if (extension == ".rle")
            WriteWholeFile(FileName, FormatRle(Field, Generation));
        else if (extension == ".cells")
            WriteWholeFile(FileName, FormatCells(Field, Generation));
        else if (extension == ".txt")
            WriteWholeFile(FileName, FormatTextPattern(Field));
        else
            throw TQuorvanError("patterns are saved as .rle, .cells or .txt, not as \"" +
                                PatternExtension(FileName) + "\"");
    });
}
