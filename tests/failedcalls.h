#pragma once
// Runs part of a test in a traced child of its own whose chosen system calls fail as a failing
// disk makes them fail: the call is not made, and the child sees the error. Only the child's
// first thread is traced, so the body makes its calls itself rather than on a thread.
// Registers are read and written for x86-64 alone.

#include <functional>

#include <csignal>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <sys/user.h>
#endif

namespace vorrin {

// What runWithFailedCalls gives instead of the body's status: the child could not be traced,
// or calls cannot be made to fail on this processor, or the child did not end normally.
inline constexpr int untracedChild = -2, noCallsFailed = -3, childUnended = -1;

// A system call the child is about to make: its number and first argument.
struct SystemCall {
    pid_t child = 0;
    long number = 0;
    long firstArgument = 0;
};

// Runs body() in a child where each call that `failure` answers with a negative error number
// (-EIO) fails with it; 0 lets the call run. The body's status (0 to 255), or one of the above.
inline int runWithFailedCalls(const std::function<int()> &body,
                              const std::function<long(const SystemCall &)> &failure)
{
#if defined(__x86_64__)
    const pid_t child = ::fork();
    if (child < 0)
        return childUnended;
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(99);
        ::raise(SIGSTOP);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return untracedChild;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool entering = true; // a call's entry and its exit each stop the child
    long answer = 0;      // the error of the call under way, 0 where it runs
    int signal = 0;
    while (::ptrace(PTRACE_SYSCALL, child, nullptr, signal) == 0
           && ::waitpid(child, &status, 0) == child) {
        signal = 0;
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            return childUnended;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);
            continue;
        }
        user_regs_struct registers;
        if (::ptrace(PTRACE_GETREGS, child, nullptr, &registers) == 0) {
            if (entering) {
                answer = failure({child, long(registers.orig_rax), long(registers.rdi)});
                if (answer < 0) {
                    registers.orig_rax = ~0ULL; // no call at all
                    ::ptrace(PTRACE_SETREGS, child, nullptr, &registers);
                }
            } else if (answer < 0) {
                registers.rax = static_cast<unsigned long long>(answer);
                ::ptrace(PTRACE_SETREGS, child, nullptr, &registers);
            }
        }
        entering = !entering;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return childUnended;
#else
    (void)body;
    (void)failure;
    return noCallsFailed;
#endif
}

} // namespace vorrin
