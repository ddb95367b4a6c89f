#include "IncludeGraph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

using TUnit = std::string;
using TUses = std::map<TUnit, std::set<TUnit>>;

bool SkippedFolder(const fs::path& Folder, const std::vector<std::string>& Skipped) {
    const std::string name = Folder.filename().string();
    return name.starts_with('.') ||
           std::any_of(Skipped.begin(), Skipped.end(),
                       [&](const std::string& Start) { return name.starts_with(Start); });
}

std::vector<fs::path> SourceFiles(const fs::path& Root, const std::vector<std::string>& Skipped) {
    std::vector<fs::path> files;
    for (auto entry = fs::recursive_directory_iterator(Root);
         entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->is_directory() && SkippedFolder(entry->path(), Skipped)) {
            entry.disable_recursion_pending();
            continue;
        }
        const std::string extension = entry->path().extension().string();
        if (entry->is_regular_file() && (extension == ".h" || extension == ".cpp"))
            files.push_back(fs::relative(entry->path(), Root));
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> QuotedIncludes(const fs::path& File) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> names;
    std::ifstream in(File);
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, include))
            names.push_back(match[1]);
    return names;
}

TUnit UnitOf(const fs::path& File) {
    return fs::path(File).replace_extension().generic_string();
}

// Whether Path names Name or ends with it, whole folder and file names alike.
bool EndsWithPath(const fs::path& Path, const fs::path& Name) {
    auto path = Path.end();
    for (auto name = Name.end(); name != Name.begin();) {
        if (path == Path.begin() || *--path != *--name)
            return false;
    }
    return true;
}

// The header Name that File includes: beside File, else the one file whose
// path ends with Name; empty when none (or more than one) is found.
fs::path IncludedFile(const fs::path& File, const std::string& Name,
                      const std::set<fs::path>& Files) {
    const fs::path beside = (File.parent_path() / Name).lexically_normal();
    if (Files.count(beside) != 0)
        return beside;
    fs::path found;
    for (const fs::path& candidate : Files) {
        if (!EndsWithPath(candidate, fs::path(Name).lexically_normal()))
            continue;
        if (!found.empty())
            return {};
        found = candidate;
    }
    return found;
}

TUses UsesOf(const fs::path& Root, const std::vector<std::string>& Skipped) {
    const std::vector<fs::path> files = SourceFiles(Root, Skipped);
    const std::set<fs::path> known(files.begin(), files.end());
    TUses uses;
    for (const fs::path& file : files) {
        const TUnit unit = UnitOf(file);
        uses[unit];
        for (const std::string& name : QuotedIncludes(Root / file)) {
            const fs::path header = IncludedFile(file, name, known);
            if (!header.empty() && UnitOf(header) != unit)
                uses[unit].insert(UnitOf(header));
        }
    }
    return uses;
}

// Tarjan's strongly connected components: each of more than one unit is a circle.
class TCircleFinder {
public:
    explicit TCircleFinder(const TUses& Uses) : FUses(Uses) {}

    std::vector<std::vector<TUnit>> Circles() {
        for (const auto& [unit, used] : FUses)
            if (FIndex.count(unit) == 0)
                Visit(unit);
        std::sort(FCircles.begin(), FCircles.end());
        return FCircles;
    }

private:
    void Visit(const TUnit& Unit) {
        FIndex[Unit] = FLow[Unit] = FNext++;
        FStack.push_back(Unit);
        FOnStack.insert(Unit);
        for (const TUnit& used : FUses.at(Unit)) {
            if (FIndex.count(used) == 0) {
                Visit(used);
                FLow[Unit] = std::min(FLow[Unit], FLow[used]);
            } else if (FOnStack.count(used) != 0) {
                FLow[Unit] = std::min(FLow[Unit], FIndex[used]);
            }
        }
        if (FLow[Unit] != FIndex[Unit])
            return;
        std::vector<TUnit> component;
        TUnit member;
        do {
            member = FStack.back();
            FStack.pop_back();
            FOnStack.erase(member);
            component.push_back(member);
        } while (member != Unit);
        if (component.size() > 1) {
            std::sort(component.begin(), component.end());
            FCircles.push_back(component);
        }
    }

    const TUses& FUses;
    std::map<TUnit, int> FIndex;
    std::map<TUnit, int> FLow;
    int FNext = 0;
    std::vector<TUnit> FStack;
    std::set<TUnit> FOnStack;
    std::vector<std::vector<TUnit>> FCircles;
};

} // namespace

std::vector<std::vector<std::string>> IncludeCircles(const fs::path& Root,
                                                     const std::vector<std::string>& Skipped) {
    return TCircleFinder(UsesOf(Root, Skipped)).Circles();
}
