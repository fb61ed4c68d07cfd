#pragma once

// A child process that the test traces through its system calls (ptrace),
// so that it can be killed, or held, at the entry of any one of them: the
// call has not run when the process stops there. Linux only.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw::test {

class TracedProcess {
public:
    // A copy of this process: prepare runs first, untraced (it may enter a
    // mount namespace or open a document); then act runs traced, and what it
    // returns is the exit status. Its calls are counted from act's start.
    TracedProcess(const std::function<void()>& prepare, const std::function<int()>& act);
    // How a program is started.
    struct Start {
        std::string strOutput = "/dev/null";  // both output streams
        // When not empty: this file is bound over strBindTarget in a mount
        // namespace of the program's own (exit status 77 where that is not
        // allowed).
        std::string strBindSource, strBindTarget;
    };
    // A program started with these arguments (argv[0] is its path) by a small
    // starter (traced_start), so that this process, however large, is not
    // copied for it. Its calls are counted from the program's start. A leak
    // check at its exit cannot run under a tracer and is turned off.
    TracedProcess(const std::vector<std::string>& argv, const Start& start);
    ~TracedProcess();
    TracedProcess(const TracedProcess&) = delete;
    TracedProcess& operator=(const TracedProcess&) = delete;

    // Runs to the entry of the nth call (1-based). False when the process
    // ended first.
    bool RunToCall(int nCall);
    // Runs to the entry of the next call whose number is one of these.
    bool RunToCallOf(const std::vector<long>& calls);
    // Runs to the end; the number of calls made.
    int RunToEnd();
    // The number of the call at which the process stands, and its path
    // argument when it is a call that names a path (open, stat, rename...).
    long CallNumber() const { return m_nCallNumber; }
    std::optional<std::string> PathArgument() const;
    int CallsMade() const { return m_nCalls; }

    // Kills the process where it stands and reaps it.
    void Kill();
    // Lets the process go on untraced, and waits for it; its exit status.
    int Finish();
    // The exit status once it ended, -1 when it was killed or not ended.
    int ExitStatus() const { return m_nExitStatus; }
    bool Ended() const { return m_bEnded; }
    pid_t Pid() const { return m_pid; }

private:
    void Attach();
    // Runs to the next call entry for which stop is true.
    bool RunUntil(const std::function<bool()>& stop);
    void NoteEnd(int nStatus);

    pid_t m_pid = -1;
    bool m_bEnded = false;
    int m_nExitStatus = -1;
    int m_nCalls = 0;
    long m_nCallNumber = -1;
    unsigned long long m_args[6] = {};
};

// The syscall numbers of the calls that replace a file's name (rename and
// its later forms).
std::vector<long> RenameCalls();

}  // namespace fw::test
