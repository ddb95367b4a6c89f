// Files for tests: a fresh temporary folder per test, removed afterwards, and
// reading a file back whole.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

// A temporary folder per test, removed afterwards.
class TTempFolder {
public:
    TTempFolder() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        FPath = std::filesystem::temp_directory_path() /
                ("quorvan-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::create_directories(FPath);
    }
    ~TTempFolder() { std::filesystem::remove_all(FPath); }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // Writes Content to Name inside the folder and returns its path.
    std::string Write(const std::string& Name, const std::string& Content) const {
        const std::string path = (FPath / Name).string();
        std::ofstream file(path, std::ios::binary);
        file << Content;
        return path;
    }
    std::string Path(const std::string& Name) const { return (FPath / Name).string(); }

private:
    std::filesystem::path FPath;
};

inline std::string ReadBack(const std::string& Path) {
    std::ifstream file(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
