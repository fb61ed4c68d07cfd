/*
 * Starts a child that stops itself, then drives it from one system call entry to the next with
 * ptrace. Both constructors end in Attach, which waits for that first stop and sets the trace
 * options. The Run methods all go through RunUntil, which records the call's number and arguments
 * for PathArgument to use. Once the end is noted, later runs return at once and Kill does nothing.
 */
#include "support/traced_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace fw::test {

namespace {

// PTRACE_O_TRACESYSGOOD adds the 0x80 bit, which tells a system call stop from a real SIGTRAP.
constexpr int kSyscallStop = SIGTRAP | 0x80;

// The argument that names a path, for the calls that take one.
int PathArgumentIndex(long nCall) {
    switch (nCall) {
#ifdef SYS_open
        case SYS_open:
        case SYS_stat:
        case SYS_lstat:
        case SYS_access:
        case SYS_readlink:
        case SYS_rename:
        case SYS_unlink:
#endif
        case SYS_truncate:
            return 0;
        // The *at calls take a folder descriptor first, so the path is argument 1. For the renames
        // this is the old name.
        case SYS_openat:
        case SYS_newfstatat:
        case SYS_statx:
        case SYS_faccessat:
        case SYS_readlinkat:
        case SYS_renameat:
        case SYS_renameat2:
        case SYS_unlinkat:
            return 1;
        default:
            return -1;
    }
}

}  // namespace

std::vector<long> RenameCalls() {
    return {
#ifdef SYS_rename
        SYS_rename,
#endif
        SYS_renameat, SYS_renameat2};
}

TracedProcess::TracedProcess(const std::function<void()>& prepare,
                             const std::function<int()>& act) {
    m_pid = fork();
    if (m_pid == 0) {
        if (prepare) prepare();
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
        // Holds the child until the parent has set its options in Attach, so act makes no call
        // uncounted.
        raise(SIGSTOP);
        const int nStatus = act();
        std::fflush(nullptr);  // what the test framework said in the child
        // _exit skips the exit handlers copied from the parent; it does not flush stdio either,
        // hence the fflush before it.
        _exit(nStatus);
    }
    Attach();
}

TracedProcess::TracedProcess(const std::vector<std::string>& argv, const Start& start) {
    // With a bind the words run: starter, output, --bind, source, target, --, then argv. The
    // pointers in args lead into these strings, so words must not change once they are taken.
    std::vector<std::string> words{FW_TRACED_START_PATH, start.strOutput};
    if (!start.strBindSource.empty()) {
        words.insert(words.end(), {"--bind", start.strBindSource, start.strBindTarget});
    }
    words.push_back("--");
    words.insert(words.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (std::string& strWord : words) args.push_back(strWord.data());
    args.push_back(nullptr);
    if (posix_spawn(&m_pid, args[0], nullptr, nullptr, args.data(), environ) != 0) m_pid = -1;
    Attach();
}

// Waits for the child to stop itself, ready to be traced.
void TracedProcess::Attach() {
    // A failed start counts as ended, which keeps -1 away from kill and waitpid, where it would
    // mean many processes.
    if (m_pid < 0) {
        m_bEnded = true;
        return;
    }
    int nStatus = 0;
    if (waitpid(m_pid, &nStatus, 0) != m_pid || !WIFSTOPPED(nStatus)) {
        NoteEnd(nStatus);
        return;
    }
    // EXITKILL ends the child if the tracer goes away. TRACEEXEC turns the plain SIGTRAP after an
    // exec into an event that RunUntil can recognise.
    ptrace(PTRACE_SETOPTIONS, m_pid, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
}

TracedProcess::~TracedProcess() {
    if (!m_bEnded) Kill();
}

void TracedProcess::NoteEnd(int nStatus) {
    m_bEnded = true;
    m_nExitStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

bool TracedProcess::RunUntil(const std::function<bool()>& stop) {
    // Zero at first, so the SIGSTOP that held the child is not delivered again.
    int nSignal = 0;
    while (!m_bEnded) {
        if (ptrace(PTRACE_SYSCALL, m_pid, nullptr, nSignal) != 0) return false;
        nSignal = 0;
        int nStatus = 0;
        if (waitpid(m_pid, &nStatus, __WALL) != m_pid) return false;
        if (!WIFSTOPPED(nStatus)) {
            NoteEnd(nStatus);
            return false;
        }
        const int nStop = WSTOPSIG(nStatus);
        if (nStop != kSyscallStop) {
            // An exec event is no signal; a real signal goes on to the
            // process.
            if ((nStatus >> 16) == 0) nSignal = nStop;
            continue;
        }
        __ptrace_syscall_info info{};
        // A call stops the process on entry and again on return; counting entries alone makes each
        // call count once.
        if (ptrace(PTRACE_GET_SYSCALL_INFO, m_pid, reinterpret_cast<void*>(sizeof info), &info) <=
                0 ||
            info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        ++m_nCalls;
        m_nCallNumber = static_cast<long>(info.entry.nr);
        std::memcpy(m_args, info.entry.args, sizeof m_args);
        if (stop()) return true;
    }
    return false;
}

bool TracedProcess::RunToCall(int nCall) {
    // RunUntil resumes before it tests, so each use moves on by at least one call: after call 5,
    // asking for 5 stops at 6.
    return RunUntil([&] { return m_nCalls >= nCall; });
}

bool TracedProcess::RunToCallOf(const std::vector<long>& calls) {
    return RunUntil([&] {
        for (long n : calls)
            if (n == m_nCallNumber) return true;
        return false;
    });
}

int TracedProcess::RunToEnd() {
    RunUntil([] { return false; });
    return m_nCalls;
}

std::optional<std::string> TracedProcess::PathArgument() const {
    const int nIndex = PathArgumentIndex(m_nCallNumber);
    if (nIndex < 0 || m_bEnded) return std::nullopt;
    std::string strPath(4096, '\0');
    iovec local{strPath.data(), strPath.size()};
    iovec remote{reinterpret_cast<void*>(m_args[nIndex]), strPath.size()};
    const ssize_t n = process_vm_readv(m_pid, &local, 1, &remote, 1, 0);
    if (n <= 0) return std::nullopt;
    // The read takes up to 4096 bytes and usually runs past the path, so it is cut at the first
    // zero byte.
    strPath.resize(strnlen(strPath.data(), static_cast<size_t>(n)));
    return strPath;
}

void TracedProcess::Kill() {
    if (m_bEnded) return;
    kill(m_pid, SIGKILL);
    int nStatus = 0;
    // Other stops may be reported before the death, so waiting goes on until the process is really
    // reaped.
    while (waitpid(m_pid, &nStatus, __WALL) == m_pid && !WIFEXITED(nStatus) &&
           !WIFSIGNALED(nStatus)) {
    }
    m_bEnded = true;
    m_nExitStatus = -1;
}

int TracedProcess::Finish() {
    if (m_bEnded) return m_nExitStatus;
    // Detaching also resumes the process, so the wait below sees its exit and not another call
    // stop.
    ptrace(PTRACE_DETACH, m_pid, nullptr, nullptr);
    int nStatus = 0;
    if (waitpid(m_pid, &nStatus, 0) == m_pid) NoteEnd(nStatus);
    return m_nExitStatus;
}

}  // namespace fw::test
