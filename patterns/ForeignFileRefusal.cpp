#include "ForeignFileRefusal.h"

#include "Common.h"
#include "LifeRule.h"
#include "PatternText.h"

#include <string>

namespace {

// The value after Key on the first line that starts with it; "" where none does.
std::string_view HeaderValue(std::string_view Data, std::string_view Key) {
    for (size_t start = 0; start < Data.size();) {
        const size_t end = LineEndAt(Data, start);
        const std::string_view line = Data.substr(start, end - start);
        if (StartsWith(line, Key))
            return Trim(line.substr(Key.size()));
        start = NextLineStart(Data, end);
    }
    return {};
}

constexpr const char* Read =
    "Quorvan reads RLE, plaintext, Life 1.05/1.06, macrocell, text grids and bitmaps";

void RefuseMCell(std::string_view Data) {
    const std::string game(HeaderValue(Data, "#GAME"));
    const std::string rule(HeaderValue(Data, "#RULE"));
    // A rule of the two families Quorvan could run is refused, if it is, with
    // the rule reader's own reason.
    if (game.empty() || game == "Life" || game == "Generations")
        ReadPatternRule(rule);
    const std::string named = game.empty() ? "" : " of the family \"" + game + "\"";
    throw TQuorvanError("MCell files are not read; this one holds the rule \"" + rule + "\"" +
                        named + ". " + Read);
}

// The rule reader refuses the table's name with its reason, as for a file
// whose header names it.
void RefuseRuleTable(std::string_view Data) {
    const std::string name(HeaderValue(Data, "@RULE"));
    ReadPatternRule(name.empty() ? "@RULE" : name);
    throw TQuorvanError("the file is the rule table \"" + name + "\", not a pattern");
}

} // namespace

void RefuseForeignFile(std::string_view Data) {
    const std::string_view first = Trim(Data.substr(0, LineEndAt(Data, 0)));
    if (StartsWith(first, "#MCell"))
        RefuseMCell(Data);
    if (StartsWith(first, "@RULE"))
        RefuseRuleTable(Data);
    // Pattern collections ship Lua scripts beside their patterns, most
    // opening with a "--" comment, which no pattern format starts with.
    if (StartsWith(first, "--"))
        throw TQuorvanError(std::string("the file is a Lua script, not a pattern. ") + Read);
}
