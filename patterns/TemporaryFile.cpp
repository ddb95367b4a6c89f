#include "TemporaryFile.h"

#include "Common.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>

#include <pthread.h>
#include <unistd.h>

namespace {

// What the signal handler reads: a handler may only touch such plain static
// data and call async-signal-safe functions (unlink, sigaction, raise).
constexpr int CleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int CleanedCount = sizeof CleanedSignals / sizeof CleanedSignals[0];
char TemporaryPath[PATH_MAX];
volatile sig_atomic_t TemporaryExists = 0;
struct sigaction PreviousActions[CleanedCount];
bool Installed[CleanedCount];

std::mutex OnlyOne;

extern "C" void RemoveTemporaryOnSignal(int Signal) {
    if (TemporaryExists != 0)
        ::unlink(TemporaryPath);
    TemporaryExists = 0;
    // The signal then does what it would have done without us, mostly end
    // the program: it is held back until this handler returns.
    for (int index = 0; index < CleanedCount; ++index)
        if (CleanedSignals[index] == Signal)
            ::sigaction(Signal, &PreviousActions[index], nullptr);
    ::raise(Signal);
}

// A signal the program ignores (SIGHUP under nohup) stays ignored.
void InstallHandlers() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : CleanedSignals)
        sigaddset(&action.sa_mask, signal);
    for (int index = 0; index < CleanedCount; ++index) {
        ::sigaction(CleanedSignals[index], nullptr, &PreviousActions[index]);
        Installed[index] = PreviousActions[index].sa_handler != SIG_IGN;
        if (Installed[index])
            ::sigaction(CleanedSignals[index], &action, nullptr);
    }
}

void RestoreHandlers() {
    for (int index = 0; index < CleanedCount; ++index)
        if (Installed[index])
            ::sigaction(CleanedSignals[index], &PreviousActions[index], nullptr);
}

// Holds the signals back on this thread while the file and its flag change
// together, so that the handler never sees one without the other.
class TSignalsHeld {
public:
    TSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : CleanedSignals)
            sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &FPrevious);
    }
    ~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t FPrevious;
};

} // namespace

TTemporaryFile::TTemporaryFile(const std::filesystem::path& Target) : FOnlyOne(OnlyOne) {
    const std::filesystem::path folder =
        Target.has_parent_path() ? Target.parent_path() : std::filesystem::path(".");
    const std::string name = (folder / ("." + Target.filename().string() + ".XXXXXX")).string();
    if (name.size() >= sizeof TemporaryPath)
        throw TQuorvanError(std::strerror(ENAMETOOLONG));
    const TSignalsHeld held;
    std::memcpy(TemporaryPath, name.c_str(), name.size() + 1);
    FHandle = ::mkstemp(TemporaryPath);
    if (FHandle < 0)
        throw TQuorvanError(std::strerror(errno));
    TemporaryExists = 1;
    InstallHandlers();
}

TTemporaryFile::~TTemporaryFile() {
    const int reason = errno;
    if (FHandle >= 0)
        ::close(FHandle);
    const TSignalsHeld held;
    if (TemporaryExists != 0)
        ::unlink(TemporaryPath);
    TemporaryExists = 0;
    RestoreHandlers();
    errno = reason;
}

bool TTemporaryFile::Close() {
    const int handle = FHandle;
    FHandle = -1;
    return ::close(handle) == 0;
}

bool TTemporaryFile::RenameOver(const std::filesystem::path& Target) {
    if (FHandle >= 0 && !Close())
        return false;
    const TSignalsHeld held;
    // A signal may have removed the file already; the rename then fails.
    if (TemporaryExists == 0) {
        errno = EINTR;
        return false;
    }
    if (::rename(TemporaryPath, Target.c_str()) != 0)
        return false;
    TemporaryExists = 0;
    return true;
}
