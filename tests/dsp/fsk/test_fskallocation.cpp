// Allocation failure of the demodulator's buffers: a fixed text on standard output and exit
// status 1. A process of its own, so that no memory freed by earlier tests can serve the request.

#include "fskdemod.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// GCC says it builds with the address sanitizer by a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TARN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARN_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

#if !defined(TARN_ADDRESS_SANITIZER)
struct ChildResult
{
    int exitStatus;
    std::string output;
};

// Runs create() in a child process whose address space may grow by only 64 KiB, so that the
// oscillator table cannot be allocated; returns the exit status and standard output.
ChildResult createWithoutMemory(FskDemod *(*create)())
{
    int out[2];
    if (pipe(out) != 0)
        return {-1, ""};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + 65536);
        const rlimit r = {limit, limit};
        setrlimit(RLIMIT_AS, &r);
        create();
        _exit(0);
    }
    close(out[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

#endif

TEST(Allocation, aMissingTablePrintsTheFixedTextAndExitsWithStatus1)
{
#if defined(TARN_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer's allocator cannot run under an address-space limit";
#else
    const ChildResult sdrResult = createWithoutMemory([] { return fskDemodNewSdr(0, 1250); });
    EXPECT_EQ(sdrResult.exitStatus, 1);
    EXPECT_EQ(sdrResult.output, "COULD NOT ALLOCATE MEMORY FOR SDR CNCO");
    const ChildResult audioResult = createWithoutMemory(fskDemodNewAudio);
    EXPECT_EQ(audioResult.exitStatus, 1);
    EXPECT_EQ(audioResult.output, "COULD NOT ALLOCATE MEMORY AUDIO CNCO");
#endif
}

} // namespace
