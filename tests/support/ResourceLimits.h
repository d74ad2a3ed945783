#pragma once

// Runs a piece of work in a child process held to a budget of memory and processor time, the way
// a batch scheduler holds a job: what it costs beyond the budget ends it, where in the test's own
// process it would only have been slow or large.

#include <functional>

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestLimits {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer reserves terabytes of address space and runs several times slower.
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

struct tBudget {
    long long extraAddressSpace = 0; // bytes beyond what the process has mapped at the start
    int cpuSeconds = 0;              // 0: no limit
};

enum class tOutcome { Done, Wrong, Threw, OutOfBudget };

inline long long MappedBytes() {
    long long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return pages * ::sysconf(_SC_PAGESIZE);
}

// work returns whether it found what it expected; a throw counts as Threw, being stopped by the
// limits (or the memory refused: std::bad_alloc) as OutOfBudget.
inline tOutcome RunWithin(tBudget budget, const std::function<bool()>& work) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(120); // a child that hangs ends instead of the test
        if (budget.extraAddressSpace > 0) {
            const rlim_t most = rlim_t(MappedBytes() + budget.extraAddressSpace);
            const rlimit limit{most, most};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (budget.cpuSeconds > 0) {
            const rlimit limit{rlim_t(budget.cpuSeconds), rlim_t(budget.cpuSeconds)};
            ::setrlimit(RLIMIT_CPU, &limit);
        }
        int code = 3;
        try {
            code = work() ? 0 : 1;
        } catch (const std::bad_alloc&) {
            code = 4;
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return tOutcome::Done;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        return tOutcome::Threw;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
        return tOutcome::Wrong; // ran, but not to what was expected
    return tOutcome::OutOfBudget;
}

} // namespace TestLimits
