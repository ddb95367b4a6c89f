// A save interrupted by a signal leaves neither its hidden temporary file
// nor a damaged target: a child process writes a big file and is signalled
// as soon as the temporary appears.
#include "PatternIo.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <climits>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Waits up to ten seconds for a file to be made in the watched folder.
bool AwaitCreation(int Watch) {
    pollfd wanted{Watch, POLLIN, 0};
    if (::poll(&wanted, 1, 10000) != 1)
        return false;
    alignas(inotify_event) char events[sizeof(inotify_event) + NAME_MAX + 1];
    return ::read(Watch, events, sizeof events) > 0;
}

TEST(TemporaryFile, ASignalDuringASaveRemovesIt) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TTempFolder folder;
        const std::string target = folder.Write("big.cells", "old");
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, folder.Path("").c_str(), IN_CREATE), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Large enough that writing and syncing it takes far longer than
            // the parent takes to send the signal.
            const std::string content(size_t{96} << 20, 'O');
            try {
                WriteWholeFile(target, content);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        const bool created = AwaitCreation(watch);
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(watch);
        ASSERT_TRUE(created) << signal;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(ReadBack(target), "old") << signal;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"big.cells"}) << signal;
    }
}

// The handlers are the program's own again after a save: a signal then
// does what it did before, here nothing.
TEST(TemporaryFile, ASaveLeavesTheSignalHandlersAsTheyWere) {
    TTempFolder folder;
    std::signal(SIGHUP, SIG_IGN);
    WriteWholeFile(folder.Path("a.rle"), "x = 0, y = 0\n!\n");
    EXPECT_EQ(std::signal(SIGHUP, SIG_DFL), SIG_IGN);
    WriteWholeFile(folder.Path("a.rle"), "x = 0, y = 0\n!\n");
    EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL);
    EXPECT_EQ(ReadBack(folder.Path("a.rle")), "x = 0, y = 0\n!\n");
}

} // namespace
