// No two units of the sources use each other, however far round: the layers
// stay layers. The finder itself is checked on small trees written for it.
#include "IncludeGraph.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TCircles = std::vector<std::vector<std::string>>;

std::string Listed(const TCircles& Circles) {
    std::ostringstream text;
    for (const auto& circle : Circles) {
        text << "circle:";
        for (const std::string& unit : circle)
            text << " " << unit;
        text << "\n";
    }
    return text.str();
}

TEST(IncludeCircles, NoneInTheSources) {
    const TCircles circles = IncludeCircles(QUORVAN_SOURCE_DIR, {"build"});
    EXPECT_TRUE(circles.empty()) << Listed(circles);
}

class IncludeCirclesTree : public testing::Test {
protected:
    void SetUp() override {
        FRoot = fs::temp_directory_path() /
                ("quorvan-include-circles-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(FRoot);
    }
    void TearDown() override { fs::remove_all(FRoot); }

    // Writes each file with the quoted includes listed.
    void Write(const std::map<std::string, std::vector<std::string>>& Files) {
        for (const auto& [path, includes] : Files) {
            fs::create_directories((FRoot / path).parent_path());
            std::ofstream out(FRoot / path);
            for (const std::string& name : includes)
                out << (name.front() == '<' ? "#include " + name : "#include \"" + name + "\"")
                    << "\n";
        }
    }

    fs::path FRoot;
};

TEST_F(IncludeCirclesTree, FindsTheCirclesOfSmallTrees) {
    struct TCase {
        const char* Name;
        std::map<std::string, std::vector<std::string>> Files;
        TCircles Circles;
    };
    const TCase cases[] = {
        {"sources that include each other's headers",
         {{"a.h", {}}, {"a.cpp", {"a.h", "b.h"}}, {"b.h", {}}, {"b.cpp", {"b.h", "a.h"}}},
         {{"a", "b"}}},
        {"headers that include each other", {{"a.h", {"b.h"}}, {"b.h", {"a.h"}}}, {{"a", "b"}}},
        {"three units round, in folders",
         {{"x/a.cpp", {"a.h", "b.h"}},
          {"x/a.h", {}},
          {"y/b.h", {"c.h"}},
          {"z/c.h", {}},
          {"z/c.cpp", {"a.h"}}},
         {{"x/a", "y/b", "z/c"}}},
        {"a chain", {{"a.cpp", {"b.h"}}, {"b.h", {}}, {"b.cpp", {"c.h"}}, {"c.h", {}}}, {}},
        {"a unit's source including its own header", {{"a.h", {}}, {"a.cpp", {"a.h"}}}, {}},
        {"system and missing headers", {{"a.h", {"<vector>", "gone.h"}}, {"a.cpp", {"a.h"}}}, {}},
        {"a header beside the includer before one of the same name elsewhere",
         {{"x/a.h", {}},
          {"x/a.cpp", {"u.h"}},
          {"x/u.h", {}},
          {"x/u.cpp", {"a.h"}},
          {"y/u.h", {}},
          {"y/u.cpp", {"a.h"}}},
         {{"x/a", "x/u"}}},
        {"two circles apart",
         {{"a.h", {"b.h"}}, {"b.h", {"a.h"}}, {"c.h", {"d.h"}}, {"d.h", {"c.h"}}},
         {{"a", "b"}, {"c", "d"}}},
        {"a skipped folder", {{"a.h", {"b.h"}}, {"build/b.h", {"a.h"}}}, {}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        fs::remove_all(FRoot);
        Write(test.Files);
        const TCircles circles = IncludeCircles(FRoot, {"build"});
        EXPECT_EQ(circles, test.Circles) << Listed(circles);
    }
}

} // namespace
